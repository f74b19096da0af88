/*
 * Builds the report-loading page and shows one session's lists and tables through models. Attach
 * points every model at the session's containers, sets the counters and labels, and picks the flat
 * list or the sub-folder tree by the folder arrangement. Detach clears the models and the session
 * pointer. User actions here never change the session: double-clicks, tree menus, renames and
 * subgroup choices become signals for the window to carry out.
 */
#include "gui/main_window/load_page.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include "gui/models/table_view.h"
#include "output/missing_reports_text.h"

namespace quillmar::gui {

namespace {

// Lists are read-only, and all rows share one height, which keeps long lists quick to lay out.
QListView* MakeList(ListModel* model, QWidget* parent) {
  auto* view = new QListView(parent);
  view->setModel(model);
  view->setUniformItemSizes(true);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return view;
}

QTableView* MakeTable(TableModel* model, QWidget* parent) {
  QTableView* view = MakeTableView(model, parent);
  view->verticalHeader()->setVisible(false);
  return view;
}

// fromStdString reads the engine's strings as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

LoadPage::LoadPage(QWidget* parent)
    : QWidget(parent),
      folder_(new QLineEdit(this)),
      participants_(new ListModel(this)),
      not_loaded_(new ListModel(this)),
      skipped_(new ListModel(this)),
      unassigned_(new ListModel(this)),
      distribution_(new TableModel(this)),
      missing_(new TableModel(this)) {
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(BuildFolderGroup());
  split->addWidget(BuildInfoGroup());
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(split);
  // Runs after both groups are built, because Detach uses the subgroup editor and copy button they
  // create; the page starts with empty models and the copy button off.
  Detach();
}

QWidget* LoadPage::BuildFolderGroup() {
  auto* group = new QGroupBox("Выбор папки отчётов", this);
  auto* grid = new QGridLayout(group);
  // The path is for display only; SetFolderPath and Attach set it.
  folder_->setReadOnly(true);
  grid->addWidget(folder_, 0, 0, 1, 2);

  grid->addWidget(new QLabel("Список участников (загруженные)", group), 1, 0);
  participants_view_ = MakeList(participants_, group);
  tree_ = new ReportTree(group);
  // The tree's menu is built on each click by TreeMenu, from the node under the cursor.
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  // An inline rename in the tree is passed on as a kRename command, with the new name as its
  // target.
  connect(tree_, &ReportTree::RenameRequested, this,
          [this](const QString& folder, const QString& report, const QString& to) {
            emit TreeCommandRequested(TreeCommand::kRename, folder, report, to);
          });
  connect(tree_, &QWidget::customContextMenuRequested, this, &LoadPage::TreeMenu);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // Only report nodes have a parent, so a double-click on a sub-folder node opens nothing.
    if (item->parent()) emit OpenReportRequested(item->text(0), item->parent()->text(0));
  });
  connect(participants_view_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
    // Rows are read as indexes into session_->reports; a row past its end, or having no session,
    // is ignored.
    if (!session_) return;
    auto row = static_cast<std::size_t>(index.row());
    if (row < session_->reports.size()) {
      emit OpenReportRequested(Q(session_->reports[row]->name),
                               Q(session_->reports[row]->subfolder));
    }
  });
  auto* lists = new QVBoxLayout;
  lists->addWidget(participants_view_);
  lists->addWidget(tree_);
  grid->addLayout(lists, 2, 0, 1, 2);
  loaded_label_ = new QLabel(group);
  to_judge_label_ = new QLabel(group);
  grid->addWidget(loaded_label_, 3, 0);
  grid->addWidget(to_judge_label_, 3, 1);

  not_loaded_label_ = new QLabel(group);
  grid->addWidget(not_loaded_label_, 4, 0);
  repair_ = new QPushButton("Исправить строку \"CONTEST\"", group);
  connect(repair_, &QPushButton::clicked, this, &LoadPage::RepairRequested);
  grid->addWidget(repair_, 4, 1);
  not_loaded_view_ = MakeList(not_loaded_, group);
  not_loaded_view_->setMaximumHeight(110);
  connect(not_loaded_view_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
    // Not-loaded files carry no sub-folder, so an empty one is sent.
    emit OpenReportRequested(Q(not_loaded_->Text(index.row())), {});
  });
  grid->addWidget(not_loaded_view_, 5, 0, 1, 2);

  grid->addWidget(new QLabel("Пропущенные файлы:", group), 6, 0, 1, 2);
  skipped_view_ = MakeList(skipped_, group);
  skipped_view_->setMaximumHeight(90);
  grid->addWidget(skipped_view_, 7, 0, 1, 2);
  // Row 2, which holds the participant list and the tree, takes all spare height.
  grid->setRowStretch(2, 1);
  return group;
}

QWidget* LoadPage::BuildInfoGroup() {
  auto* group = new QGroupBox("Информация судейства", this);
  auto* layout = new QVBoxLayout(group);
  info_tabs_ = new QTabWidget(group);
  layout->addWidget(info_tabs_);

  distribution_view_ = MakeTable(distribution_, info_tabs_);
  info_tabs_->addTab(distribution_view_, "Распределение участников в подгруппы");
  // The editor asks for the session through this getter, so after Detach it sees nullptr rather
  // than a stale pointer.
  subgroup_editor_ = new SubgroupCellEditor(distribution_view_, [this] { return session_; });
  // Its choice goes out unchanged as PlacementRequested, for the window to apply.
  connect(subgroup_editor_, &SubgroupCellEditor::Chosen, this, &LoadPage::PlacementRequested);

  auto* missing_page = new QWidget(info_tabs_);
  auto* missing_layout = new QVBoxLayout(missing_page);
  missing_view_ = MakeTable(missing_, missing_page);
  missing_layout->addWidget(missing_view_);
  auto* missing_bar = new QHBoxLayout;
  missing_count_ = new QLabel(missing_page);
  copy_missing_ = new QPushButton("Копировать", missing_page);
  copy_missing_->setToolTip("Копировать в буфер обмена");
  connect(copy_missing_, &QPushButton::clicked, this, &LoadPage::CopyMissingReports);
  missing_bar->addWidget(missing_count_);
  missing_bar->addStretch();
  missing_bar->addWidget(copy_missing_);
  missing_layout->addLayout(missing_bar);
  info_tabs_->addTab(missing_page, "Отсутствующие отчеты");

  auto* unassigned_page = new QWidget(info_tabs_);
  auto* unassigned_layout = new QVBoxLayout(unassigned_page);
  unassigned_layout->addWidget(MakeList(unassigned_, unassigned_page));
  unassigned_count_ = new QLabel(unassigned_page);
  unassigned_layout->addWidget(unassigned_count_);
  info_tabs_->addTab(unassigned_page, "Нераспределенные участники");

  extra_info_ = new QPlainTextEdit(info_tabs_);
  extra_info_->setReadOnly(true);
  info_tabs_->addTab(extra_info_, "Дополнительная информация");
  return group;
}

// Keeps only a pointer to the session, so Detach must run before that session is destroyed.
void LoadPage::Attach(const app::Session& session) {
  session_ = &session;
  // The folder-tree arrangement shows the tree and hides the flat participant list; any other
  // arrangement does the reverse.
  const bool tree = session.settings.folder_layout == app::FolderLayout::kTree;
  participants_view_->setVisible(!tree);
  tree_->setVisible(tree);
  folder_->setText(Q(session.report_folder.string()));
  participants_->SetList(&session.participants);
  not_loaded_->SetList(&session.not_loaded);
  skipped_->SetList(&session.skipped_files);
  unassigned_->SetList(&session.unassigned);
  distribution_->SetTable(&session.distribution);
  missing_->SetTable(&session.missing_reports);
  // Columns are fitted after the tables are set, so the widths follow the new content.
  FitColumns(distribution_view_);
  FitColumns(missing_view_);
  loaded_label_->setText(QString("Загружено: %1").arg(session.report_files.size()));
  to_judge_label_->setText(QString("Подлежат к судейству: %1").arg(session.to_judge));
  not_loaded_label_->setText(QString("Незагруженные отчеты: %1").arg(session.not_loaded.size()));
  missing_count_->setText(QString("Количество: %1").arg(session.missing_reports.DataRowCount()));
  unassigned_count_->setText(QString("Количество: %1").arg(session.unassigned.size()));
  extra_info_->setPlainText(Q(session.extra_info));
  // Copy is enabled only when there are missing reports, matching the check in CopyMissingReports.
  copy_missing_->setEnabled(session.missing_reports.DataRowCount() > 0);
  if (tree) FillTree(session);
}

void LoadPage::Detach() {
  session_ = nullptr;
  // Hidden so no editor stays open over the emptied table.
  subgroup_editor_->Hide();
  for (ListModel* m : {participants_, not_loaded_, skipped_, unassigned_}) m->SetList(nullptr);
  distribution_->SetTable(nullptr);
  missing_->SetTable(nullptr);
  copy_missing_->setEnabled(false);
}

void LoadPage::FillTree(const app::Session& session) { tree_->Fill(session.report_tree); }

void LoadPage::DistributionRowChanged(int index) {
  const int columns = distribution_->columnCount();
  // Out-of-range rows and a table with no columns are ignored; for row 3 of a five-column table,
  // the change covers cells (3,0) to (3,4).
  if (index < 0 || index >= distribution_->rowCount() || columns == 0) return;
  // Emitted on the model's behalf, so views repaint that row without a full reset.
  emit distribution_->dataChanged(distribution_->index(index, 0),
                                  distribution_->index(index, columns - 1));
}

void LoadPage::TreeMenu(const QPoint& pos) {
  QTreeWidgetItem* item = tree_->itemAt(pos);
  // Empty space, or no session to list move targets from, gives no menu.
  if (!item || !session_) return;
  tree_->setCurrentItem(item);
  // A node with a parent is a report; a top-level node is a sub-folder, which supplies the folder
  // name and an empty report name.
  const bool report = item->parent() != nullptr;
  const QString folder = report ? item->parent()->text(0) : item->text(0);
  const QString name = report ? item->text(0) : QString();
  // send bundles the folder and report with each command, so every menu action needs only its
  // command and target.
  auto send = [this, folder, name](TreeCommand command, const QString& target = {}) {
    emit TreeCommandRequested(command, folder, name, target);
  };
  QMenu menu(this);
  QAction* open = menu.addAction(report ? "Открыть отчёт" : "Открыть папку",
                                 [send] { send(TreeCommand::kOpen); });
  menu.setDefaultAction(open);
  if (report) {
    for (auto [caption, target] : {std::pair{"Найти отчёт", FindTarget::kReport},
                                   std::pair{"Найти UBN", FindTarget::kUbn},
                                   std::pair{"Найти отчёт + UBN", FindTarget::kBoth}}) {
      // The init-capture copies the structured binding's target into the lambda.
      menu.addAction(caption, [this, folder, name, target = target] {
        emit FindRequested(folder, name, target);
      });
    }
    QMenu* move = menu.addMenu("Переместить в");
    // The move targets are all tree sub-folders except the report's own; with a single sub-folder,
    // the submenu is empty.
    for (const app::TreeFolder& target : session_->report_tree) {
      if (Q(target.name) == folder) continue;
      QString to = Q(target.name);
      move->addAction(to, [send, to] { send(TreeCommand::kMoveTo, to); });
    }
  } else {
    menu.addAction("Загрузить отчет(ы)", [send] { send(TreeCommand::kAddReports); });
  }
  // Rename is handed to the tree rather than sent as a command.
  menu.addAction("Переименовать", [this, item] { tree_->StartRename(item); });
  if (!report) menu.addAction("Настроить фильтр QSO", [send] { send(TreeCommand::kFilter); });
  menu.addAction("Удалить из списка", [send] { send(TreeCommand::kRemove); });
  // The position arrives in viewport coordinates, so it is mapped from the viewport to the screen.
  menu.exec(tree_->viewport()->mapToGlobal(pos));
}

void LoadPage::CopyMissingReports() {
  // With no session or no missing reports, the clipboard is left unchanged.
  if (!session_ || session_->missing_reports.DataRowCount() == 0) return;
  QApplication::clipboard()->setText(Q(output::MissingReportsText(session_->missing_reports)));
}

}  // namespace quillmar::gui
