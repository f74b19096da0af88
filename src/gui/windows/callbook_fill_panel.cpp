#include "gui/windows/callbook_fill_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

namespace quillmar::gui {

namespace {
constexpr const char* kOnlineJob = "Имена из онлайн-колбука";
// The old window waited before asking the service for the current line; kept, so a judge
// moving through the table does not send a request for every line passed.
constexpr int kCurrentDelayMs = 3000;

// The gauge for a local fill, which runs on the window thread.
class BarProgress : public core::Progress {
 public:
  explicit BarProgress(QProgressBar* bar) : bar_(bar) {}
  void SetMaximum(std::size_t maximum) override { bar_->setMaximum(static_cast<int>(maximum)); }
  void SetPosition(std::size_t position) override { bar_->setValue(static_cast<int>(position)); }
  void SetColour(core::GaugeColour) override {}
  bool Cancelled() const override { return false; }

 private:
  QProgressBar* bar_;
};
}  // namespace

CallBookFillPanel::CallBookFillPanel(const comms::LocalCallBook& book, app::Session& session,
                                     StageRunner& runner, app::SecretStore& store, QWidget* parent)
    : QGroupBox("Получить информацию из колбука", parent),
      book_(book),
      session_(session),
      runner_(runner),
      store_(store) {
  auto* grid = new QGridLayout(this);
  source_ = new QComboBox(this);
  source_->addItems({"локальный", "онлайн"});
  open_ = new QPushButton("Открыть БД", this);
  current_ = new QPushButton("текущий позывной", this);
  all_ = new QPushButton("все", this);
  empty_ = new QPushButton("все пустые", this);
  gauge_ = new QProgressBar(this);
  gauge_->setValue(0);
  grid->addWidget(source_, 0, 0);
  grid->addWidget(open_, 0, 1);
  grid->addWidget(current_, 1, 0);
  grid->addWidget(all_, 1, 1);
  grid->addWidget(empty_, 1, 2);
  grid->addWidget(gauge_, 2, 0, 1, 3);

  switch (book_.State()) {
    case comms::LocalBookState::kOpen:
      break;
    case comms::LocalBookState::kMissing:
      open_->hide();
      all_->hide();
      SetSource(Source::kOnline);
      source_->setEnabled(false);
      break;
    case comms::LocalBookState::kBroken:
      // The box stays for "все пустые" online; its caption goes with the local book.
      setTitle({});
      open_->hide();
      current_->hide();
      all_->hide();
      SetSource(Source::kOnline);
      source_->setEnabled(false);
      break;
  }
  connect(open_, &QPushButton::clicked, this, &CallBookFillPanel::OpenBookRequested);
  connect(current_, &QPushButton::clicked, this, [this] { Fill(comms::FillScope::kCurrent); });
  connect(all_, &QPushButton::clicked, this, [this] { Fill(comms::FillScope::kAll); });
  connect(empty_, &QPushButton::clicked, this, [this] { Fill(comms::FillScope::kEmpty); });
  connect(&runner_, &StageRunner::Finished, this, &CallBookFillPanel::OnFinished);
  connect(&runner_.progress(), &WindowProgress::MaximumChanged, this, [this](qint64 maximum) {
    if (running_) gauge_->setMaximum(static_cast<int>(maximum));
  });
  connect(&runner_.progress(), &WindowProgress::PositionChanged, this, [this](qint64 position) {
    if (running_) gauge_->setValue(static_cast<int>(position));
  });
}

void CallBookFillPanel::SetTable(core::Table* table, std::function<std::size_t()> current_row) {
  table_ = table;
  current_row_ = std::move(current_row);
}

bool CallBookFillPanel::Fill(comms::FillScope scope) {
  if (!table_ || running_) return false;
  std::size_t current = current_row_ ? current_row_() : 0;
  std::vector<std::size_t> rows = comms::RowsToFill(*table_, {}, scope, current);
  if (rows.empty()) return false;
  if (source() == Source::kLocal) return FillLocal(rows);
  if (scope != comms::FillScope::kCurrent) return FillOnline(rows);
  running_ = true;  // nothing else starts while the timer runs
  QTimer::singleShot(kCurrentDelayMs, this, [this, rows] {
    running_ = false;
    FillOnline(rows);
  });
  return true;
}

bool CallBookFillPanel::FillLocal(const std::vector<std::size_t>& rows) {
  if (!book_.IsOpen()) return false;
  BarProgress progress(gauge_);
  summary_ = comms::FillNamesLocal(book_, *table_, {}, rows, &progress);
  emit Filled();
  return true;
}

bool CallBookFillPanel::FillOnline(const std::vector<std::size_t>& rows) {
  if (runner_.Busy()) return false;
  comms::OnlineAccount account;
  account.address = session_.settings.callbook_address;
  account.login = session_.settings.callbook_login;
  account.ca_file = ca_file_;
  try {
    account.password = store_.Get(app::kCallbookPasswordKey).value_or("");
  } catch (const app::SecretStoreError& e) {
    // Without the keyring there is no password: the service then says "Нет доступа".
    runner_.prompter().Message("Хранилище паролей", e.what(), core::MessageIcon::kWarning);
  }
  // One session serves the window's life while the account stays the same.
  std::string key = account.address + "\n" + account.login + "\n" + account.password;
  if (!online_ || key != online_key_) {
    online_key_ = key;
    online_ = std::make_shared<comms::OnlineCallBook>(std::move(account), &runner_.prompter());
  }
  // The worker fills a copy; only the rows it was given are taken back when it ends.
  work_ = std::make_shared<core::Table>(*table_);
  work_summary_ = std::make_shared<comms::FillSummary>();
  work_rows_ = rows;
  work_before_.clear();
  for (std::size_t row : rows)
    work_before_.push_back(table_->CellText(row, comms::NameColumns{}.name));
  auto online = online_;
  auto work = work_;
  auto summary = work_summary_;
  core::Progress* progress = &runner_.progress();
  running_ = true;
  gauge_->setValue(0);
  bool started = runner_.Start(kOnlineJob, [online, work, summary, rows, progress](app::Session&) {
    *summary = comms::FillNamesOnline(*online, *work, {}, rows, progress);
  });
  if (!started) {
    running_ = false;
    work_.reset();
    return false;
  }
  for (QPushButton* button : {current_, all_, empty_}) button->setEnabled(false);
  return true;
}

void CallBookFillPanel::OnFinished(const QString& name, const QString& error) {
  if (!running_ || name != kOnlineJob) return;
  running_ = false;
  for (QPushButton* button : {current_, all_, empty_}) button->setEnabled(true);
  const comms::NameColumns cols;
  if (work_ && table_) {
    // A name the judge typed meanwhile stays: only what the look-up changed is taken.
    for (std::size_t i = 0; i < work_rows_.size(); ++i) {
      std::size_t row = work_rows_[i];
      if (row >= table_->RowCount() || row >= work_->RowCount()) continue;
      if (work_->Cell(row, cols.name) != work_before_[i]) {
        table_->SetCell(row, cols.name, work_->Cell(row, cols.name));
      }
    }
  }
  if (work_summary_) summary_ = *work_summary_;
  work_.reset();
  if (!error.isEmpty()) {
    runner_.prompter().Message("Колбук", error.toStdString(), core::MessageIcon::kError);
  }
  emit Filled();
}

}  // namespace quillmar::gui
