#pragma once

#include <QString>

class QKeyEvent;

namespace framework {

// The text a key event carries for the program: the key's own text, the characters 28 to 31
// for the arrow keys (left, right, up, down), and the empty text for other keys without text.
QString keyText(const QKeyEvent& event);

// Modifier-only keys and auto-repeats draw nothing.
bool isModifierOnly(const QKeyEvent& event);

} // namespace framework
