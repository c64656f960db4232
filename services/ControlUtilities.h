#pragma once

#include "framework/Handle.h"

#include <QString>

namespace framework {
class Picture;
class PopupMenu;
class Window;
} // namespace framework

namespace common {

// Enlarges and re-fonts every placed control of window by its kind; each run applies the
// change again. The preferences window calls it as it opens.
void adjustLinuxButtons(framework::Ref<framework::Window> window);

// Selects the last row of popup whose text equals value, ignoring letter case; with none, row 0.
// With addIfMissing, a value that no row holds is appended and selected. A "&" of value stands
// for the "&&" that a row's text needs to show one ampersand.
void setGroupValue(const QString& value, framework::Ref<framework::PopupMenu> popup,
                   bool addIfMissing);

} // namespace common

namespace commonWE {

// A picture to draw that holds its transparency in an alpha channel: a picture that has one
// comes back as it is (its pixels are not copied); for any other a new picture of the same size
// with the picture drawn into it, its transparency setting honoured. Nil after a failure.
framework::Handle<framework::Picture>
getModernizePicture(framework::Ref<framework::Picture> picture);

} // namespace commonWE
