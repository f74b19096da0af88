#pragma once
// "Фильтр QSO": the bands and modes whose QSOs count in a subgroup and its three switches.
// In a flat report folder it fills the subgroup editor's filter fields (the caller takes
// Filter() after it was saved); with one sub-folder per subgroup it edits the sub-folder's
// FILTR.ini, written only by "Сохранить и закрыть".

#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <optional>
#include <string>

#include "core/prompter.h"
#include "judging/qso_filter.h"

namespace quillmar::gui {

class QsoFilterDialog : public QDialog {
  Q_OBJECT
 public:
  explicit QsoFilterDialog(core::Prompter& prompter, QWidget* parent = nullptr);

  void SetFilter(const judging::QsoFilter& filter);
  judging::QsoFilter Filter() const;
  // The sub-folder arrangement: shows the sub-folder's FILTR.ini (nothing ticked and the
  // switches at their defaults when it has none); saving writes it. False, with the judge
  // told, for a name that is not one of the report folder's sub-folders.
  bool EditSubfolder(const std::filesystem::path& report_folder, const std::string& subfolder);

  QListWidget* band_list() const { return bands_; }
  QListWidget* mode_list() const { return modes_; }
  QCheckBox* band_changes_box() const { return band_changes_; }
  QCheckBox* swl_box() const { return swl_; }
  QPushButton* save_button() const { return save_; }

 public slots:
  // "Сохранить и закрыть": writes FILTR.ini in the sub-folder arrangement; a file that
  // cannot be written is named and the dialog stays open.
  void accept() override;

 private:
  core::Prompter& prompter_;
  QListWidget* bands_;
  QListWidget* modes_;
  QCheckBox* band_changes_;
  QCheckBox* swl_;
  QCheckBox* hidden_check_log_;
  QPushButton* save_;
  std::filesystem::path report_folder_;
  std::optional<std::string> subfolder_;
};

}  // namespace quillmar::gui
