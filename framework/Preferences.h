#pragma once

#include <QString>

namespace framework {

// The per-application preferences store: a small key/value store of strings kept in the
// user's configuration folder, under the organisation and application names that start-up
// gave Qt. Each write is flushed at once.
class Preferences final {
public:
    // defaultValue when the key is not set; the empty text when it holds something that is not
    // text (a value written from outside the program with a type of its own).
    QString value(const QString& key, const QString& defaultValue = {}) const;
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QString& value);
};

} // namespace framework
