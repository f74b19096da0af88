/*
 * Runs the mail-reception tab and hosts the FTP page in one window, both sharing one StageRunner.
 * Open reads the reception settings from the settings file in the session's home and fills the
 * fields, and each show sets the date fields from the loaded contest. ReceiveMail turns the fields
 * into MailReceptionOptions and starts a runner job that writes into the shared summary. While
 * that job runs, the runner's progress signals move the gauge, and OnFinished takes back only the
 * end of that job. Closing the window stops any transfer and writes the settings back.
 */
#include "gui/windows/reception_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimeZone>
#include <QVBoxLayout>

#include "app/settings.h"
#include "comms/mail_address.h"
#include "core/files.h"
#include "core/ini.h"

namespace quillmar::gui {

namespace {

constexpr const char* kMailJob = "Прием отчётов из почты";
constexpr const char* kTimeFormat = "dd.MM.yyyy HH:mm";

// Reads the seconds as UTC, matching the UTC time spec the date fields are given, so the shown
// time is not shifted by the local zone.
QDateTime FromSeconds(std::int64_t seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

}  // namespace

ReceptionWindow::ReceptionWindow(app::Session& session, StageRunner& runner,
                                 app::SecretStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), runner_(runner) {
  setWindowTitle("Загрузка отчетов из почты/FTP сервера");
  password_ = new PasswordField(store, runner.prompter(), this);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->addTab(BuildMailTab(), "Из почты (E-MAIL)");
  ftp_ = new FtpPage(session, runner, store, this);
  tabs_->addTab(ftp_, "С сервера FTP");
  layout->addWidget(tabs_);
  resize(720, 520);

  // Finished is emitted for every job on the runner, including the FTP page's, so OnFinished has
  // to filter by job name.
  connect(&runner_, &StageRunner::Finished, this, &ReceptionWindow::OnFinished);
  // The progress object belongs to the runner and is shared with other jobs; the running_ check
  // keeps an FTP transfer from moving the mail gauge.
  connect(&runner_.progress(), &WindowProgress::MaximumChanged, this, [this](qint64 maximum) {
    if (running_) gauge_->setMaximum(static_cast<int>(maximum));
  });
  connect(&runner_.progress(), &WindowProgress::PositionChanged, this, [this](qint64 position) {
    if (running_) gauge_->setValue(static_cast<int>(position));
  });
}

QWidget* ReceptionWindow::BuildMailTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  address_ = new QLineEdit(page);
  server_ = new QLineEdit("pop.", page);
  ssl_ = new QLabel("SSL", page);
  ssl_->setStyleSheet("color: green; font-weight: bold");
  whole_login_ = new QCheckBox("Логин - весь адрес", page);
  grid->addWidget(new QLabel("E-mail", page), 0, 0);
  grid->addWidget(address_, 0, 1);
  grid->addWidget(ssl_, 0, 2);
  grid->addWidget(new QLabel("Сервер", page), 1, 0);
  grid->addWidget(server_, 1, 1);
  grid->addWidget(new QLabel("Пароль", page), 2, 0);
  grid->addWidget(password_, 2, 1);
  grid->addWidget(whole_login_, 3, 1);
  layout->addLayout(grid);
  auto* note = new QLabel("После загрузки - все письма в почте становятся прочитанными!", page);
  note->setStyleSheet("color: red");
  layout->addWidget(note);

  layout->addWidget(new QLabel("Настройки: Забирать отчеты из промежутка даты и времени:", page));
  auto* dates = new QHBoxLayout;
  from_ = new QDateTimeEdit(page);
  to_ = new QDateTimeEdit(page);
  // Both fields show and edit UTC times to the minute; seconds are not shown, which is why
  // ReceiveMail widens the end time.
  for (QDateTimeEdit* edit : {from_, to_}) {
    edit->setTimeSpec(Qt::UTC);
    edit->setDisplayFormat(kTimeFormat);
  }
  dates->addWidget(new QLabel("С", page));
  dates->addWidget(from_);
  dates->addWidget(new QLabel("ПО", page));
  dates->addWidget(to_);
  dates->addWidget(new QLabel("(UTC)", page));
  dates->addStretch(1);
  layout->addLayout(dates);

  auto* save_row = new QHBoxLayout;
  folder_ = new QLineEdit(page);
  auto* choose = new QPushButton("Выбрать", page);
  save_row->addWidget(new QLabel("Сохранить отчеты в папку", page));
  save_row->addWidget(folder_, 1);
  save_row->addWidget(choose);
  layout->addLayout(save_row);
  layout->addStretch(1);
  auto* run_row = new QHBoxLayout;
  gauge_ = new QProgressBar(page);
  gauge_->setValue(0);
  receive_ = new QPushButton("ЗАГРУЗИТЬ", page);
  stop_ = new QPushButton("Стоп", page);
  stop_->setEnabled(false);
  run_row->addWidget(gauge_, 1);
  run_row->addWidget(receive_);
  run_row->addWidget(stop_);
  layout->addLayout(run_row);

  // textEdited fires only on the judge's typing, not on setText, so Open proposes the server
  // itself after filling the address.
  connect(address_, &QLineEdit::textEdited, this, [this](const QString& text) {
    server_->setText(QString::fromStdString(comms::ProposedServer("pop.", text.toStdString())));
  });
  connect(choose, &QPushButton::clicked, this, [this] {
    if (auto folder = runner_.prompter().ChooseFolder("Сохранить отчеты в папку")) {
      folder_->setText(QString::fromStdString(folder->string()));
    }
  });
  connect(receive_, &QPushButton::clicked, this, [this] { ReceiveMail(); });
  connect(stop_, &QPushButton::clicked, this, &ReceptionWindow::Stop);
  return page;
}

void ReceptionWindow::Open() {
  try {
    // Any failure to open or parse the settings leaves the default settings, and the fields are
    // then filled from those defaults.
    core::IniFile ini(core::ResolveNoCase(session_.home(), app::kSettingsFileName));
    settings_ = comms::ReceptionSettings::LoadFrom(ini, session_.home());
  } catch (const std::exception&) {
    settings_ = {};
  }
  address_->setText(QString::fromStdString(settings_.mail_address));
  server_->setText(QString::fromStdString(comms::ProposedServer("pop.", settings_.mail_address)));
  folder_->setText(QString::fromStdString(settings_.mail_save_folder));
  // The stored password is looked up by protocol, address and proposed server; ReceiveMail keeps
  // it under the same kind of key built from the values typed at that time.
  password_->Recall(PasswordKey("pop3", settings_.mail_address, server_->text().toStdString()));
  ftp_->LoadSettings(settings_);
  ShowDateWindow();
}

void ReceptionWindow::ShowDateWindow() {
  ssl_->setVisible(session_.settings.pop3_ssl);
  receive_->setEnabled(!running_);
  // Without a contest the fields keep whatever the judge set, and only the SSL mark and button
  // state are updated.
  if (!session_.HasContest()) return;  // the judge sets the window by hand
  try {
    comms::DateWindow window = comms::ContestDateWindow(session_.contest->dates);
    from_->setDateTime(FromSeconds(window.from));
    to_->setDateTime(FromSeconds(window.to));
  } catch (const std::exception& e) {
    runner_.prompter().Message("Загрузка отчетов", e.what(), core::MessageIcon::kWarning);
  }
}

void ReceptionWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ShowDateWindow();
}

bool ReceptionWindow::ReceiveMail() {
  // Also refuses while another stage, such as an FTP transfer, holds the runner.
  if (running_ || runner_.Busy()) return false;
  std::string address = address_->text().trimmed().toStdString();
  auto form =
      whole_login_->isChecked() ? comms::LoginForm::kWholeAddress : comms::LoginForm::kLocalPart;
  std::string host = server_->text().trimmed().toStdString();
  // No connection comes back when the settings allow no usable connection; the judge is told to
  // choose SSL, and the password is not kept.
  std::optional<comms::ServerConnection> server = comms::ReceivingServer(
      session_.settings, host, comms::LoginFor(address, form), password_->Password());
  if (!server) {
    runner_.prompter().Message("Ошибка", comms::kChooseSslMessage, core::MessageIcon::kError);
    return false;
  }
  password_->Keep(PasswordKey("pop3", address, host));
  comms::MailReceptionOptions options;
  options.server = std::move(*server);
  // The fields show whole minutes; "ПО" takes in the whole of its minute.
  options.window.from = from_->dateTime().toSecsSinceEpoch();
  // Example: "ПО" at 12:30 gives 12:30:00, and adding 59 seconds takes letters up to 12:30:59.
  options.window.to = to_->dateTime().toSecsSinceEpoch() + 59;
  options.folder = PathOf(folder_->text().trimmed());

  // A previous Stop may have left the flag set, so it is cleared before each run.
  cancel_->Clear();
  // The worker lambda captures these shared_ptr copies and the progress pointer by value, not the
  // window. The summary is emptied first so last_summary never shows the previous run's figures.
  auto cancel = cancel_;
  auto summary = summary_;
  *summary = {};
  core::Progress* progress = &runner_.progress();
  running_ = true;
  gauge_->setValue(0);
  bool started = runner_.Start(kMailJob, [=](app::Session& session) {
    *summary = comms::ReceiveMail(options, session.journal, *progress, cancel.get());
  });
  // If the runner refuses the job, running_ is cleared again so progress signals and OnFinished
  // stay ignored.
  if (!started) {
    running_ = false;
    return false;
  }
  receive_->setEnabled(false);
  stop_->setEnabled(true);
  return true;
}

// Mail is cancelled both through its own flag and through the runner, and only while a mail job
// runs; the FTP page is always asked to stop.
void ReceptionWindow::Stop() {
  if (running_) {
    cancel_->Cancel();
    runner_.RequestCancel();
  }
  ftp_->Stop();
}

void ReceptionWindow::OnFinished(const QString& name, const QString& error) {
  // Ignores the ends of other jobs and any end that arrives when no mail job was started here.
  if (!running_ || name != kMailJob) return;
  running_ = false;
  receive_->setEnabled(true);
  stop_->setEnabled(false);
  if (!error.isEmpty()) {
    runner_.prompter().Message("Ошибка", error.toStdString(), core::MessageIcon::kError);
  }
  emit MailFinished();
}

// The FTP page adds its own fields to the same settings before they are written, so one file save
// covers both tabs.
void ReceptionWindow::SaveSettings() {
  settings_.mail_address = address_->text().trimmed().toStdString();
  settings_.mail_save_folder = folder_->text().trimmed().toStdString();
  ftp_->StoreSettings(settings_);
  try {
    core::IniFile ini(core::ResolveNoCase(session_.home(), app::kSettingsFileName));
    settings_.SaveTo(ini);
    ini.Save();
  } catch (const std::exception& e) {
    runner_.prompter().Message("Загрузка отчетов", e.what(), core::MessageIcon::kError);
  }
}

// Transfers are stopped before the settings are saved and the window closes.
void ReceptionWindow::closeEvent(QCloseEvent* event) {
  Stop();
  SaveSettings();
  QWidget::closeEvent(event);
}

}  // namespace quillmar::gui
