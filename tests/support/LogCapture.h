#pragma once

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

namespace testing_support {

// Records what the program logs through Qt's message handler while it lives, instead of letting
// it reach stderr.
class LogCapture final {
public:
    struct Entry {
        QtMsgType type;
        std::string category;
        QString text;
    };

    LogCapture() {
        entries().clear();
        m_previous = qInstallMessageHandler(&record);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& logged() const { return entries(); }

private:
    static std::vector<Entry>& entries() {
        static std::vector<Entry> s_entries;
        return s_entries;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        entries().push_back({type, context.category ? context.category : "", text});
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace testing_support
