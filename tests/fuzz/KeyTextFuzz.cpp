// A key release reaches the program as text: the arrow keys as the characters 28 to 31, every
// other key as the text it carries, unchanged.
#include "FuzzSupport.h"
#include "framework/KeyText.h"

#include <QInputDevice>
#include <QKeyEvent>

using fuzzing::check;

namespace {

constexpr int arrowKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};

int keyFrom(fuzzing::InputReader& input) {
    // Mostly keys that Qt names, the arrows and modifiers among them; now and then any number.
    if (input.switchOn(0)) {
        int key = 0;
        for (int index = 0; index < 4; ++index)
            key = key << 8 | input.byte();
        return key;
    }
    const int low = input.byte();
    return input.switchOn(1) ? Qt::Key_Escape + low : low;
}

// A keyboard of the target's own: without a Qt application, the primary keyboard that a key
// event would otherwise take is made on first use and never freed.
const QInputDevice& keyboard() {
    static const QInputDevice device(QStringLiteral("fuzz keyboard"), 1,
                                     QInputDevice::DeviceType::Keyboard);
    return device;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputReader input(data, size);
    const int key = keyFrom(input);
    const auto modifiers = Qt::KeyboardModifiers::fromInt(input.byte() << 24);
    const bool autoRepeat = input.switchOn(2);
    const QString carried = input.restText();
    const QKeyEvent event(QEvent::KeyRelease, key, modifiers, 0, 0, 0, carried, autoRepeat, 1,
                          &keyboard());

    const QString given = framework::keyText(event);
    bool isArrow = false;
    for (int index = 0; index < 4; ++index)
        if (key == arrowKeys[index]) {
            isArrow = true;
            check(given == QString(QChar(28 + index)), "an arrow key gives its character",
                  {carried, given});
        }
    if (!isArrow)
        check(given == carried, "a key gives the text it carries", {carried, given});
    fuzzing::checkWellFormed({carried}, given, "a well-formed key text stays well formed");
    framework::isModifierOnly(event);
    return 0;
}
