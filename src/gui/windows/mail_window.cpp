/*
 * Builds the window that mails results, UBN folders and diplomas to contest participants, and runs
 * the mailing as one job on the shared StageRunner. Open fills the form from saved settings, the
 * user record and the session. Send converts the letter's macros, builds the SMTP connection and
 * hands the worker a copy of the participant table; OnFinished copies that copy back and unlocks
 * the buttons. The running_ flag gates the table buttons, the gauge and the finish handler, and a
 * shared cancel flag lets Stop, closing and destruction end a run.
 */
#include "gui/windows/mail_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/settings.h"
#include "comms/letter.h"
#include "comms/mail_address.h"
#include "comms/mail_settings.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/ini.h"

namespace quillmar::gui {

namespace {
// The runner is shared with other windows, so OnFinished matches its finish signal against this
// name.
constexpr const char* kSendJob = "Отправка писем участникам";
}

MailWindow::MailWindow(app::Session& session, StageRunner& runner, app::SecretStore& store,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), runner_(runner) {
  setWindowTitle("Отправка результатов/UBN/наград участникам соревнований");
  password_ = new PasswordField(store, runner.prompter(), this);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(BuildSenderBox());
  left->addWidget(BuildLetterBox());
  top->addLayout(left, 1);
  top->addWidget(BuildTextBox(), 1);
  layout->addLayout(top);
  layout->addWidget(BuildTableBox(), 1);
  auto* bottom = new QHBoxLayout;
  gauge_ = new QProgressBar(this);
  gauge_->setValue(0);
  bottom->addWidget(gauge_, 1);
  send_ = new QPushButton("ОТПРАВИТЬ", this);
  stop_ = new QPushButton("Стоп", this);
  stop_->setEnabled(false);
  bottom->addWidget(send_);
  bottom->addWidget(stop_);
  layout->addLayout(bottom);
  resize(900, 700);

  connect(send_, &QPushButton::clicked, this, [this] { Send(); });
  connect(stop_, &QPushButton::clicked, this, &MailWindow::Stop);
  connect(&runner_, &StageRunner::Finished, this, &MailWindow::OnFinished);
  // The runner's progress is shared, so the gauge follows it only while this window's run is
  // going.
  connect(&runner_.progress(), &WindowProgress::MaximumChanged, this, [this](qint64 maximum) {
    if (running_) gauge_->setMaximum(static_cast<int>(maximum));
  });
  connect(&runner_.progress(), &WindowProgress::PositionChanged, this, [this](qint64 position) {
    if (running_) gauge_->setValue(static_cast<int>(position));
  });
}

MailWindow::~MailWindow() {
  // A run still going owns its table copy and flag; it only has to be told to stop.
  cancel_->Cancel();
}

QWidget* MailWindow::BuildSenderBox() {
  auto* box = new QGroupBox("Отправитель", this);
  auto* grid = new QGridLayout(box);
  address_ = new QLineEdit(box);
  // The field starts with the same "smtp." prefix that ProposedServer builds on.
  server_ = new QLineEdit("smtp.", box);
  ssl_ = new QLabel("SSL", box);
  ssl_->setStyleSheet("color: green; font-weight: bold");
  whole_login_ = new QCheckBox("Логин - весь адрес", box);
  grid->addWidget(new QLabel("E-mail", box), 0, 0);
  grid->addWidget(address_, 0, 1);
  grid->addWidget(ssl_, 0, 2);
  grid->addWidget(new QLabel("Сервер", box), 1, 0);
  grid->addWidget(server_, 1, 1);
  grid->addWidget(new QLabel("Пароль", box), 2, 0);
  grid->addWidget(password_, 2, 1);
  grid->addWidget(whole_login_, 3, 1);
  // textEdited fires only for the user's typing, not for setText. Each edit replaces the server
  // field with a server proposed from the address.
  connect(address_, &QLineEdit::textEdited, this, [this](const QString& text) {
    server_->setText(QString::fromStdString(comms::ProposedServer("smtp.", text.toStdString())));
  });
  return box;
}

QWidget* MailWindow::BuildLetterBox() {
  auto* box = new QGroupBox("Письмо", this);
  box->setMinimumWidth(420);  // the chosen paths and the subject need the room
  auto* grid = new QGridLayout(box);
  subject_ = new QLineEdit(box);
  grid->setColumnStretch(1, 1);
  grid->addWidget(new QLabel("Тема письма", box), 0, 0);
  grid->addWidget(subject_, 0, 1, 1, 2);

  // The diploma row keeps its middle cell for the extension field.
  auto add_choice = [&](int row, const QString& caption, QLabel*& label, int span = 2) {
    // Each choice takes two grid rows: its caption and button on one row, and the chosen-path
    // label across all three columns of the row below. That is why the choices sit at rows 1, 3
    // and 5.
    auto* choose = new QPushButton("Выбрать", box);
    grid->addWidget(new QLabel(caption, box), row, 0, 1, span);
    grid->addWidget(choose, row, 2);
    // label is a reference to the member pointer, so this call sets results_label_, ubn_label_ or
    // diploma_label_.
    label = ChosenPathLabel(box);
    grid->addWidget(label, row + 1, 0, 1, 3);
    return choose;
  };
  connect(add_choice(1, "Файл результатов (общий)", results_label_), &QPushButton::clicked, this,
          [this] {
            QString file = QFileDialog::getOpenFileName(this, "Файл результатов (общий)");
            if (!file.isEmpty()) SetResultsFile(PathOf(file));
          });
  connect(add_choice(3, "UBN (если есть)", ubn_label_), &QPushButton::clicked, this, [this] {
    if (auto folder = runner_.prompter().ChooseFolder("UBN (если есть)")) SetUbnFolder(*folder);
  });
  QPushButton* diplomas = add_choice(5, "Дипломы (если есть) - *.", diploma_label_, 1);
  diploma_ext_ = new QLineEdit("zip", box);
  // The extension takes at most five characters; Send trims it before use.
  diploma_ext_->setMaxLength(5);
  diploma_ext_->setMaximumWidth(60);
  grid->addWidget(diploma_ext_, 5, 1);
  connect(diplomas, &QPushButton::clicked, this, [this] {
    if (auto folder = runner_.prompter().ChooseFolder("Дипломы (если есть)")) {
      SetDiplomaFolder(*folder);
    }
  });
  return box;
}

QWidget* MailWindow::BuildTextBox() {
  auto* box = new QGroupBox("Текст письма", this);
  auto* layout = new QVBoxLayout(box);
  auto* row = new QHBoxLayout;
  language_ = new QComboBox(box);
  language_->addItems({"Русский", "Английский"});
  charset_ = new QComboBox(box);
  charset_->setToolTip("Кодировка текста письма");
  // Each item shows the charset's display name and carries its value as item data, which Send
  // reads through currentData.
  for (const comms::Charset& c : comms::Charsets()) charset_->addItem(c.display, c.value);
  // The last listed charset is the default.
  charset_->setCurrentIndex(charset_->count() - 1);
  row->addWidget(new QLabel("Вариант:", box));
  row->addWidget(language_);
  row->addWidget(charset_, 1);
  layout->addLayout(row);

  auto* macros = new QHBoxLayout;
  const std::pair<const char*, const char*> macro_list[] = {{"<CALL>", "Ваш позывной"},
                                                            {"<Contest>", "Название соревнований"},
                                                            {"<Name>", "Фамилия И О"}};
  for (const auto& [macro, hint] : macro_list) {
    auto* button = new QPushButton(macro, box);
    button->setToolTip(hint);
    QString text = macro;
    // Each button inserts its macro at the cursor; ConvertText later replaces the macros with the
    // user's call, the contest title and the user's name.
    connect(button, &QPushButton::clicked, this, [this, text] { InsertMacro(text); });
    macros->addWidget(button);
  }
  layout->addLayout(macros);
  text_ = new QPlainTextEdit(box);
  layout->addWidget(text_, 1);

  auto* tools = new QHBoxLayout;
  auto* open = new QPushButton("Открыть текст письма", box);
  auto* save = new QPushButton("Сохранить текст письма (макросы)", box);
  auto* convert = new QPushButton("Преобразовать в текст письма", box);
  tools->addWidget(open);
  tools->addWidget(save);
  tools->addWidget(convert);
  layout->addLayout(tools);

  // activated fires only on the user's choice, so Open's setCurrentIndex does not reload the text;
  // Open calls LoadText itself.
  connect(language_, &QComboBox::activated, this,
          [this] { LoadText(comms::DefaultTextUse::kLanguageChange); });
  connect(open, &QPushButton::clicked, this, [this] {
    QString file = QFileDialog::getOpenFileName(this, "Открыть текст письма");
    if (file.isEmpty()) return;
    try {
      // On a read failure the current text is kept and the error is shown.
      text_->setPlainText(QString::fromStdString(core::ReadTextFile(PathOf(file))));
    } catch (const std::exception& e) {
      runner_.prompter().Message("Открыть текст письма", e.what(), core::MessageIcon::kError);
    }
  });
  connect(save, &QPushButton::clicked, this, [this] {
    try {
      // The combo index is cast straight to LetterLanguage here and in Send, LoadText and
      // SaveSettings, so the items' order must follow that enum's order.
      comms::SaveLetterTemplate(session_.home(),
                                static_cast<comms::LetterLanguage>(language_->currentIndex()),
                                text_->toPlainText().toStdString());
    } catch (const std::exception& e) {
      runner_.prompter().Message("Сохранить текст письма", e.what(), core::MessageIcon::kError);
    }
  });
  connect(convert, &QPushButton::clicked, this, &MailWindow::ConvertText);
  return box;
}

QWidget* MailWindow::BuildTableBox() {
  auto* box = new QGroupBox("Таблица участников и база E-MAIL (из отчетов)", this);
  auto* layout = new QVBoxLayout(box);
  model_ = new MailTableModel(this);
  // The model reads table_ through a pointer, so the table is replaced by assignment in place
  // rather than by a new object.
  model_->SetTable(&table_);
  view_ = new QTableView(box);
  view_->setModel(model_);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->setColumnWidth(0, 180);
  view_->setColumnWidth(1, 220);
  layout->addWidget(new QLabel("Выбор позывных для отправки писем:", box));
  layout->addWidget(view_, 1);
  auto* row = new QHBoxLayout;
  count_ = new QLabel(box);
  selected_ = new QLabel(box);
  auto* refresh = new QPushButton("Обновить таблицу", box);
  auto* all = new QPushButton("Выбрать все", box);
  auto* none = new QPushButton("Снять все", box);
  row->addWidget(count_);
  row->addWidget(selected_);
  row->addStretch(1);
  row->addWidget(refresh);
  row->addWidget(all);
  row->addWidget(none);
  layout->addLayout(row);
  connect(refresh, &QPushButton::clicked, this, &MailWindow::RefreshTable);
  connect(all, &QPushButton::clicked, this, [this] {
    // Ticks are locked during a run because OnFinished copies the worker's table over table_ and
    // would discard them.
    if (running_) return;
    table_.TickAll(true);
    model_->Refresh();
    UpdateCounts();
  });
  connect(none, &QPushButton::clicked, this, [this] {
    if (running_) return;
    table_.TickAll(false);
    model_->Refresh();
    UpdateCounts();
  });
  // Ticking rows in the view updates the two counts.
  connect(model_, &MailTableModel::TicksChanged, this, &MailWindow::UpdateCounts);
  UpdateCounts();
  return box;
}

std::string MailWindow::ContestTitle() const {
  // Empty when no contest is open, and the same holds for ContestCbr.
  return session_.HasContest() ? session_.contest->config.Text(contest::ConfKey::kContest_name)
                               : std::string();
}

std::string MailWindow::ContestCbr() const {
  return session_.HasContest() ? session_.contest->config.Text(contest::ConfKey::kContest_name_cbr)
                               : std::string();
}

void MailWindow::Open() {
  try {
    user_ = app::UserInfo::Load(session_.home());
  } catch (const std::exception&) {
    user_ = {};  // no user record yet: the macros stay empty
  }
  // A missing or unreadable settings file leaves the defaults in saved.
  comms::SendMailSettings saved;
  try {
    core::IniFile ini(core::ResolveNoCase(session_.home(), app::kSettingsFileName));
    saved = comms::SendMailSettings::LoadFrom(ini);
  } catch (const std::exception&) {
  }
  address_->setText(QString::fromStdString(saved.sender_address));
  language_->setCurrentIndex(static_cast<int>(saved.language));
  // Runs after user_ is loaded, because the default text uses the user's name and call.
  LoadText(comms::DefaultTextUse::kOpening);
  results_label_->clear();
  ubn_label_->clear();
  diploma_label_->clear();
  results_file_.clear();
  ubn_folder_.clear();
  diploma_folder_.clear();
  gauge_->setValue(0);
  ssl_->setVisible(session_.settings.smtp_ssl);
  subject_->setText(QString::fromStdString(comms::LetterSubject(ContestCbr())));
  // Replaces the macros in the default text just loaded.
  ConvertText();
  server_->setText(QString::fromStdString(comms::ProposedServer("smtp.", saved.sender_address)));
  // The password key reads the address and server fields, so it must come after both are set.
  password_->Recall(PasswordKeyNow());
  RefreshTable();
}

void MailWindow::LoadText(comms::DefaultTextUse use) {
  text_->setPlainText(QString::fromStdString(comms::InitialLetterText(
      session_.home(), static_cast<comms::LetterLanguage>(language_->currentIndex()),
      ContestTitle(), user_.name, user_.call, use)));
}

void MailWindow::ConvertText() {
  text_->setPlainText(QString::fromStdString(comms::ConvertMacros(
      text_->toPlainText().toStdString(), user_.call, ContestTitle(), user_.name)));
}

void MailWindow::InsertMacro(const QString& macro) {
  text_->insertPlainText(macro);
  text_->setFocus();
}

void MailWindow::RefreshTable() {
  // Rebuilding is refused during a run, since OnFinished overwrites table_ with the worker's copy
  // anyway.
  if (running_) return;
  table_ = comms::MailTable::FromSession(session_);
  model_->Refresh();
  UpdateCounts();
}

void MailWindow::UpdateCounts() {
  // The counts come from the window's table, which stays as it was before the run until the run
  // ends.
  count_->setText(QString("Количество: %1").arg(table_.Count()));
  selected_->setText(QString("Выбрано: %1").arg(table_.Selected()));
}

void MailWindow::SetResultsFile(const std::filesystem::path& file) {
  results_file_ = file;
  ShowChosenPath(results_label_, file);
}

void MailWindow::SetUbnFolder(const std::filesystem::path& folder) {
  ubn_folder_ = folder;
  ShowChosenPath(ubn_label_, folder);
}

void MailWindow::SetDiplomaFolder(const std::filesystem::path& folder) {
  diploma_folder_ = folder;
  ShowChosenPath(diploma_label_, folder);
}

std::string MailWindow::PasswordKeyNow() const {
  // The key pairs the address with the server field, so the same address on another server keeps a
  // separate password.
  return PasswordKey("smtp", address_->text().trimmed().toStdString(),
                     server_->text().trimmed().toStdString());
}

bool MailWindow::Send() {
  if (running_ || runner_.Busy()) return false;
  // Macros are replaced before sending, so the letter carries the user's call, the contest title
  // and the name rather than the macro tags.
  ConvertText();
  std::string address = address_->text().trimmed().toStdString();
  auto form =
      whole_login_->isChecked() ? comms::LoginForm::kWholeAddress : comms::LoginForm::kLocalPart;
  // SendingServer may return nullopt; the window then shows kChooseSslMessage and starts nothing.
  std::optional<comms::ServerConnection> server =
      comms::SendingServer(session_.settings, server_->text().trimmed().toStdString(),
                           comms::LoginFor(address, form), password_->Password());
  if (!server) {
    runner_.prompter().Message("Ошибка отправки результатов", comms::kChooseSslMessage,
                               core::MessageIcon::kError);
    return false;
  }
  // The password is kept only once a connection could be built from it.
  password_->Keep(PasswordKeyNow());

  comms::MailingOptions options;
  options.server = std::move(*server);
  options.from = address;
  options.subject = subject_->text().toStdString();
  options.text = text_->toPlainText().toStdString();
  options.language = static_cast<comms::LetterLanguage>(language_->currentIndex());
  options.charset = charset_->currentData().toString().toStdString();
  options.results_file = results_file_;
  options.ubn_folder = ubn_folder_;
  options.diploma_folder = diploma_folder_;
  options.diploma_extension = diploma_ext_->text().trimmed().toStdString();
  // The pause between letters comes from the session settings, in whole seconds.
  options.pause = std::chrono::seconds(session_.settings.send_pause_seconds);

  // The worker sends from its own copy; the window shows the table as it was until the
  // run ends, so the view never reads a row the worker is writing.
  work_ = std::make_shared<comms::MailTable>(table_);
  // running_ and work_ are set before Start and rolled back below if the runner refuses the job.
  cancel_->Clear();
  running_ = true;
  gauge_->setValue(0);
  auto work = work_;
  std::shared_ptr<comms::CancelFlag> cancel = cancel_;
  core::Prompter* prompter = &runner_.prompter();
  core::Progress* progress = &runner_.progress();
  bool started =
      runner_.Start(kSendJob, [work, options, cancel, prompter, progress](app::Session& session) {
        comms::SendLetters(*work, options, session.journal, *progress, *prompter, cancel.get());
      });
  if (!started) {
    running_ = false;
    work_.reset();
    return false;
  }
  send_->setEnabled(false);
  stop_->setEnabled(true);
  return true;
}

void MailWindow::Stop() {
  if (!running_) return;
  cancel_->Cancel();
  runner_.RequestCancel();
}

void MailWindow::OnFinished(const QString& name, const QString& error) {
  // A finish that arrives while no run is going, or that belongs to another job, is ignored.
  if (!running_ || name != kSendJob) return;
  running_ = false;
  // Whatever the worker changed in its copy becomes the window's table; the view and counts are
  // then refreshed from it.
  if (work_) table_ = *work_;
  work_.reset();
  model_->Refresh();
  UpdateCounts();
  send_->setEnabled(true);
  stop_->setEnabled(false);
  if (!error.isEmpty()) {
    runner_.prompter().Message("Ошибка отправки результатов", error.toStdString(),
                               core::MessageIcon::kError);
  }
  // Emitted whether the run ended normally, was stopped or failed.
  emit SendFinished();
}

void MailWindow::SaveSettings() {
  // Opens the existing settings file, writes only the sender address and language into it and
  // saves it, so other keys stay. Failures are shown in a message, not thrown.
  try {
    core::IniFile ini(core::ResolveNoCase(session_.home(), app::kSettingsFileName));
    comms::SendMailSettings{address_->text().trimmed().toStdString(),
                            static_cast<comms::LetterLanguage>(language_->currentIndex())}
        .SaveTo(ini);
    ini.Save();
  } catch (const std::exception& e) {
    runner_.prompter().Message("Отправка писем участникам", e.what(), core::MessageIcon::kError);
  }
}

void MailWindow::closeEvent(QCloseEvent* event) {
  // Stopping first cancels a running send, and the settings are saved on every close.
  Stop();
  SaveSettings();
  QWidget::closeEvent(event);
}

}  // namespace quillmar::gui
