/*
 * Builds and runs the about window. The constructor first sets the window up in Layout, then
 * places a picture, five labels and a text area in CreateControls at fixed rectangles. eventOpen
 * fills in the key list and version label, then shows the window. A mouse press or key that
 * reaches the window closes it. eventClose forgets the instance and schedules its deletion, so
 * each later About builds a fresh window. keyPressEvent lets bare modifier presses pass so a menu
 * shortcut can still begin while the window holds the keyboard.
 */
#include "app/WinAbout.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/WebSite.h"
#include "framework/Canvas.h"
#include "framework/KeyText.h"
#include "framework/Label.h"
#include "framework/MenuItem.h"
#include "framework/System.h"
#include "framework/TextArea.h"
#include "framework/WebBrowser.h"
#include "services/Catalogue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringList>

namespace {

using framework::Lock;

constexpr QRgb linkBlue = 0x0000FF;
// The design gives font sizes in points of 72 to the inch, one pixel each.
constexpr int titlePixels = 16;
// The size of the byline and the version label.
constexpr int smallPixels = 10;
// The number of bullet characters in each of the two rows that frame the banner at the top of the
// about text.
constexpr int bannerBullets = 30;

// Uses "-", where the menu bar's shortcuts use "+". For 'W' this gives commandKeyName followed by
// "-W".
QString modifierKey(QChar key) {
    return QString::fromLatin1(framework::commandKeyName) + u'-' + key;
}

// The shortcut keys of the menu commands, as the menu bar binds them.
QString commandKeyList() {
    // These letters repeat the ones in the menu bar's tables, so a shortcut changed there has to
    // be changed here as well.
    const std::pair<char, const char*> keys[] = {
        {'A', "This About Window"},
        {'B', "Black Background On/Off"},
        {'K', "Keyboard On/Off"},
        {'R', "Rotate Letters On/Off"},
        {'S', "Sound On/Off"},
        {'W', "Wipe Screen"},
        {'Q', "Exit"},
        {',', "Preferences"},
    };
    // One line per key, joined with newlines and with no newline after the last.
    QStringList lines;
    for (const auto& [key, meaning] : keys)
        lines << modifierKey(QChar::fromLatin1(key)) + u' ' + QString::fromLatin1(meaning);
    return lines.join(u'\n');
}

QString aboutText() {
    // Two rows of bannerBullets bullets each enclose the three banner lines.
    const QString bullets(bannerBullets, QChar(0x2022));
    const QStringList parts = {
        bullets + QStringLiteral("\nBopplet X\n2026 Varnlow Software\n") + bullets,
        QStringLiteral("Bopplet teaches young children the basics of using a computer. Every key "
                       "that a baby or toddler presses makes a sound and puts something new on "
                       "the screen, and meanwhile the computer stays safe from accidental "
                       "damage."),
        QStringLiteral("Bopplet was written by Varnlow Software and tested at home by the "
                       "smallest members of many families, on keyboards that have seen a lot of "
                       "sticky fingers."),
        QStringLiteral("\"Again! Again!\" (a tester, aged two)\n"
                       "\"The cow said moo!\" (a tester, aged three)\n"
                       "\"At last I can drink my coffee while it is hot.\" (a tester's parent)"),
        QStringLiteral("Background\n%1 switches the play window between a white and a black "
                       "background.")
            .arg(modifierKey(u'B')),
        QStringLiteral("Keyboard\n%1 shows the very key that was pressed instead of the next "
                       "letter of the alphabet.")
            .arg(modifierKey(u'K')),
        QStringLiteral("Rotate\n%1 sets the letters and shapes at a slant, or straight again.")
            .arg(modifierKey(u'R')),
        QStringLiteral("Sound\n%1 turns the sounds on or off.").arg(modifierKey(u'S')),
        QStringLiteral("Wipe\n%1 wipes the screen clean for a fresh start.").arg(modifierKey(u'W')),
    };
    // Paragraphs are set apart by a blank line, and the text ends with one newline.
    return parts.join(QStringLiteral("\n\n")) + u'\n';
}

// A pixels value of zero or less keeps the application font's size. bold is always applied, so
// false also clears a bold application font.
QFont systemFont(int pixels = 0, bool bold = false) {
    QFont font = QApplication::font();
    if (pixels > 0)
        font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

framework::Label* makeLabel(const char* name, const QFont& font, Qt::Alignment alignment) {
    auto* label = new framework::Label;
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    // Every label hugs its top edge, whatever horizontal alignment it is given.
    label->setAlignment(alignment | Qt::AlignTop);
    label->setWordWrap(true);
    // Plain text, so the strings show literally and are never read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

WinAbout::WinAbout() {
    Layout();
    CreateControls();
}

void WinAbout::Layout() {
    setMenuBar(MenuBar1::instance());
    setWindowTitle(QStringLiteral("About Bopplet"));
    setContentSize(contentWidth, contentHeight);
    setResizable(false);
    setHasCloseBox(true);
    // Shown, it takes the keyboard, so that a key closes it; closed, it gives the keyboard back.
    setTakesKeyboardWhenShown(true);
    centreOnScreen();
}

void WinAbout::CreateControls() {
    const Lock left = Lock::Left;
    const auto labelLocks = Lock::Left | Lock::Top | Lock::Right;

    Canvas1 = new framework::Canvas;
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    // Takes no focus, so the picture never holds the keys that are meant to close the window.
    Canvas1->setFocusPolicy(Qt::NoFocus);
    // A missing picture leaves the canvas without one, and that is all.
    Canvas1->setBackdrop(catalogue::Bopplet200());
    place(Canvas1, {20, 31, 200, 200}, left | Lock::Top);

    StaticText1 = makeLabel("StaticText1", systemFont(titlePixels, true), Qt::AlignHCenter);
    // The title stays on one line.
    StaticText1->setWordWrap(false);
    StaticText1->setText(QStringLiteral("Bopplet"));
    place(StaticText1, {248, 14, 262, 22}, labelLocks);

    StaticText2 = makeLabel("StaticText2", systemFont(smallPixels), Qt::AlignHCenter);
    StaticText2->setText(QStringLiteral("by Varnlow Software"));
    place(StaticText2, {248, 59, 262, 20}, labelLocks);

    // Left empty here; StaticText3_Open fills it with the key list when the window opens.
    StaticText3 = makeLabel("StaticText3", framework::smallSystemFont(), Qt::AlignLeft);
    place(StaticText3, {262, 91, 248, 129}, labelLocks);

    QFont linkFont = systemFont();
    linkFont.setUnderline(true);
    StaticText4 = makeLabel("StaticText4", linkFont, Qt::AlignHCenter);
    QPalette linkPalette = StaticText4->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(linkBlue));
    StaticText4->setPalette(linkPalette);
    // Shows only the host of the home page, while a click opens the whole page.
    StaticText4->setText(app::webSiteHomePage().host());
    place(StaticText4, {20, 232, 490, 17}, labelLocks);
    StaticText4->onMouseEnter = [this] { StaticText4_MouseEnter(); };
    StaticText4->onMouseExit = [this] { StaticText4_MouseExit(); };
    StaticText4->onMouseDown = [this](const QPoint&) { StaticText4_MouseDown(); };

    TextArea1 = new framework::TextArea;
    TextArea1->setObjectName(QStringLiteral("TextArea1"));
    TextArea1->setFont(systemFont());
    TextArea1->setReadOnly(true);
    // Tab moves focus on instead of going into the read-only text.
    TextArea1->setTabChangesFocus(true);
    // The text takes the keyboard only once it is clicked, so that a key closes a new window.
    TextArea1->setFocusPolicy(Qt::ClickFocus);
    // With the bar always shown, the wrap width stays the same whether or not the text overflows.
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextArea1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette textPalette = TextArea1->palette();
    textPalette.setColor(QPalette::Base, Qt::white);
    textPalette.setColor(QPalette::Text, Qt::black);
    TextArea1->setPalette(textPalette);
    TextArea1->setText(aboutText());
    place(TextArea1, {20, 261, 490, 220}, left | Lock::Top | Lock::Right | Lock::Bottom);

    StaticText5 = makeLabel("StaticText5", systemFont(smallPixels), Qt::AlignHCenter);
    // A placeholder until StaticText5_Open replaces it with the name and version.
    StaticText5->setText(QStringLiteral("version"));
    place(StaticText5, {248, 38, 262, 13}, labelLocks);
}

// The texts are filled in before the window is shown, so it never appears with the placeholders.
void WinAbout::eventOpen() {
    StaticText3_Open();
    StaticText4_Open();
    StaticText5_Open();
    // The window is visible from its creation on.
    showWindow();
}

void WinAbout::StaticText3_Open() {
    StaticText3->setText(commandKeyList());
}

void WinAbout::StaticText4_MouseEnter() {
    StaticText4->setCursor(Qt::PointingHandCursor);
}

void WinAbout::StaticText4_MouseExit() {
    StaticText4->setCursor(Qt::ArrowCursor);
}

// Opens the full home page, not only the host the label shows.
void WinAbout::StaticText4_MouseDown() {
    framework::showUrl(app::webSiteHomePage());
}

void WinAbout::StaticText4_Open() {}

// Shows major and minor only: with version 2.1.7 the label reads the application name, then "
// v2.1".
void WinAbout::StaticText5_Open() {
    const App& app = App::instance();
    StaticText5->setText(QCoreApplication::applicationName() + QStringLiteral(" v") +
                         QString::number(app.majorVersion()) + u'.' +
                         QString::number(app.minorVersion()));
}

// Any mouse press that reaches the window closes it; where it lands is not read.
bool WinAbout::eventMouseDown([[maybe_unused]] const QPoint& position) {
    close();
    return false;
}

// Any key that reaches the window closes it, whichever key it is.
bool WinAbout::eventKeyDown([[maybe_unused]] const QString& key) {
    close();
    return false;
}

void WinAbout::eventClose() {
    // Closed for good: the next About makes a new window.
    forget(this);
    // Deleted later rather than at once, because the window is still in the middle of its own
    // close handling.
    deleteLater();
}

void WinAbout::keyPressEvent(QKeyEvent* event) {
    // A modifier alone is no key yet: it may be the start of a menu shortcut.
    if (framework::isModifierOnly(*event)) {
        // Ignoring the event passes it on, so the press stays free to start a shortcut.
        event->ignore();
        return;
    }
    framework::Window::keyPressEvent(event);
}
