#pragma once
// A page of one or more session tables: "Статистика" (by country, by region, software) and
// "Статистика ошибок". Each table is named by a function that finds it in the session.

#include <QTabWidget>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/session.h"
#include "gui/models/table_model.h"

namespace quillmar::gui {

class TablesPage : public QWidget {
  Q_OBJECT
 public:
  using Pick = std::function<const core::Table&(const app::Session&)>;
  explicit TablesPage(QWidget* parent = nullptr);
  // Adds a table; with more than one the tables go into tabs captioned `caption`.
  void AddTable(const QString& caption, Pick pick);
  void Attach(const app::Session& session);
  void Detach();
  const std::vector<TableModel*>& models() const { return models_; }
  QTabWidget* tabs() const { return tabs_; }

 private:
  QTabWidget* tabs_;
  std::vector<Pick> picks_;
  std::vector<TableModel*> models_;
  std::vector<QTableView*> views_;
};

}  // namespace quillmar::gui
