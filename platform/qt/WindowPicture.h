// A picture of a window as a user sees it: its contents under a strip that carries its caption, since a
// grab of the widget shows no title bar.
#pragma once

class QImage;
class QWidget;

namespace qtp {

QImage windowPicture(QWidget& window);

} // namespace qtp
