#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>

class QKeyEvent;

namespace framework {

// The text a key event carries for the program: the key's own text, the characters 28 to 31
// for the arrow keys (left, right, up, down), and the empty text for other keys without text.
QString keyText(const QKeyEvent& event);

// The key on the keyboard that an event comes from, the same for a press and its release whatever
// the modifiers did in between: Shift+1 may go down as "!" and come up as "1". That is the scan
// code; without one (the offscreen platform and synthesised events have none) the Qt key stands
// in for it, which tells keys apart as long as no modifier changes while one is held.
struct PhysicalKey {
    enum class By { ScanCode, QtKey };
    By by = By::ScanCode;
    quint32 code = 0;

    auto operator<=>(const PhysicalKey&) const = default;
};

PhysicalKey physicalKey(const QKeyEvent& event);

// Modifier-only keys and auto-repeats draw nothing.
bool isModifierOnly(const QKeyEvent& event);

} // namespace framework
