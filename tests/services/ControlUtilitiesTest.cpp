/*
 * Tests three control utilities. adjustLinuxButtons resizes and refonts controls according to
 * their kind. setGroupValue selects a pop-up row by a match that ignores case and can append a
 * missing value. getModernizePicture returns a picture with an alpha channel. The fixture installs
 * the failure reporter and clears the message list before each test, then removes the reporter, so
 * listedMessages holds only what that test caused; a nil or oversized input must produce exactly
 * one unexpected-error message that names the method.
 */
#include "services/ControlUtilities.h"

#include "MessagesWindow.h"
#include "framework/CheckBox.h"
#include "framework/Guard.h"
#include "framework/GroupBox.h"
#include "framework/ListBox.h"
#include "framework/Picture.h"
#include "framework/PopupMenu.h"
#include "framework/TextArea.h"
#include "framework/Window.h"
#include "services/FailureReporting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <vector>

using framework::Lock;
using testing_support::listedMessages;

namespace {

class ControlUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        commonWE::installFailureReporter();
        testing_support::clearMessages();
    }
    void TearDown() override { framework::setFailureReporter({}); }
};

// kind labels the failure output, and full marks a control whose geometry is expected to grow.
struct Placed {
    const char* kind;
    QWidget* control;
    bool full;
};

constexpr QRect placedAt(20, 40, 100, 22);

} // namespace

TEST_F(ControlUtilitiesTest, AdjustLinuxButtonsChangesEachControlByItsKindOnEveryRun) {
    framework::Window window;
    window.setContentSize(400, 300);
    const std::vector<Placed> controls = {
        {"push button", new QPushButton(QStringLiteral("OK")), true},
        {"pop-up menu", new framework::PopupMenu(), true},
        {"text field", new QLineEdit(), true},
        {"text area", new framework::TextArea(), false},
        {"radio button", new QRadioButton(), true},
        {"label", new QLabel(QStringLiteral("Label")), true},
        {"list box", new framework::ListBox(), false},
        {"group box", new framework::GroupBox(QStringLiteral("Group")), false},
        {"check box", new framework::CheckBox(QStringLiteral("Box")), true},
    };
    for (const Placed& placed : controls)
        window.place(placed.control, placedAt, Lock::Left | Lock::Top);
    // A slider is not one of the adjusted kinds, so its geometry and font must stay untouched.
    auto* other = new QSlider();
    window.place(other, placedAt, Lock::Left | Lock::Top);
    const QFont otherFont = other->font();

    for (int run = 1; run <= 2; ++run) {
        common::adjustLinuxButtons(&window);
        for (const Placed& placed : controls) {
            // Changes pile up on each call: run 1 gives y 38 and height 32, and run 2 gives y 36
            // and height 42.
            const QRect expected =
                placed.full ? QRect(20, 40 - 2 * run, 100, 22 + 10 * run) : placedAt;
            EXPECT_EQ(placed.control->geometry(), expected) << placed.kind << ", run " << run;
            // All the listed kinds, including the ones whose size stays fixed, get an 11-pixel
            // font.
            EXPECT_EQ(placed.control->font().pixelSize(), 11) << placed.kind;
        }
        EXPECT_EQ(other->geometry(), placedAt);
        EXPECT_EQ(other->font(), otherFont);
    }
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(ControlUtilitiesTest, AdjustLinuxButtonsLeavesAnEmptyWindowAndReportsANilOne) {
    framework::Window empty;
    common::adjustLinuxButtons(&empty);
    EXPECT_EQ(listedMessages(), QStringList());
    // A nil window is reported once, and the call does not throw.
    common::adjustLinuxButtons(nullptr);
    const QStringList messages = listedMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        testing_support::isUnexpectedError(messages[0], "Method: common.adjustLinuxButtons"));
}

TEST_F(ControlUtilitiesTest, SetGroupValueSelectsTheLastEqualRowAndAppendsOnlyWhenAsked) {
    // Not-found values without appending select row 0, or -1 for an empty menu. A row written with
    // "&&" matches a value with a single "&", and an appended "Salt & Pepper" is stored as "Salt
    // && Pepper". "APPLE" selects index 1, the later of the two equal rows.
    const struct {
        QStringList rows;
        const char* value;
        bool addIfMissing;
        int selected;
        QStringList rowsAfter;
    } cases[] = {
        {{"Wales", "England", "France"}, "england", false, 1, {"Wales", "England", "France"}},
        {{"Wales", "England", "France"}, "Scotland", false, 0, {"Wales", "England", "France"}},
        {{"Apple", "apple", "Pear"}, "APPLE", false, 1, {"Apple", "apple", "Pear"}},
        {{"Salt && Pepper"}, "salt & pepper", false, 0, {"Salt && Pepper"}},
        {{"A", "B"}, "Salt & Pepper", true, 2, {"A", "B", "Salt && Pepper"}},
        {{"A", "B"}, "b", true, 1, {"A", "B"}},
        {{}, "x", false, -1, {}},
        {{}, "x", true, 0, {"x"}},
    };
    for (const auto& [rows, value, addIfMissing, selected, rowsAfter] : cases) {
        framework::PopupMenu popup;
        for (const QString& row : rows)
            popup.addRow(row);
        // A second call must not append the value again.
        for (int call = 1; call <= 2; ++call) {
            common::setGroupValue(QString::fromLatin1(value), &popup, addIfMissing);
            EXPECT_EQ(popup.listIndex(), selected) << value << ", call " << call;
            QStringList actual;
            for (int row = 0; row < popup.rowCount(); ++row)
                actual << popup.rowText(row);
            EXPECT_EQ(actual, rowsAfter) << value << ", call " << call;
        }
    }
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(ControlUtilitiesTest, SetGroupValueSelectsEveryRowItTriesAndReportsANilPopup) {
    framework::PopupMenu popup;
    for (const char* row : {"first", "second", "third"})
        popup.addRow(QString::fromLatin1(row));
    QList<int> selections;
    popup.onChange = [&] { selections << popup.listIndex(); };
    common::setGroupValue(QStringLiteral("first"), &popup, false);
    // Rows are selected from the last one down, 2 then 1 then 0, until the match, and onChange
    // fires for each.
    EXPECT_EQ(selections, (QList<int>{2, 1, 0}));

    common::setGroupValue(QStringLiteral("first"), nullptr, true);
    const QStringList messages = listedMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(testing_support::isUnexpectedError(messages[0], "Method: common.setGroupValue"));
}

TEST_F(ControlUtilitiesTest, GetModernizePictureGivesAPictureWithAnAlphaChannel) {
    QImage withAlpha(3, 2, QImage::Format_ARGB32);
    withAlpha.fill(QColor(1, 2, 3, 100));
    framework::Picture modern(withAlpha);
    const framework::Handle<framework::Picture> same = commonWE::getModernizePicture(&modern);
    // Equal pixel pointers show that a picture which already has alpha comes back sharing the same
    // image data.
    EXPECT_EQ(same->image().constBits(), modern.image().constBits());

    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    opaque.setPixel(2, 1, qRgb(10, 20, 30));
    framework::Picture old(opaque);
    // With this transparency setting, the white pixel at (0,0) comes out with alpha 0 while the
    // coloured pixel at (2,1) keeps its value.
    old.setTransparent(1);
    const framework::Handle<framework::Picture> copy = commonWE::getModernizePicture(&old);
    ASSERT_FALSE(copy.isNil());
    EXPECT_TRUE(copy->hasAlphaChannel());
    EXPECT_EQ(copy->image().size(), QSize(3, 2));
    EXPECT_EQ(qAlpha(copy->image().pixel(0, 0)), 0);
    EXPECT_EQ(copy->image().pixel(2, 1), qRgb(10, 20, 30));
    // The source picture is left without alpha, so the result is a separate copy.
    EXPECT_FALSE(old.hasAlphaChannel());
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(ControlUtilitiesTest, GetModernizePictureReportsANilOrOversizedPictureAndGivesNone) {
    // One pixel wider than maxSide, which is just past the allowed size.
    framework::Picture tooWide(QImage(framework::Picture::maxSide + 1, 1, QImage::Format_RGB32));
    EXPECT_TRUE(commonWE::getModernizePicture(nullptr).isNil());
    EXPECT_TRUE(commonWE::getModernizePicture(&tooWide).isNil());
    const QStringList messages = listedMessages();
    ASSERT_EQ(messages.size(), 2);
    for (const QString& message : messages)
        EXPECT_TRUE(
            testing_support::isUnexpectedError(message, "Method: commonWE.getModernizePicture"));
}
