#include "settings/WinPreferences.h"

namespace {
constexpr int contentWidth = 600;
constexpr int contentHeight = 400;
} // namespace

WinPreferences::WinPreferences() {
    setWindowTitle(QStringLiteral("Preferences"));
    useApplicationMenuBar();
    setContentSize(contentWidth, contentHeight);
    setFixedSize(size());
    show();
}
