#pragma once
// "Сведения о пользователе": the judge's call sign, name and QTH, kept in pol.ini.

#include <QDialog>
#include <QLineEdit>
#include <filesystem>

namespace quillmar::gui {

class UserInfoDialog : public QDialog {
  Q_OBJECT
 public:
  explicit UserInfoDialog(std::filesystem::path home, QWidget* parent = nullptr);
  // Fills the fields from pol.ini (called each time the dialog opens).
  void Load();
  QLineEdit* call_edit() const { return call_; }
  QLineEdit* name_edit() const { return name_; }
  QLineEdit* qth_edit() const { return qth_; }

 public slots:
  // "ОК": every field is required; every missing one is named and the dialog stays.
  void accept() override;

 private:
  std::filesystem::path home_;
  QLineEdit* call_;
  QLineEdit* name_;
  QLineEdit* qth_;
};

}  // namespace quillmar::gui
