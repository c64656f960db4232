#include "framework/MessageBox.h"

#include "framework/Replaceable.h"
#include "framework/Window.h"

#include <QApplication>
#include <QMessageBox>

namespace framework {
namespace {

void showModalBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok);
    box.exec();
    // Closed, the box hands the keyboard back as a window of the program does.
    Window::passKeyboardOn(&box);
}

Replaceable<void(const QString&)>& presenter() {
    static Replaceable<void(const QString&)> s_presenter(&showModalBox);
    return s_presenter;
}

} // namespace

void msgBox(const QString& text) {
    presenter()(text);
}

void setMessageBoxPresenter(MessageBoxPresenter newPresenter) {
    presenter().replace(std::move(newPresenter));
}

} // namespace framework
