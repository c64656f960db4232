#pragma once

#include <QString>

#include <functional>

namespace framework {

using MessageBoxPresenter = std::function<void(const QString& text)>;

// Shows text in a modal message box with one button and returns once the user has dismissed it.
// Every message box of the program goes through here, so that tests can record them instead.
void msgBox(const QString& text);

// An empty presenter restores the modal box. Tests install a recorder: a modal box would hang.
void setMessageBoxPresenter(MessageBoxPresenter presenter);

} // namespace framework
