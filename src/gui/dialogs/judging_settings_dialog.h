#pragma once
// "Настройки судейства выбранных соревнований": the judge's own settings of the chosen
// contest (CONF/<base>.sud) — cross-check tolerance and comparisons, credit for
// correspondents with and without a report, the disqualification rules, the result columns,
// the extra result tables, listeners' scoring, the UBN closing texts. The window edits its
// own copy of the record; "СОХРАНИТЬ И ЗАКРЫТЬ" writes it and hands it to the chosen
// contest, so closing otherwise loses the edits and writes nothing (the two "Сохранить
// текст" buttons write their text file at once, as their captions say).

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <array>

#include "app/session.h"
#include "contest/judging_form.h"
#include "contest/judging_settings.h"
#include "core/prompter.h"

namespace quillmar::gui {

class TableModel;

class JudgingSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // `session` must have a chosen contest while the window is open.
  JudgingSettingsDialog(app::Session& session, core::Prompter& prompter, QWidget* parent = nullptr);
  ~JudgingSettingsDialog() override;

  // Reads the file into the window (every opening).
  void Load();
  const contest::JudgingSettings& record() const { return settings_; }

  QTabWidget* tabs() const { return tabs_; }
  QSpinBox* tolerance_box() const { return time_rashov_; }
  QButtonGroup* kor_podt_group() const { return kor_podt_; }
  QCheckBox* compare_box(int i) const { return compare_.at(static_cast<std::size_t>(i)); }
  QListWidget* available_list() const { return available_; }
  QListWidget* displayed_list() const { return displayed_; }
  QPushButton* show_column_button() const { return show_column_; }
  QPushButton* hide_column_button() const { return hide_column_; }
  QPushButton* up_button() const { return up_; }
  QPushButton* down_button() const { return down_; }
  QLineEdit* extra_title_edit() const { return extra_title_; }
  QComboBox* extra_type_box() const { return extra_type_; }
  QComboBox* extra_type_file_box() const { return extra_type_file_; }
  QComboBox* extra_type_entry_box() const { return extra_type_entry_; }
  QLineEdit* extra_type_call_edit() const { return extra_type_call_; }
  QComboBox* extra_search_box() const { return extra_search_; }
  QLineEdit* extra_keyword_edit(int i) const { return extra_keywords_.at(static_cast<std::size_t>(i)); }
  QComboBox* extra_members_box() const { return extra_members_; }
  QComboBox* extra_members_file_box() const { return extra_members_file_; }
  QComboBox* extra_members_entry_box() const { return extra_members_entry_; }
  QLineEdit* extra_members_call_edit() const { return extra_members_call_; }
  QCheckBox* extra_band_box(int i) const { return extra_bands_.at(static_cast<std::size_t>(i)); }
  QPushButton* extra_add_button() const { return extra_add_; }
  QPushButton* extra_delete_button() const { return extra_delete_; }
  QTableView* extra_view() const { return extra_view_; }
  QPlainTextEdit* thanks_edit(int ru) const { return ru ? thanks_ru_ : thanks_en_; }
  QPushButton* thanks_save_button(int ru) const { return ru ? thanks_save_ru_ : thanks_save_en_; }
  QPushButton* save_button() const { return save_; }

 public slots:
  // "СОХРАНИТЬ И ЗАКРЫТЬ"; a file that cannot be written is named and the window stays.
  void accept() override;

 private:
  QWidget* BuildMainTab();
  QWidget* BuildCreditTab();
  QWidget* BuildRulesTab();
  QWidget* BuildColumnsTab();
  QWidget* BuildExtraTab();
  QWidget* BuildSwlTab();
  QWidget* BuildThanksTab();
  void FillFields();
  void ReadFields();
  void ShowColumns(std::optional<std::size_t> select_available,
                   std::optional<std::size_t> select_displayed);
  void FillDatFiles();
  void FillEntries(QComboBox* files, QComboBox* entries);
  void UpdateExtraControls();
  void ShowExtraTables();
  void AddExtraTable();
  void DeleteExtraTable();
  void SaveThanks(bool ru);
  contest::JudgingFiles Files() const;

  app::Session& session_;
  core::Prompter& prompter_;
  contest::JudgingSettings settings_;

  QTabWidget* tabs_ = nullptr;
  QSpinBox* time_rashov_ = nullptr;
  QButtonGroup* kor_podt_ = nullptr;
  QCheckBox* rprt_0_ = nullptr;
  QCheckBox* repeats_after_ = nullptr;
  std::array<QCheckBox*, 4> compare_{};
  QCheckBox* load_cbr1_ = nullptr;
  // CGNotOtchet and CGOtchet: the switch and its fields per item.
  QCheckBox* no_report_points_ = nullptr;
  QSpinBox* no_report_points_share_ = nullptr;
  QSpinBox* no_report_points_reports_ = nullptr;
  QCheckBox* no_report_mults_ = nullptr;
  QSpinBox* no_report_mults_share_ = nullptr;
  QSpinBox* no_report_mults_reports_ = nullptr;
  QCheckBox* report_points_ = nullptr;
  QSpinBox* report_points_min_ = nullptr;
  QCheckBox* report_mults_ = nullptr;
  QSpinBox* report_mults_min_ = nullptr;
  QCheckBox* rule_no_log_ = nullptr;
  QSpinBox* rule_no_log_value_ = nullptr;
  QCheckBox* rule_band_changes_ = nullptr;
  QCheckBox* rule_serials_ = nullptr;
  QSpinBox* rule_serials_value_ = nullptr;
  QSpinBox* swl_quota_ = nullptr;
  QSpinBox* swl_two_way_ = nullptr;
  QSpinBox* swl_one_way_ = nullptr;
  QListWidget* available_ = nullptr;
  QListWidget* displayed_ = nullptr;
  QPushButton* show_column_ = nullptr;
  QPushButton* hide_column_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  QLineEdit* extra_title_ = nullptr;
  QComboBox* extra_type_ = nullptr;
  QComboBox* extra_type_file_ = nullptr;
  QComboBox* extra_type_entry_ = nullptr;
  QLineEdit* extra_type_call_ = nullptr;
  QComboBox* extra_sort_ = nullptr;
  QComboBox* extra_search_ = nullptr;
  std::array<QLineEdit*, 2> extra_keywords_{};
  QComboBox* extra_members_ = nullptr;
  QComboBox* extra_members_file_ = nullptr;
  QComboBox* extra_members_entry_ = nullptr;
  QLineEdit* extra_members_call_ = nullptr;
  std::array<QCheckBox*, contest::kBandListNames.size()> extra_bands_{};
  QPushButton* extra_add_ = nullptr;
  QPushButton* extra_delete_ = nullptr;
  TableModel* extra_model_ = nullptr;
  QTableView* extra_view_ = nullptr;
  QPlainTextEdit* thanks_en_ = nullptr;
  QPlainTextEdit* thanks_ru_ = nullptr;
  QPushButton* thanks_save_en_ = nullptr;
  QPushButton* thanks_save_ru_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace quillmar::gui
