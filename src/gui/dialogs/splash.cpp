/*
 * Paints the splash picture by hand into a fixed 420 by 220 pixmap, so no image file is needed.
 */
#include "gui/dialogs/splash.h"

#include <QPainter>

namespace quillmar::gui {

QPixmap SplashPicture() {
  QPixmap picture(420, 220);
  picture.fill(QColor(0x1f, 0x3a, 0x5f));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  QFont title = painter.font();
  title.setPointSize(30);
  title.setBold(true);
  painter.setFont(title);
  // The title fills the band from y 30 to 100, and the three smaller lines below sit 26 px apart
  // in 24 px rows.
  painter.drawText(QRect(0, 30, 420, 70), Qt::AlignCenter, "Quillmar");
  QFont text = painter.font();
  text.setPointSize(11);
  text.setBold(false);
  painter.setFont(text);
  painter.drawText(QRect(0, 110, 420, 24), Qt::AlignCenter, "Версия 2.2 T");
  painter.drawText(QRect(0, 136, 420, 24), Qt::AlignCenter, "Выпуск 13");
  painter.drawText(QRect(0, 162, 420, 24), Qt::AlignCenter, "Final");
  return picture;
}

}  // namespace quillmar::gui
