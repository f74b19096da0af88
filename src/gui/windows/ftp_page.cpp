/*
 * Builds the FTP tab of the reception window and runs its three server jobs: listing or entering
 * folders, downloading one file, and receiving the whole current folder. Each job is a closure
 * handed to the shared StageRunner through StartJob, which records the job's name in job_ and
 * locks the buttons. OnFinished, connected to the runner, matches that name, refreshes the list
 * from the FtpReception and reports any error. The reception, cancel flag, summary and error
 * string sit behind shared pointers, so the worker closures hold their own references to them.
 * When the worker meets a file that already exists, a dialog on the window thread answers it.
 */
#include "gui/windows/ftp_page.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

#include "comms/fetch_save.h"
#include "comms/mail_connection.h"

namespace quillmar::gui {

namespace {
// The job names double as the keys that OnFinished and the progress handlers match against job_,
// so each must stay distinct.
constexpr const char* kListJob = "FTP: список файлов";
constexpr const char* kDownloadJob = "FTP: скачивание файла";
constexpr const char* kReceiveJob = "Прием отчётов с сервера FTP";
}  // namespace

FtpPage::FtpPage(app::Session& session, StageRunner& runner, app::SecretStore& store,
                 QWidget* parent)
    : QWidget(parent), session_(session), runner_(runner) {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  host_ = new QLineEdit(this);
  login_ = new QLineEdit(this);
  password_ = new PasswordField(store, runner.prompter(), this);
  tls_ = new QCheckBox("Защищённое соединение (TLS)", this);
  tls_->setChecked(true);
  connect_ = new QPushButton("Подключиться и получить список файлов", this);
  grid->addWidget(new QLabel("Адрес/IP", this), 0, 0);
  grid->addWidget(host_, 0, 1);
  grid->addWidget(tls_, 0, 2);
  grid->addWidget(new QLabel("Логин", this), 1, 0);
  grid->addWidget(login_, 1, 1);
  grid->addWidget(new QLabel("Пароль", this), 2, 0);
  grid->addWidget(password_, 2, 1);
  grid->addWidget(connect_, 2, 2);
  layout->addLayout(grid);

  layout->addWidget(new QLabel("Файлы на сервере", this));
  model_ = new FtpListModel(this);
  view_ = new QTableView(this);
  view_->setModel(model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->horizontalHeader()->setStretchLastSection(true);
  // Columns 0 and 3 get fixed widths, while the last column stretches to fill the view.
  view_->setColumnWidth(0, 220);
  view_->setColumnWidth(3, 130);
  layout->addWidget(view_, 1);
  auto* folder_row = new QHBoxLayout;
  // Starts at the root and is read-only. Only OnFinished writes it, from the reception's current
  // folder, and ConnectAndList reads it back as the folder to reopen.
  server_folder_ = new QLineEdit("/", this);
  server_folder_->setReadOnly(true);
  only_new_ = new QCheckBox("Сохранить только новые отчеты", this);
  only_new_->setChecked(true);
  folder_row->addWidget(server_folder_, 1);
  folder_row->addWidget(only_new_);
  layout->addLayout(folder_row);

  auto* save_row = new QHBoxLayout;
  folder_ = new QLineEdit(this);
  auto* choose = new QPushButton("Выбрать", this);
  save_row->addWidget(new QLabel("Сохранить отчеты в папку", this));
  save_row->addWidget(folder_, 1);
  save_row->addWidget(choose);
  layout->addLayout(save_row);
  auto* run_row = new QHBoxLayout;
  gauge_ = new QProgressBar(this);
  gauge_->setValue(0);
  receive_ = new QPushButton("ЗАГРУЗИТЬ", this);
  stop_ = new QPushButton("Стоп", this);
  stop_->setEnabled(false);
  run_row->addWidget(gauge_, 1);
  run_row->addWidget(receive_);
  run_row->addWidget(stop_);
  layout->addLayout(run_row);

  connect(connect_, &QPushButton::clicked, this, [this] { ConnectAndList(); });
  connect(receive_, &QPushButton::clicked, this, [this] { Receive(); });
  connect(stop_, &QPushButton::clicked, this, &FtpPage::Stop);
  connect(view_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { Activate(index.row()); });
  connect(choose, &QPushButton::clicked, this, [this] {
    if (auto folder = runner_.prompter().ChooseFolder("Сохранить отчеты в папку")) {
      folder_->setText(QString::fromStdString(folder->string()));
    }
  });
  // The runner is shared, so OnFinished filters its finish signal by job name.
  connect(&runner_, &StageRunner::Finished, this, &FtpPage::OnFinished);
  connect(&runner_.progress(), &WindowProgress::MaximumChanged, this, [this](qint64 maximum) {
    // Only the whole-folder reception moves the gauge; listings and single downloads leave it as
    // it is.
    if (job_ == kReceiveJob) gauge_->setMaximum(static_cast<int>(maximum));
  });
  connect(&runner_.progress(), &WindowProgress::PositionChanged, this, [this](qint64 position) {
    if (job_ == kReceiveJob) gauge_->setValue(static_cast<int>(position));
  });
}

void FtpPage::LoadSettings(const comms::ReceptionSettings& settings) {
  host_->setText(QString::fromStdString(settings.ftp_host));
  login_->setText(QString::fromStdString(settings.ftp_login));
  folder_->setText(QString::fromStdString(settings.ftp_save_folder));
  server_folder_->setText(QString::fromStdString(settings.ftp_server_folder));
  // The password is recalled under the same ("ftp", login, host) key that ConnectAndList and
  // Receive keep it under, so a saved host and login bring back their password.
  password_->Recall(PasswordKey("ftp", settings.ftp_login, settings.ftp_host));
}

void FtpPage::StoreSettings(comms::ReceptionSettings& settings) const {
  // Host, login and save folder are trimmed; the server folder is stored exactly as shown.
  settings.ftp_host = host_->text().trimmed().toStdString();
  settings.ftp_login = login_->text().trimmed().toStdString();
  settings.ftp_save_folder = folder_->text().trimmed().toStdString();
  settings.ftp_server_folder = server_folder_->text().toStdString();
}

// Builds connection parameters from the form. On a parse error it shows the message and returns
// nullopt, so callers start nothing.
std::optional<comms::ServerConnection> FtpPage::Connection() {
  comms::ServerConnection server;
  try {
    comms::ParseHostPort(host_->text().trimmed().toStdString(), server.host, server.port);
  } catch (const std::invalid_argument& e) {
    runner_.prompter().Message("Ошибка", std::string("Ошибка подключения: ") + e.what(),
                               core::MessageIcon::kError);
    return std::nullopt;
  }
  // Security is chosen before any default port is filled in. Unchecked TLS gives no security, port
  // 990 gives implicit TLS, and any other port, including 0, gives STARTTLS. So "host:990" with
  // TLS checked means implicit TLS, while a bare "host" means STARTTLS on the default port.
  server.security = !tls_->isChecked()   ? comms::Security::kNone
                    : server.port == 990 ? comms::Security::kImplicitTls
                                         : comms::Security::kStartTls;
  // A port of 0 left by parsing is replaced by the FTP default for the security just chosen.
  if (server.port == 0) server.port = comms::DefaultPort(comms::Protocol::kFtp, server.security);
  server.login = login_->text().trimmed().toStdString();
  server.password = password_->Password();
  return server;
}

bool FtpPage::StartJob(const QString& name, std::function<void(app::Session&)> job) {
  // Refuses while this tab or any other runner job is busy. If Start later refuses, job_ stays
  // empty and the buttons are left untouched.
  if (Running() || runner_.Busy()) return false;
  // Resets a flag that an earlier Stop may have set before the new job starts.
  cancel_->Clear();
  // The page tells its own errors with their captions; the main window sees a job that ended.
  auto error = job_error_;
  error->clear();
  // Exceptions derived from std::exception land in the shared error string, which OnFinished
  // prefers over the runner's own error; the closure holds its own reference to that string.
  auto guarded = [job = std::move(job), error](app::Session& session) {
    try {
      job(session);
    } catch (const std::exception& e) {
      *error = e.what();
    }
  };
  if (!runner_.Start(name, std::move(guarded))) return false;
  // job_ is set only after the runner accepted the job, and Running() reads it.
  job_ = name;
  connect_->setEnabled(false);
  receive_->setEnabled(false);
  stop_->setEnabled(true);
  return true;
}

bool FtpPage::ConnectAndList() {
  std::optional<comms::ServerConnection> server = Connection();
  if (!server) return false;
  // Unlike Receive, this always replaces the reception with a fresh one. The key uses the trimmed
  // host field, the same text StoreSettings saves, so LoadSettings can recall the password later.
  password_->Keep(PasswordKey("ftp", server->login, host_->text().trimmed().toStdString()));
  // The key is read from server before the next line moves it into the reception.
  reception_key_ = server->login + "@" + server->host + ":" + std::to_string(server->port);
  auto reception = std::make_shared<comms::FtpReception>(std::move(*server));
  reception_ = reception;
  // The start folder is copied on the window thread because the closure runs on the worker.
  std::string start = server_folder_->text().toStdString();
  core::Prompter* prompter = &runner_.prompter();
  return StartJob(kListJob, [reception, start, prompter](app::Session&) {
    // The folder of the last visit first; a folder gone since falls back to the root.
    if (start.empty() || start == "/") {
      reception->Connect(*prompter);
      return;
    }
    try {
      // Only ConnectionError falls back to Connect. Any other exception reaches the guarded
      // closure in StartJob as the job's error.
      reception->ListFolder(start);
    } catch (const comms::ConnectionError&) {
      reception->Connect(*prompter);
    }
  });
}

// Returns the callback the worker calls for a download target that already exists. It must be
// called from a worker thread, because a BlockingQueuedConnection call made on the window thread
// itself never returns.
comms::ExistingFileQuestion FtpPage::Question() {
  QPointer<FtpPage> page(this);
  return [page](const std::filesystem::path&) {
    comms::ExistingFile answer = comms::ExistingFile::kCancel;
    // The QPointer becomes null once the page is destroyed, and the answer is then to cancel.
    if (!page) return answer;
    // Asked on the window thread while the worker waits for the answer.
    QMetaObject::invokeMethod(
        page,
        [page, &answer] {
          auto button = QMessageBox::question(
              page, "Подтверждение", comms::kExistsQuestion,
              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
          // Yes overwrites, No resumes, and Cancel or a closed dialog cancels. answer is captured
          // by reference, which holds because the worker stays blocked until this lambda has run.
          answer = button == QMessageBox::Yes  ? comms::ExistingFile::kOverwrite
                   : button == QMessageBox::No ? comms::ExistingFile::kResume
                                               : comms::ExistingFile::kCancel;
        },
        Qt::BlockingQueuedConnection);
    return answer;
  };
}

void FtpPage::Activate(int row) {
  // A row outside the model, or a double click before any connection, does nothing.
  if (!reception_ || row < 0 || row >= model_->rowCount()) return;
  // The entry is copied so the worker never reads the model.
  comms::FtpEntry entry = model_->entries()[static_cast<std::size_t>(row)];
  auto reception = reception_;
  // ".." is entered like a folder whatever kind the server lists it as.
  if (entry.kind == comms::FtpEntryKind::kDirectory || entry.name == "..") {
    StartJob(kListJob, [reception, name = entry.name](app::Session&) { reception->Enter(name); });
    return;
  }
  QString proposed = QString::fromStdString(
      (PathOf(folder_->text()) / comms::ReceivedFileName(entry.name)).string());
  // The dialog's own overwrite prompt is turned off because the callback from Question() asks
  // about an existing file during the download, with the extra choice to resume.
  QString target = QFileDialog::getSaveFileName(this, "Сохранить файл", proposed, {}, nullptr,
                                                QFileDialog::DontConfirmOverwrite);
  // An empty path means the dialog was cancelled.
  if (target.isEmpty()) return;
  StartJob(kDownloadJob, [reception, entry, path = PathOf(target), question = Question()](
                             app::Session&) { reception->DownloadFile(entry, path, question); });
}

bool FtpPage::Receive() {
  // Checked before Connection(), so a busy runner shows no parse error.
  if (Running() || runner_.Busy()) return false;
  std::optional<comms::ServerConnection> server = Connection();
  if (!server) return false;
  // The key holds login, host and port but not the password or the TLS choice, so changing only
  // those reuses the existing reception. For example, "user@host:21" twice keeps the same object
  // and its folder.
  std::string key = server->login + "@" + server->host + ":" + std::to_string(server->port);
  if (!reception_ || key != reception_key_) {
    password_->Keep(PasswordKey("ftp", server->login, host_->text().trimmed().toStdString()));
    reception_key_ = key;
    reception_ = std::make_shared<comms::FtpReception>(std::move(*server));
  }
  auto reception = reception_;
  auto cancel = cancel_;
  auto summary = summary_;
  *summary = {};
  std::filesystem::path folder = PathOf(folder_->text().trimmed());
  bool only_new = only_new_->isChecked();
  // Prompter and progress belong to the runner; the closure below copies these locals and shared
  // pointers by value.
  core::Prompter* prompter = &runner_.prompter();
  core::Progress* progress = &runner_.progress();
  gauge_->setValue(0);
  return StartJob(kReceiveJob, [=, question = Question()](app::Session& session) {
    *summary = reception->ReceiveAll(folder, only_new, question, session.journal, *progress,
                                     *prompter, cancel.get());
  });
}

void FtpPage::Stop() {
  // Sets the page's flag, which is handed to ReceiveAll, and asks the runner to cancel as well.
  if (!Running()) return;
  cancel_->Cancel();
  runner_.RequestCancel();
}

void FtpPage::OnFinished(const QString& name, const QString& runner_error) {
  // Ignores the finish of any job this page did not start.
  if (job_.isEmpty() || name != job_) return;
  // The error caught by the guarded closure wins over the runner's error.
  QString error = job_error_->empty() ? runner_error : QString::fromStdString(*job_error_);
  job_.clear();
  connect_->setEnabled(true);
  receive_->setEnabled(true);
  stop_->setEnabled(false);
  // The list and folder field are refreshed even after an error, so they show wherever the
  // reception ended up.
  if (reception_) {
    model_->SetEntries(reception_->entries());
    server_folder_->setText(QString::fromStdString(reception_->current_folder()));
  }
  if (!error.isEmpty()) {
    // The prefix follows the job: a listing and a download each get their own, and the
    // whole-folder reception takes the connection prefix.
    QString prefix = name == kListJob ? "Ошибка получения списка файлов: "
                     : name == kDownloadJob ? "Ошибка скачивания файла: "
                                            : "Ошибка подключения: ";
    runner_.prompter().Message("Ошибка", (prefix + error).toStdString(), core::MessageIcon::kError);
  }
  // Emitted after every job of this page, whether it succeeded, was stopped or failed.
  emit JobFinished();
}

}  // namespace quillmar::gui
