/*
 * A top-level window that converts EDI reports to CBR. The judge picks a source folder, optionally
 * narrowed by a name mask, and a destination folder. Opening and converting each run as a
 * main-window job on converter_. During a job the table model is detached from converter_'s table;
 * it is attached again by the job's after-callback, or through StageEnded when the stage fails.
 * Done reports each job's result, and double-clicking a file cell emits OpenFileRequested with
 * that file's path.
 */
#include "gui/dialogs/edi_converter_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

#include "gui/main_window/main_window.h"
#include "gui/models/table_model.h"
#include "gui/models/table_view.h"

namespace quillmar::gui {

namespace {

QString Q(std::string_view text) {
  // The QString is built from the data and size, so the view needs no terminator, and the bytes
  // are read as UTF-8.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr const char* kTitle = "Конвертер отчетов EDI в CBR";

}  // namespace

EdiConverterDialog::EdiConverterDialog(MainWindow& main, QWidget* parent)
    : QWidget(parent, Qt::Window), main_(main) {
  setWindowTitle(kTitle);
  resize(760, 520);
  auto* layout = new QVBoxLayout(this);

  // Carriage returns are stripped, so the label keeps only the line breaks.
  contest_ = new QLabel(Q(convert::kCheckContestText).remove('\r'), this);
  contest_->setStyleSheet("color: #b00000;");
  layout->addWidget(contest_);
  chosen_ = new QLabel(this);
  chosen_->setStyleSheet("font-weight: bold;");
  layout->addWidget(chosen_);

  auto* folders = new QGroupBox("Папки", this);
  auto* grid = new QGridLayout(folders);
  source_button_ = new QPushButton("Открыть папку (EDI)", folders);
  source_edit_ = new QLineEdit(folders);
  source_edit_->setReadOnly(true);
  destination_button_ = new QPushButton("Выбрать папку (CBR)", folders);
  destination_edit_ = new QLineEdit(folders);
  destination_edit_->setReadOnly(true);
  mask_on_ = new QCheckBox("Выбирать последние загруженные отчеты по маске:", folders);
  mask_ = new QLineEdit(folders);
  // The mask accepts 0 to 40 letters, digits, underscores and hyphens: "R1_TEST" passes, "*" is
  // refused.
  mask_->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9_-]{0,40}"), this));
  // The window starts from the program's choice for automatic conversion.
  mask_on_->setChecked(main_.session().settings.edi_choose_by_mask);
  mask_->setText(Q(main_.session().settings.edi_name_mask));
  grid->addWidget(source_button_, 0, 0);
  grid->addWidget(source_edit_, 0, 1);
  grid->addWidget(destination_button_, 1, 0);
  grid->addWidget(destination_edit_, 1, 1);
  grid->addWidget(mask_on_, 2, 0);
  grid->addWidget(mask_, 2, 1);
  layout->addWidget(folders);

  layout->addWidget(new QLabel(Q(convert::kConverterCaption), this));
  model_ = new TableModel(this);
  view_ = MakeTableView(model_, this);
  layout->addWidget(view_, 1);
  // The converter's table is shown from the start.
  Attach(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  convert_ = new QPushButton("КОНВЕРТИРОВАТЬ", this);
  buttons->addWidget(convert_);
  layout->addLayout(buttons);

  connect(source_button_, &QPushButton::clicked, this, [this] {
    // The folder dialog is offered only while a contest is chosen: the template decides
    // how the reports are written.
    if (main_.Busy() || !main_.session().HasContest()) {
      main_.runner().prompter().Message(std::string(convert::kConvertTitle),
                                        std::string(convert::kCheckContestText),
                                        core::MessageIcon::kInformation);
      return;
    }
    if (auto folder = main_.runner().prompter().ChooseFolder("Открыть папку (EDI)")) OpenSource(*folder);
  });
  connect(destination_button_, &QPushButton::clicked, this, [this] {
    if (auto folder = main_.runner().prompter().ChooseFolder("Выбрать папку (CBR)")) {
      // Choosing a destination only stores the folder; nothing runs and no contest is needed.
      ChooseDestination(*folder);
    }
  });
  connect(convert_, &QPushButton::clicked, this, [this] { Convert(); });
  connect(view_, &QTableView::doubleClicked, this, &EdiConverterDialog::OpenCell);
  // A stage of this window that failed never runs its `after`: show the table again then.
  connect(&main_, &MainWindow::StageEnded, this, [this](const QString&, const QString& error) {
    // A null table means this window detached it for its own job. A failed stage started elsewhere
    // leaves the table attached and is ignored.
    if (!error.isEmpty() && model_->table() == nullptr) {
      Attach(true);
      emit Done(false);
    }
  });
}

// Detaching before the members go keeps the model, which QObject destroys later, from reading the
// destroyed converter table.
EdiConverterDialog::~EdiConverterDialog() { model_->SetTable(nullptr); }

void EdiConverterDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The caption is worked out at each showing, since the chosen contest can change while the
  // window is hidden.
  const bool chosen = !main_.Busy() && main_.session().HasContest();
  chosen_->setText(chosen ? "Соревнование: " + Q(main_.session().contest->config.Text(
                                                   contest::ConfKey::kContest_name))
                          : QString("Соревнование не выбрано"));
}

void EdiConverterDialog::Attach(bool attach) {
  model_->SetTable(attach ? &converter_.table() : nullptr);
  // The columns are fitted only after attaching, when there is content to measure.
  if (attach) FitColumns(view_);
}

bool EdiConverterDialog::OpenSource(const std::filesystem::path& folder) {
  // While busy nothing changes. The mask state and text are copied here so the job does not read
  // the widgets. ok_, set by the job, is read by the after-callback.
  if (main_.Busy()) return false;
  source_ = folder;
  source_edit_->setText(Q(folder.string()));
  const bool by_mask = mask_on_->isChecked();
  const std::string mask = mask_->text().toStdString();
  Attach(false);
  const bool started = main_.StartJob(
      "Открыть папку (EDI)",
      [this, folder, by_mask, mask](app::Session& s) {
        ok_ = convert::OpenEdiFolder(s, converter_, folder, by_mask, mask);
      },
      [this] {
        Attach(true);
        emit Done(ok_);
      });
  // If StartJob does not start the job, the table is attached again at once.
  if (!started) Attach(true);
  return started;
}

void EdiConverterDialog::ChooseDestination(const std::filesystem::path& folder) {
  destination_ = folder;
  destination_edit_->setText(Q(folder.string()));
}

bool EdiConverterDialog::Convert() {
  if (main_.Busy()) return false;
  Attach(false);
  // The folders are copied, so choosing new ones during the job does not change what it converts.
  const std::filesystem::path source = source_;
  const std::filesystem::path destination = destination_;
  const bool started = main_.StartJob(
      "КОНВЕРТИРОВАТЬ",
      [this, source, destination](app::Session& s) {
        ok_ = convert::ConvertEdiFiles(s, converter_, source, destination);
      },
      [this] {
        Attach(true);
        emit Done(ok_);
      });
  if (!started) Attach(true);
  return started;
}

void EdiConverterDialog::OpenCell(const QModelIndex& index) {
  if (main_.Busy() || !index.isValid()) return;
  // View rows count from 0 and converter rows from 1, so view row 0 is row 1.
  const std::size_t row = static_cast<std::size_t>(index.row()) + 1;
  std::optional<std::filesystem::path> file;
  if (index.column() == static_cast<int>(convert::ConverterCol::kEdiFile)) {
    file = converter_.EdiFile(row);
  } else if (index.column() == static_cast<int>(convert::ConverterCol::kCbrFile)) {
    // The CBR file's path depends on the destination folder currently chosen. Other columns, or an
    // empty result, open nothing.
    file = converter_.CbrFile(row, destination_);
  }
  if (file) emit OpenFileRequested(Q(file->string()));
}

}  // namespace quillmar::gui
