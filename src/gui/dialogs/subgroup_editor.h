#pragma once
// "Подгруппы участников": the chosen contest's subgroup definitions with the form
// "Добавление новой подгруппы" below them. Rows are added and deleted in the window's own
// copy; "Сохранить и закрыть" stores them (and the column widths) in SOption.ini and hands
// them to the chosen contest. Closing otherwise writes nothing.

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <array>
#include <filesystem>

#include "app/session.h"
#include "core/prompter.h"
#include "core/table.h"
#include "judging/qso_filter.h"

namespace quillmar::gui {

class TableModel;
class QsoFilterDialog;

class SubgroupEditor : public QDialog {
  Q_OBJECT
 public:
  // `session` must have a chosen contest while the editor is open.
  SubgroupEditor(app::Session& session, core::Prompter& prompter, QWidget* parent = nullptr);
  ~SubgroupEditor() override;

  // Reads the definitions and the column widths from SOption.ini (every opening).
  void Load();
  const core::Table& definitions() const { return table_; }

  QTableView* table_view() const { return view_; }
  QLineEdit* name_edit() const { return name_; }
  // Call part, CATEGORY-OPERATOR, -BAND, -MODE, -POWER, sent-exchange text.
  QCheckBox* criterion_box(int i) const { return boxes_.at(static_cast<std::size_t>(i)); }
  QLineEdit* criterion_edit(int i) const { return edits_.at(static_cast<std::size_t>(i)); }
  QCheckBox* exclusion_box() const { return exclusion_; }
  QCheckBox* with_filter_box() const { return with_filter_; }
  QLineEdit* filter_band_edit() const { return filter_band_; }
  QLineEdit* filter_mode_edit() const { return filter_mode_; }
  QCheckBox* band_changes_box() const { return band_changes_; }
  QCheckBox* swl_box() const { return swl_; }
  QCheckBox* hidden_check_log_box() const { return hidden_check_log_; }
  QPushButton* filter_button() const { return filter_button_; }
  QPushButton* add_button() const { return add_; }
  QPushButton* save_button() const { return save_; }
  // The filter dialog "Фильтр" opens (it keeps the ticks it last held).
  QsoFilterDialog* filter_dialog() const { return filter_dialog_; }

  // "Добавить в таблицу": false, with the judge told, when no criterion is ticked.
  bool AddFromForm();
  // The Delete key: removes the selected definition.
  void DeleteSelected();

 public slots:
  // "Сохранить и закрыть"; a settings file that cannot be written is named, the editor stays.
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenFilter();
  void ShowTable();

  app::Session& session_;
  core::Prompter& prompter_;
  core::Table table_;
  TableModel* model_;
  QTableView* view_;
  QLineEdit* name_;
  std::array<QCheckBox*, 6> boxes_{};
  std::array<QLineEdit*, 6> edits_{};
  QCheckBox* exclusion_;
  QCheckBox* with_filter_;
  QLineEdit* filter_band_;
  QLineEdit* filter_mode_;
  QCheckBox* band_changes_;
  QCheckBox* swl_;
  QCheckBox* hidden_check_log_;
  QPushButton* filter_button_;
  QPushButton* add_;
  QPushButton* save_;
  QsoFilterDialog* filter_dialog_;
};

}  // namespace quillmar::gui
