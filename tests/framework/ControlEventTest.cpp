/*
 * Checks where an exception thrown by a control's change handler ends up. When code makes the
 * change, the exception reaches that code after the handler has run once, and the change stays
 * made. When the user makes it through simulated input, the exception stays inside the event loop.
 * Code that runs from a user's event still catches failures from changes it makes itself. Controls
 * builds a check box, a pop-up menu, a list box and a text area that share one counting handler
 * which always throws.
 */
#include "framework/CheckBox.h"
#include "framework/Exceptions.h"
#include "framework/ListBox.h"
#include "framework/PopupMenu.h"
#include "framework/TextArea.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using framework::NilObjectException;

namespace {

// One control of each kind whose change handler counts its runs and then fails.
struct Controls {
    framework::CheckBox checkBox{QStringLiteral("Sounds")};
    framework::PopupMenu popup;
    framework::ListBox list;
    framework::TextArea textArea;
    // Counts handler runs across all four controls; every case builds a new Controls, so the count
    // starts at 0.
    int runs = 0;

    Controls() {
        const auto fail = [this] {
            ++runs;
            throw NilObjectException(QStringLiteral("no sound"));
        };
        checkBox.onAction = fail;
        popup.onChange = fail;
        list.onChange = fail;
        textArea.onTextChange = fail;
        for (const char* row : {"one", "two", "three"}) {
            popup.addRow(QString::fromLatin1(row));
            list.addRow({QString::fromLatin1(row)});
        }
        // Sizing and showing each control lets the simulated mouse clicks and key presses reach
        // it.
        for (QWidget* control : std::vector<QWidget*>{&checkBox, &popup, &list, &textArea}) {
            control->resize(200, 100);
            control->show();
        }
    }
    QPoint centreOfListRow(int row) const {
        // Gives the centre of the row's rectangle in viewport coordinates, which is where the list
        // click is sent.
        return list.visualItemRect(list.topLevelItem(row)).center();
    }
};

struct Change {
    const char* what;
    std::function<void(Controls&)> make;
};

} // namespace

TEST(ControlEvent, AFailureOfAHandlerThatCodeCausedPassesToThatCode) {
    const std::vector<Change> changes = {
        {"check box", [](Controls& c) { c.checkBox.setValue(true); }},
        {"disabled check box",
         [](Controls& c) {
             // Even on a disabled check box, setValue from code still runs the handler, and its
             // failure still reaches the caller.
             c.checkBox.setEnabled(false);
             c.checkBox.setValue(true);
         }},
        {"pop-up menu", [](Controls& c) { c.popup.setListIndex(1); }},
        {"list box", [](Controls& c) { c.list.setSelectedIndex(2); }},
        {"text area", [](Controls& c) { c.textArea.setText(QStringLiteral("words")); }},
    };
    for (const Change& change : changes) {
        Controls controls;
        EXPECT_THROW(change.make(controls), NilObjectException) << change.what;
        EXPECT_EQ(controls.runs, 1) << change.what;
    }
    // The change itself stays made.
    Controls controls;
    // The handler threw, yet the value it was told about has already been set.
    EXPECT_ANY_THROW(controls.checkBox.setValue(true));
    EXPECT_TRUE(controls.checkBox.value());
    EXPECT_ANY_THROW(controls.popup.setListIndex(2));
    EXPECT_EQ(controls.popup.listIndex(), 2);
}

TEST(ControlEvent, AFailureOfAHandlerThatTheUserCausedStaysInTheEventLoop) {
    const std::vector<Change> changes = {
        {"check box", [](Controls& c) { QTest::keyClick(&c.checkBox, Qt::Key_Space); }},
        {"pop-up menu", [](Controls& c) { QTest::keyClick(&c.popup, Qt::Key_Down); }},
        {"list box",
         [](Controls& c) {
             QTest::mouseClick(c.list.viewport(), Qt::LeftButton, {}, c.centreOfListRow(1));
         }},
        {"text area", [](Controls& c) { QTest::keyClick(&c.textArea, Qt::Key_A); }},
    };
    for (const Change& change : changes) {
        Controls controls;
        // No exception escapes the simulated input, yet runs being 1 shows that the handler did
        // fire.
        EXPECT_NO_THROW(change.make(controls)) << change.what;
        EXPECT_EQ(controls.runs, 1) << change.what;
    }
}

TEST(ControlEvent, CodeThatAUsersEventRunsGetsTheFailuresItCauses) {
    Controls controls;
    framework::CheckBox other;
    other.onAction = [] { throw framework::OutOfBoundsException(QStringLiteral("row 9")); };
    bool caught = false;
    controls.checkBox.onAction = [&] {
        try {
            // This handler runs from a key press but changes the other box by code, so the other
            // box's failure reaches this catch.
            other.setValue(!other.value());
        } catch (const framework::OutOfBoundsException&) {
            caught = true;
        }
    };
    QTest::keyClick(&controls.checkBox, Qt::Key_Space);
    EXPECT_TRUE(caught);
    // The other box was toggled from false to true, even though its own handler threw.
    EXPECT_TRUE(other.value());
}
