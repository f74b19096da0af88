#pragma once
// "О программе": the release texts and the program's version as four numbers.

#include <QDialog>

namespace quillmar::gui {

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
  // The build's version as major.minor.release.build ("0.0.0.0" when it is not known).
  static QString FileVersion();
};

}  // namespace quillmar::gui
