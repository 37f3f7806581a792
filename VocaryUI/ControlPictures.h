// The small pictures of the controls' lists and combos besides the language icons: from the desktop's
// icon theme where it has them, else drawn here.
#pragma once

#include <QIcon>

namespace VocaryUI {

QIcon FolderPicture();
QIcon VolumePicture();
QIcon PublishPicture();
// The row picture of the translation grid: one source string.
QIcon StringPicture();
// The 32-pixel picture that the cursor shows while a tree node is dragged.
QIcon DragPicture();

} // namespace VocaryUI
