/*
 * Keeps a private core::Table of subgroup definitions, shown through a TableModel, and a form that
 * builds a contest::NewSubgroup for contest::AddSubgroup. Load fills the table and the column
 * widths from the program's settings file, keyed by the contest's kContest_name_cbr text.
 * ShowTable redisplays the table after each change while keeping the column widths. The filter
 * fields are read-only and are filled only through the QsoFilterDialog. accept() writes the table
 * and widths back in one save and, in the flat arrangement, gives the table to the session's
 * contest.
 */
#include "gui/dialogs/subgroup_editor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "app/settings.h"
#include "contest/subgroup_widths.h"
#include "contest/subgroups.h"
#include "core/files.h"
#include "core/ini.h"
#include "gui/dialogs/qso_filter_dialog.h"
#include "gui/models/table_model.h"

namespace quillmar::gui {

namespace {

// Index i labels boxes_[i] and edits_[i] and fills criteria[i] of the new subgroup, so this order
// is the order AddFromForm uses.
const char* const kCriteria[] = {"Поиск по (части) позывного (TX)", "Поиск по CATEGORY-OPERATOR",
                                 "Поиск по CATEGORY-BAND",          "Поиск по CATEGORY-MODE",
                                 "Поиск по CATEGORY-POWER",         "Поиск в рапорте (TX)"};

// Opened afresh at each read and save, with the file name resolved through core::ResolveNoCase in
// the home folder.
core::IniFile ProgramIni(const std::filesystem::path& home) {
  return core::IniFile(core::ResolveNoCase(home, app::kSettingsFileName));
}

}  // namespace

SubgroupEditor::SubgroupEditor(app::Session& session, core::Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      session_(session),
      prompter_(prompter),
      table_(contest::EmptySubgroupTable()),
      model_(new TableModel(this)),
      view_(new QTableView(this)),
      name_(new QLineEdit(this)),
      exclusion_(new QCheckBox("Исключение", this)),
      with_filter_(new QCheckBox("Включить фильтр QSO", this)),
      filter_band_(new QLineEdit(this)),
      filter_mode_(new QLineEdit(this)),
      band_changes_(new QCheckBox("Переходы", this)),
      swl_(new QCheckBox("SWL", this)),
      hidden_check_log_(new QCheckBox("Скрытый CheckLog", this)),
      filter_button_(new QPushButton("Фильтр", this)),
      add_(new QPushButton("Добавить в таблицу", this)),
      save_(new QPushButton("Сохранить и закрыть", this)),
      filter_dialog_(new QsoFilterDialog(prompter, this)) {
  setWindowTitle("Подгруппы участников");
  setModal(true);
  view_->setModel(model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->verticalHeader()->setVisible(false);
  // Row height follows the font plus 6 px; for example, a 16 px font gives 22 px rows.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  // The headings are longer than the columns the judge keeps narrow: two lines each.
  view_->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
  view_->horizontalHeader()->setMinimumHeight(view_->fontMetrics().lineSpacing() * 2 + 8);
  // The event filter lets the Delete key on the view remove the selected row.
  view_->installEventFilter(this);
  view_->setToolTip("Delete - удалить выделенную подгруппу");

  auto* form = new QGroupBox("Добавление новой подгруппы", this);
  auto* grid = new QGridLayout(form);
  grid->addWidget(new QLabel("Название подгруппы", form), 0, 0);
  grid->addWidget(name_, 0, 1, 1, 2);
  for (int i = 0; i < 6; ++i) {
    boxes_[static_cast<std::size_t>(i)] = new QCheckBox(kCriteria[i], form);
    edits_[static_cast<std::size_t>(i)] = new QLineEdit(form);
    grid->addWidget(boxes_[static_cast<std::size_t>(i)], i + 1, 0);
    grid->addWidget(edits_[static_cast<std::size_t>(i)], i + 1, 1);
  }
  // Exclusion sits in column 2 of grid row 6, beside the last criterion.
  grid->addWidget(exclusion_, 6, 2);

  auto* filter_box = new QGroupBox(form);
  auto* filter_grid = new QGridLayout(filter_box);
  filter_grid->addWidget(with_filter_, 0, 0);
  filter_grid->addWidget(filter_button_, 0, 1);
  filter_grid->addWidget(new QLabel("ФИЛЬТР_BAND", filter_box), 1, 0);
  filter_grid->addWidget(filter_band_, 1, 1);
  filter_grid->addWidget(new QLabel("ФИЛЬТР_MODE", filter_box), 2, 0);
  filter_grid->addWidget(filter_mode_, 2, 1);
  auto* switches = new QHBoxLayout;
  switches->addWidget(band_changes_);
  switches->addWidget(swl_);
  switches->addWidget(hidden_check_log_);
  switches->addStretch();
  filter_grid->addLayout(switches, 3, 0, 1, 2);
  // The filter group spans rows 0 to 6 of column 3, the height of the whole form.
  grid->addWidget(filter_box, 0, 3, 7, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  filter_band_->setReadOnly(true);
  filter_mode_->setReadOnly(true);
  // 22 and 12 characters of "1"/"0" in a fixed-width font, so the judge can count places.
  QFont mono("DejaVu Sans Mono");
  mono.setStyleHint(QFont::Monospace);
  filter_band_->setFont(mono);
  filter_mode_->setFont(mono);
  // Leaves room for 24 characters, two more than the 22-place band field.
  filter_band_->setMinimumWidth(QFontMetrics(mono).horizontalAdvance(QString(24, '0')));
  // The form starts with band changes counted, and OpenFilter overwrites this with the filter's
  // value.
  band_changes_->setChecked(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add_);
  buttons->addStretch();
  buttons->addWidget(save_);
  auto* close = new QPushButton("Закрыть", this);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addWidget(form);
  layout->addLayout(buttons);

  connect(add_, &QPushButton::clicked, this, &SubgroupEditor::AddFromForm);
  connect(save_, &QPushButton::clicked, this, &SubgroupEditor::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(filter_button_, &QPushButton::clicked, this, &SubgroupEditor::OpenFilter);
  resize(1100, 640);
  Load();
}

void SubgroupEditor::Load() {
  // Starts from an empty table and the default widths, which stay when no contest is chosen.
  table_ = contest::EmptySubgroupTable();
  contest::SubgroupColumnWidths widths = contest::kDefaultSubgroupWidths;
  if (session_.HasContest()) {
    core::IniFile ini = ProgramIni(session_.home());
    table_ = contest::LoadSubgroups(
        ini, session_.contest->config.Text(contest::ConfKey::kContest_name_cbr));
    widths = contest::LoadSubgroupWidths(ini);
  }
  ShowTable();
  for (std::size_t c = 0; c < widths.size(); ++c) {
    view_->setColumnWidth(static_cast<int>(c), widths[c]);
  }
  // Sub-folders carry their filter in FILTR.ini, set from the report tree.
  filter_button_->setEnabled(session_.settings.folder_layout == app::FolderLayout::kFlat);
}

void SubgroupEditor::ShowTable() {
  // A model reset forgets the columns' widths; the judge's widths stay.
  std::vector<int> widths;
  // Widths are read before the reset and put back after it. Setting null and then the table again
  // makes the model show the changed table afresh.
  for (int c = 0; c < model_->columnCount(); ++c) widths.push_back(view_->columnWidth(c));
  model_->SetTable(nullptr);
  model_->SetTable(&table_);
  for (std::size_t c = 0; c < widths.size(); ++c) view_->setColumnWidth(static_cast<int>(c), widths[c]);
}

bool SubgroupEditor::AddFromForm() {
  contest::NewSubgroup entry;
  entry.name = name_->text().trimmed().toStdString();
  for (std::size_t i = 0; i < 6; ++i) {
    // An unticked criterion stays empty even if its field holds text, and a ticked one takes its
    // trimmed text.
    if (boxes_[i]->isChecked()) entry.criteria[i] = edits_[i]->text().trimmed().toStdString();
  }
  entry.exclusion = exclusion_->isChecked();
  entry.with_filter = with_filter_->isChecked();
  entry.filter_band = filter_band_->text().toStdString();
  entry.filter_mode = filter_mode_->text().toStdString();
  entry.band_changes = band_changes_->isChecked();
  entry.swl = swl_->isChecked();
  entry.hidden_check_log = hidden_check_log_->isChecked();
  // On refusal AddSubgroup has already told the judge, and the form keeps its contents for another
  // try.
  if (!contest::AddSubgroup(table_, entry, prompter_)) return false;
  ShowTable();
  // Selects the added definition: with 3 data rows after the addition, that is view row 2.
  view_->selectRow(static_cast<int>(table_.DataRowCount()) - 1);
  return true;
}

void SubgroupEditor::DeleteSelected() {
  const QModelIndex current = view_->currentIndex();
  if (!current.isValid()) return;
  // The table numbers its data rows from 1 while view rows start at 0, so view row 0 is table row
  // 1. Rows beyond DataRowCount are ignored.
  const auto row = static_cast<std::size_t>(current.row()) + 1;
  if (row > table_.DataRowCount()) return;
  contest::DeleteSubgroup(table_, row);
  ShowTable();
}

bool SubgroupEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    DeleteSelected();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void SubgroupEditor::OpenFilter() {
  // The dialog keeps the ticks it last held; saving it fills the form's filter fields.
  if (filter_dialog_->exec() != QDialog::Accepted) return;
  contest::NewSubgroup entry;
  // A scratch NewSubgroup turns the filter's ticks into the 1/0 strings and switches that the form
  // shows.
  judging::ApplyToNewSubgroup(filter_dialog_->Filter(), entry);
  filter_band_->setText(QString::fromStdString(entry.filter_band));
  filter_mode_->setText(QString::fromStdString(entry.filter_mode));
  band_changes_->setChecked(entry.band_changes);
  swl_->setChecked(entry.swl);
  hidden_check_log_->setChecked(entry.hidden_check_log);
}

void SubgroupEditor::accept() {
  if (!session_.HasContest()) {
    // With no contest there is no key to store under, so closing writes nothing.
    QDialog::reject();
    return;
  }
  // Widths come from the view as the judge left them, one for each stored column.
  contest::SubgroupColumnWidths widths{};
  for (std::size_t c = 0; c < widths.size(); ++c) {
    widths[c] = view_->columnWidth(static_cast<int>(c));
  }
  try {
    core::IniFile ini = ProgramIni(session_.home());
    contest::StoreSubgroups(ini, session_.contest->config.Text(contest::ConfKey::kContest_name_cbr),
                            table_);
    contest::StoreSubgroupWidths(ini, widths);
    // A failure in reading, storing or saving keeps the editor open and leaves the session's
    // subgroups unchanged.
    ini.Save();
  } catch (const std::exception& e) {
    prompter_.Message(windowTitle().toStdString(), e.what(), core::MessageIcon::kError);
    return;
  }
  // With one sub-folder per subgroup the sub-folders are the subgroups in force (the scan
  // made them); the stored definitions serve the flat arrangement.
  if (session_.settings.folder_layout == app::FolderLayout::kFlat) session_.contest->subgroups = table_;
  QDialog::accept();
}

// The views outlive the table they show while the dialog closes itself in QDialog's
// destructor; they must not read it then.
SubgroupEditor::~SubgroupEditor() { model_->SetTable(nullptr); }

}  // namespace quillmar::gui
