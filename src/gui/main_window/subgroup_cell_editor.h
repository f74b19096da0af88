#pragma once
// The editor of a distribution row's "Подгруппа" cell (flat report folder): a click on the
// cell, or a key pressed on it, shows over the cell a drop-down of the subgroups (one
// subgroup per participant) or a list with a tick per subgroup (several). A choice asks the
// window to place the participant; clicking another column or leaving the editor hides it.

#include <QComboBox>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QTableView>
#include <functional>

#include "app/session.h"

namespace quillmar::gui {

class SubgroupCellEditor : public QObject {
  Q_OBJECT
 public:
  // `session` gives the attached session, or nullptr while the page is detached.
  SubgroupCellEditor(QTableView* view, std::function<const app::Session*()> session);
  // Shows the editor of distribution data row `index` (participant `index`); false when the
  // row has none (folder tree, no such row, no session).
  bool Show(int index);
  void Hide();
  // The shown editor: a QComboBox or a QListWidget, or nullptr.
  QWidget* editor() const { return editor_; }

 signals:
  // The participant's chosen entries of its row's subgroup offer, in offer order.
  void Chosen(int index, const QList<int>& chosen);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EmitTicked();

  QTableView* view_;
  std::function<const app::Session*()> session_;
  QPointer<QWidget> editor_;
  int index_ = -1;
};

}  // namespace quillmar::gui
