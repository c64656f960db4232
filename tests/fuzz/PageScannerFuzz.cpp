// The page scanner takes any text as a release-notes page, as the HTML viewer receives it. What
// shows as plain text stays within the plain bounds, and it ends with the notice that the rest is
// missing exactly when some of the text is: otherwise every character that is not a space is
// there, in order. A page that fits the layout bounds gives Qt's rich-text engine a document of
// no more lines than the scanner counted; one whose document does not fit shows as plain text.
//
// The first byte's switches: 0 the page is plain text, not HTML; 1 the page is the rest of the
// input repeated 2^n times, n from the next byte (0 to 20), to at most the viewer's 1 MiB, so that
// a small seed stands for a large page.
#include "FuzzSupport.h"

#include "framework/html/PageScanner.h"
#include "framework/HTMLViewer.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>

using fuzzing::check;
namespace pageScanner = framework::pageScanner;

namespace {

constexpr qsizetype maximumPage = framework::HTMLViewer::maximumPageLength;

// A document that answers every resource itself, as the viewer does.
class AnsweringDocument final : public QTextDocument {
protected:
    QVariant loadResource(int type, const QUrl&) override {
        if (type == QTextDocument::ImageResource)
            return QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        if (type == QTextDocument::StyleSheetResource)
            return QString();
        return QByteArray();
    }
};

QString withoutSpaces(QString text) {
    text.removeIf([](QChar character) { return character.isSpace(); });
    for (QChar& character : text)
        if (character.unicode() >= 0xFDD0 && character.unicode() <= 0xFDEF)
            character = QChar::ReplacementCharacter;
    return text;
}

void checkShownText(const QString& text) {
    const QString shown = pageScanner::shownPlainText(text);
    const QString notice = QStringLiteral("\n\n") + pageScanner::cutNotice();
    check(shown.count(u'\n') < pageScanner::maximumPlainLines + 2,
          "plain text shows at most its lines and the notice");
    check(shown.size() <= pageScanner::maximumPlainLength + notice.size(),
          "plain text shows at most its characters and the notice");
    fuzzing::checkWellFormed({text}, shown, "plain text cuts no character in two");
    if (shown.endsWith(notice))
        return;
    check(withoutSpaces(shown) == withoutSpaces(text),
          "plain text without the notice leaves nothing out", {text.left(200), shown.left(200)});
}

void checkFormattedPage(const QString& html) {
    AnsweringDocument document;
    document.setUndoRedoEnabled(false);
    document.setHtml(html);
    const int lines = document.blockCount() + int(document.toRawText().count(QChar::LineSeparator));
    check(lines <= pageScanner::maximumRichLines + 1,
          "a page within the bounds makes no more lines than counted", {html.left(400)});
    if (!pageScanner::fitsLayoutBounds(document))
        checkShownText(pageScanner::plainTextOf(html));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::startQtApplication();
    fuzzing::InputReader input(data, size);
    const bool plain = input.switchOn(0);
    const int doublings = input.switchOn(1) ? input.number(0, 20) : 0;
    QString page = input.restText();
    for (int doubling = 0; doubling < doublings && page.size() * 2 <= maximumPage; ++doubling)
        page += page;
    if (plain) {
        checkShownText(page);
        return 0;
    }
    if (pageScanner::fitsLayoutBounds(page))
        checkFormattedPage(page);
    else
        checkShownText(pageScanner::plainTextOf(page));
    return 0;
}
