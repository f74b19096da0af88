#pragma once
// The splash window of the start: the program's name and release texts.

#include <QSplashScreen>

namespace quillmar::gui {

QPixmap SplashPicture();

}  // namespace quillmar::gui
