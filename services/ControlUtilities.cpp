#include "services/ControlUtilities.h"

#include "framework/Guard.h"
#include "framework/Picture.h"
#include "framework/PopupMenu.h"
#include "framework/System.h"
#include "framework/Window.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

#include <functional>
#include <vector>

namespace common {
namespace {

// In pixels: windows place their controls one design point to a pixel, so the text must be
// measured the same way. Qt's points (at 96 dots an inch) would make it a third larger than the
// controls were laid out for, and cut off captions such as "Display Answers".
constexpr int adjustedTextSize = 11;
constexpr int grownHeight = 10;
constexpr int raisedTop = 2;

enum class Change { Full, TextSizeOnly };

struct ControlKind {
    std::function<bool(const QWidget*)> matches;
    Change change;
};

template <class Kind> bool isKind(const QWidget* control) {
    return qobject_cast<const Kind*>(control) != nullptr;
}

// In the order in which the kinds are tested; a control takes the change of every kind it is.
// Tool buttons stand in for bevel buttons; there is no tree-view control kind to test for.
const std::vector<ControlKind>& controlKinds() {
    static const std::vector<ControlKind> s_kinds = {
        {&isKind<QPushButton>, Change::Full},
        {&isKind<QComboBox>, Change::Full},
        {&isKind<QLineEdit>, Change::Full},
        {[](const QWidget* control) {
             return isKind<QPlainTextEdit>(control) || isKind<QTextEdit>(control);
         },
         Change::TextSizeOnly},
        {&isKind<QRadioButton>, Change::Full},
        {&isKind<QToolButton>, Change::Full},
        {&isKind<QLabel>, Change::Full},
        {&isKind<QAbstractItemView>, Change::TextSizeOnly},
        {&isKind<QGroupBox>, Change::TextSizeOnly},
        {&isKind<QCheckBox>, Change::Full},
    };
    return s_kinds;
}

void setTextSize(QWidget* control) {
    QFont font = control->font();
    font.setPixelSize(adjustedTextSize);
    control->setFont(font);
}

void applyChange(framework::Window& window, QWidget* control, Change change) {
    if (change == Change::Full) {
        QRect geometry = control->geometry();
        geometry.setHeight(geometry.height() + grownHeight);
        geometry.moveTop(geometry.top() - raisedTop);
        window.setControlGeometry(control, geometry);
    }
    setTextSize(control);
}

QString undoubledAmpersands(const QString& text) {
    QString result = text;
    return result.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

bool popupTextEquals(const framework::PopupMenu& popup, const QString& value) {
    return value.compare(undoubledAmpersands(popup.text()), Qt::CaseInsensitive) == 0;
}

} // namespace

void adjustLinuxButtons(framework::Ref<framework::Window> window) {
    framework::guarded(framework::Location::method("common", "adjustLinuxButtons"), [window] {
        for (int index = 0; index <= window->controlCount() - 1; ++index) {
            QWidget* control = window->control(index);
            for (const ControlKind& kind : controlKinds()) {
                if (kind.matches(control))
                    applyChange(*window, control, kind.change);
            }
            framework::yieldToBackgroundTasks();
        }
    });
}

void setGroupValue(const QString& value, framework::Ref<framework::PopupMenu> popup,
                   bool addIfMissing) {
    framework::guarded(framework::Location::method("common", "setGroupValue"), [&] {
        // Every row tried is really selected, the last row first, so the highest match wins.
        for (int row = popup->rowCount() - 1; row >= 0; --row) {
            popup->setListIndex(row);
            if (popupTextEquals(*popup, value))
                break;
            framework::yieldToBackgroundTasks();
        }
        if (!addIfMissing || popupTextEquals(*popup, value))
            return;
        QString rowText = value;
        popup->addRow(rowText.replace(QStringLiteral("&"), QStringLiteral("&&")));
        popup->setListIndex(popup->rowCount() - 1);
    });
}

} // namespace common

namespace commonWE {

framework::Handle<framework::Picture>
getModernizePicture(framework::Ref<framework::Picture> picture) {
    return framework::guarded(framework::Location::method("commonWE", "getModernizePicture"),
                              [picture]() -> framework::Handle<framework::Picture> {
                                  if (picture->hasAlphaChannel())
                                      return framework::makeHandle<framework::Picture>(*picture);
                                  auto modern = framework::makeHandle<framework::Picture>(
                                      picture->width(), picture->height());
                                  modern->drawPicture(*picture, QPoint(0, 0));
                                  return modern;
                              });
}

} // namespace commonWE
