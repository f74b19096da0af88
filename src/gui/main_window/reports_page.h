#pragma once
// "Отчёты (QSO, UBN)": a participant list beside one report table ("Проверяемые отчеты")
// and its unconfirmed-QSO table ("Неподтвержденные QSO (ошибки)"). One pair of views for
// all participants instead of a tab each, so that 5,000 reports cost no more than one.

#include <QLabel>
#include <QListView>
#include <QTableView>
#include <QWidget>

#include "app/session.h"
#include "gui/models/list_model.h"
#include "gui/models/table_model.h"

namespace quillmar::gui {

class ReportsPage : public QWidget {
  Q_OBJECT
 public:
  explicit ReportsPage(QWidget* parent = nullptr);
  void Attach(const app::Session& session);
  void Detach();
  // Shows participant `index`'s tables (as choosing it in the list does).
  void ShowReport(int index);
  int current() const { return current_; }

  ListModel* names_model() const { return names_; }
  TableModel* report_model() const { return report_; }
  TableModel* unconfirmed_model() const { return unconfirmed_; }
  QListView* names_view() const { return names_view_; }
  QTableView* report_view() const { return report_view_; }
  QTableView* unconfirmed_view() const { return unconfirmed_view_; }

 private:
  const app::Session* session_ = nullptr;
  std::vector<std::string> names_list_;  // the tab captions: the reports' file names
  ListModel* names_;
  TableModel* report_;
  TableModel* unconfirmed_;
  QListView* names_view_;
  QTableView* report_view_;
  QTableView* unconfirmed_view_;
  QLabel* report_caption_;
  int current_ = -1;
  bool fitted_ = false;
};

}  // namespace quillmar::gui
