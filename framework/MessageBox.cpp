#include "framework/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace framework {
namespace {

MessageBoxPresenter& presenter() {
    static MessageBoxPresenter s_presenter;
    return s_presenter;
}

void showModalBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok);
    box.exec();
}

} // namespace

void msgBox(const QString& text) {
    if (presenter())
        presenter()(text);
    else
        showModalBox(text);
}

void setMessageBoxPresenter(MessageBoxPresenter newPresenter) {
    presenter() = std::move(newPresenter);
}

} // namespace framework
