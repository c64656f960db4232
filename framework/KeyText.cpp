/*
 * Turns a key event into the text the program sees, a key identity that holds from press to
 * release, and whether the key is a modifier alone.
 */
#include "framework/KeyText.h"

#include <QKeyEvent>

namespace framework {

QString keyText(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    default:
        return event.text();
    }
}

PhysicalKey physicalKey(const QKeyEvent& event) {
    // A zero scan code means the event has none, so the Qt key code is used instead; the By tag
    // keeps a scan code and a Qt key with the same number from comparing equal.
    if (const quint32 scanCode = event.nativeScanCode(); scanCode != 0)
        return {PhysicalKey::By::ScanCode, scanCode};
    return {PhysicalKey::By::QtKey, static_cast<quint32>(event.key())};
}

bool isModifierOnly(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

} // namespace framework
