#pragma once

#include <QString>

#include <exception>
#include <string>

namespace framework {

// Root of every failure the framework reports. The message names the operation, the object
// and the reason; it is kept as UTF-8 for what() and as QString for the program.
class RuntimeException : public std::exception {
public:
    explicit RuntimeException(QString message = {})
        : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// Use of a missing object: a sound or picture that did not load, a database that did not open,
// a folder that was never found.
class NilObjectException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

class OutOfBoundsException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

} // namespace framework
