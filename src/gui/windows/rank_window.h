#pragma once
// "Расчет разрядов/званий": the six competition groups ticked from the contest's subgroups,
// the discipline and the ВИП method (kept in the contest's judging settings), the group
// tables of the calculation, and the insertion of the ranks into the result tables. The
// calculation and the insertion run as stages of the main window; the window keeps its own
// copy of the group tables, so it shows them while later stages run.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <array>
#include <optional>
#include <vector>

#include "awards/ranks.h"

namespace quillmar::gui {

class MainWindow;
class TableModel;
class RankNormsPage;

class RankWindow : public QWidget {
  Q_OBJECT
 public:
  explicit RankWindow(MainWindow& main, QWidget* parent = nullptr);
  // The views must not read the window's tables while the widget goes.
  ~RankWindow() override;

  // Reads the judging settings and the contest's subgroups into the controls (when the
  // window is shown and after the reports were read again).
  void Refresh();
  // The reports were read again: calculation possible again, insertion not, tables emptied.
  void Reset();
  // Shows the window on its "Группы" page (the end of a run offers the groups).
  void ShowGroups();

  bool Calculate();  // "Рассчитать"; false when it cannot start
  bool Insert();     // "Вставить разряды/звания в таблицу результатов"

  QPushButton* calculate_button() const { return calculate_; }
  QPushButton* insert_button() const { return insert_; }
  QTabWidget* pages() const { return pages_; }
  QWidget* groups_page() const { return groups_page_; }
  QTabWidget* group_tabs() const { return group_tabs_; }
  QListWidget* group_list(std::size_t group) const { return lists_.at(group); }
  QComboBox* discipline_box() const { return discipline_; }
  QComboBox* method_box() const { return method_; }
  QCheckBox* auto_box() const { return auto_; }
  QLabel* no_column_label() const { return no_column_; }
  RankNormsPage* norms_page() const { return norms_; }
  // "Расчет": one participant's rank report table (his confirmed QSOs, "---" repeats and
  // method 1's QSO values), chosen in the list beside it.
  QWidget* rank_page() const { return rank_page_; }
  QListWidget* rank_reports() const { return rank_reports_; }
  QLabel* rank_caption() const { return rank_caption_; }
  TableModel* rank_model() const { return rank_model_; }
  // Shows the rank report table of report `index` (a copy: later stages may change the
  // session's). False while a stage runs or for no such report.
  bool ShowRankReport(int index);
  std::vector<TableModel*> models() const { return models_; }
  const std::optional<awards::RankCalculation>& calculation() const { return calculation_; }
  // Marks a participant "Ж" or "М" (double click on "Пол"); kept in the judging settings.
  void SetSex(const std::string& call, bool woman);

 signals:
  // A calculation or an insertion ended (tests wait for it).
  void Done();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildGroupsPage();
  QWidget* BuildRankPage();
  void FillRankReports();
  void FillLists(const std::vector<std::string>& names);
  void TakeControls();
  void Save();
  void ShowTables();
  void UpdateButtons();

  MainWindow& main_;
  awards::RankSettings settings_;
  std::array<awards::RankGroupList, awards::kRankGroupCount> group_lists_;
  std::optional<awards::RankCalculation> calculation_;
  std::optional<awards::RankCalculation> pending_;  // written by the stage, taken after it
  int inserted_ = 0;
  bool calculated_ = false;
  bool inserted_done_ = false;
  bool filling_ = false;  // the controls are being set from the settings, not by the judge

  QTabWidget* pages_ = nullptr;
  QWidget* groups_page_ = nullptr;
  QTabWidget* group_tabs_ = nullptr;
  std::array<QListWidget*, awards::kRankGroupCount> lists_{};
  QComboBox* discipline_ = nullptr;
  QComboBox* method_ = nullptr;
  QCheckBox* auto_ = nullptr;
  QPushButton* calculate_ = nullptr;
  QPushButton* insert_ = nullptr;
  QLabel* no_column_ = nullptr;
  RankNormsPage* norms_ = nullptr;
  std::vector<TableModel*> models_;
  QWidget* rank_page_ = nullptr;
  QListWidget* rank_reports_ = nullptr;
  QLabel* rank_caption_ = nullptr;
  TableModel* rank_model_ = nullptr;
  QTableView* rank_view_ = nullptr;
  core::Table rank_shown_;
  std::vector<std::size_t> rank_indices_;  // report index of each list row
};

}  // namespace quillmar::gui
