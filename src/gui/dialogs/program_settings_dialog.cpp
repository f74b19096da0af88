/*
 * A modal dialog that edits the program settings on three tabs; the last tab only shows the
 * built-in band plan. Load moves a stored password to the secret store, reads the settings file
 * into loaded_, fills the controls, and reads the CallBook password from the store. Fill writes a
 * record into the controls with filling_ raised, so the change handlers ignore those changes.
 * Taken builds a record from loaded_ plus the control values. SaveAndClose checks, stores the
 * password, writes the file and hands the record to the optional apply callback; reject reloads
 * the file, so the next opening shows what is stored.
 */
#include "gui/dialogs/program_settings_dialog.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/band_plan.h"
#include "app/settings_check.h"
#include "gui/models/table_model.h"
#include "gui/models/table_view.h"

namespace quillmar::gui {

namespace {

constexpr const char* kTitle = "Настройки программы";

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Every spin box made here gets its range and is limited to 90 pixels wide.
QSpinBox* Spin(int low, int high, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(low, high);
  spin->setMaximumWidth(90);
  return spin;
}

// The position of each name is the index cast to and from app::SslVersion in Fill and Taken, so
// the order fixes the stored value.
QStringList SslMethods() { return {"sslvSSLv2", "sslvSSLv23", "sslvSSLv3", "sslvTLSv1"}; }

}  // namespace

ProgramSettingsDialog::ProgramSettingsDialog(std::filesystem::path home, app::SecretStore& store,
                                             core::Prompter& prompter, QWidget* parent)
    : QDialog(parent), home_(std::move(home)), store_(store), prompter_(prompter) {
  setWindowTitle(kTitle);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->addTab(BuildGeneralTab(), "Основные");
  tabs_->addTab(BuildToolsTab(), "Инструменты");
  tabs_->addTab(BuildBandsTab(), "Диапазоны (границы)");
  layout->addWidget(tabs_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  save_ = new QPushButton("СОХРАНИТЬ И ЗАКРЫТЬ", this);
  save_->setDefault(true);
  buttons->addWidget(save_);
  layout->addLayout(buttons);
  connect(save_, &QPushButton::clicked, this, [this] { SaveAndClose(); });

  // The record's own setters decide what a switch drags along; the controls only show it.
  connect(ubn_output_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Fill changes this combo too; without the guard, refilling would call the handler again from
    // inside Fill.
    if (filling_) return;
    // The current controls are turned into a record, the setter applies the switch and whatever it
    // changes with it, and Fill shows the result. Nothing is written until save.
    app::ProgramSettings s = Taken();
    s.SetUbnContent(static_cast<app::UbnContent>(index));
    Fill(s);
  });
  connect(send_ssl_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    app::ProgramSettings s = Taken();
    s.SetSmtpSsl(on);
    Fill(s);
  });
  connect(rec_ssl_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    app::ProgramSettings s = Taken();
    s.SetPop3Ssl(on);
    Fill(s);
  });
  Load();
}

QWidget* ProgramSettingsDialog::BuildGeneralTab() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);

  auto* ubn = new QGroupBox("UBN файлы (ошибки)", page);
  auto* ubn_form = new QFormLayout(ubn);
  ubn_output_ = new QComboBox(ubn);
  // The item order is the app::UbnContent value, cast directly in the handler, Fill and Taken.
  ubn_output_->addItems({"Только ошибки", "Все QSO"});
  ubn_language_ = new QComboBox(ubn);
  ubn_language_->addItems({"Английский", "Русский"});
  qrb_ = new QCheckBox("Вставлять QRB при наличии QTH Loc", ubn);
  ubn_form->addRow("Вывод (кроме SWL)", ubn_output_);
  ubn_form->addRow("Язык описаний", ubn_language_);
  ubn_form->addRow(qrb_);
  grid->addWidget(ubn, 0, 0);

  auto* filter = new QGroupBox("Фильтр QSO", page);
  auto* filter_layout = new QVBoxLayout(filter);
  filter_layout->addWidget(new QLabel("Только для вхождения в одну подгруппу:", filter));
  filter_messages_ = new QCheckBox("Показывать сообщения фильтра", filter);
  filter_layout->addWidget(filter_messages_);
  filter_layout->addStretch(1);
  grid->addWidget(filter, 0, 1);

  auto* opening = new QGroupBox("Отчеты", page);
  auto* opening_layout = new QVBoxLayout(opening);
  opening_layout->addWidget(
      new QLabel("Метод открытия отчетов (распределение по подгруппам)", opening));
  open_method_ = new QComboBox(opening);
  open_method_->addItems({"Общая папка (ручное распределение, чтение из отчетов)",
                          "Из подпапок (имена папок - подгруппа) [вид - дерево]"});
  opening_layout->addWidget(open_method_);
  opening_layout->addWidget(new QLabel(
      "Вхождение участников в подгруппы (только для метода - \"Общая папка\")", opening));
  entry_ = new QComboBox(opening);
  // The index is cast to and from app::SubgroupEntry, so the item order is the stored value.
  entry_->addItems({"Только в 1 подгруппу", "В несколько"});
  opening_layout->addWidget(entry_);
  grid->addWidget(opening, 1, 0, 1, 2);

  auto* other = new QGroupBox("Другие", page);
  auto* other_layout = new QVBoxLayout(other);
  last_contest_ = new QCheckBox("Сохранение послед. выбранного соревнования", other);
  manual_ = new QCheckBox("Ручное судейство", other);
  other_layout->addWidget(last_contest_);
  other_layout->addWidget(manual_);
  other_layout->addStretch(1);
  grid->addWidget(other, 2, 0);

  auto* extra = new QGroupBox("Вывод дополнительной информации", page);
  auto* extra_layout = new QVBoxLayout(extra);
  qrb_max_ = new QCheckBox("Самое большое QRB (расстояние) у корреспондентов", extra);
  double_reports_ = new QCheckBox("Проверка наличия дубль-отчетов", extra);
  extra_layout->addWidget(qrb_max_);
  extra_layout->addWidget(double_reports_);
  grid->addWidget(extra, 2, 1);

  auto* types = new QGroupBox("Типы открываемых отчетов (переименовать в *.cbr)", page);
  auto* types_layout = new QHBoxLayout(types);
  rename_ = new QCheckBox("Вкл. след. расширения:", types);
  types_layout->addWidget(rename_);
  // An extension is a plain name: no dot, no folder separator.
  auto* plain = new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9_-]{0,8}"), this);
  // The number of fields follows the size of extensions_, and the same index is used into
  // report_extensions in Fill and Taken.
  for (std::size_t k = 0; k < extensions_.size(); ++k) {
    extensions_[k] = new QLineEdit(types);
    extensions_[k]->setValidator(plain);
    extensions_[k]->setMaximumWidth(60);
    extensions_[k]->setAccessibleName(QString("Расширение %1").arg(k + 1));
    types_layout->addWidget(extensions_[k]);
  }
  types_layout->addStretch(1);
  grid->addWidget(types, 3, 0, 1, 2);

  auto* edi = new QGroupBox("EDI", page);
  auto* edi_layout = new QGridLayout(edi);
  auto_edi_ = new QCheckBox("Автоматически конвертировать отчеты EDI в CBR (Cabrillo/ЕРМАК)", edi);
  mask_on_ = new QCheckBox("Выбирать последние загруженные отчеты по маске", edi);
  mask_ = new QLineEdit(edi);
  // The mask takes the same characters as an extension, up to 40 of them.
  mask_->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9_-]{0,40}"), this));
  edi_layout->addWidget(auto_edi_, 0, 0, 1, 2);
  edi_layout->addWidget(mask_on_, 1, 0);
  edi_layout->addWidget(mask_, 1, 1);
  grid->addWidget(edi, 4, 0, 1, 2);

  auto* missing = new QGroupBox("Отсутствующие отчеты", page);
  auto* missing_layout = new QHBoxLayout(missing);
  // Counts from 0 to 20 are accepted; the record's value is shown as it is.
  threshold_ = Spin(0, 20, missing);
  missing_layout->addWidget(new QLabel("Сохранять позывной, если он встречается в отчетах более", missing));
  missing_layout->addWidget(threshold_);
  missing_layout->addWidget(new QLabel("раз", missing));
  missing_layout->addStretch(1);
  grid->addWidget(missing, 5, 0, 1, 2);
  // The empty stretch row below the groups keeps them at the top of the tab.
  grid->setRowStretch(6, 1);
  return page;
}

QWidget* ProgramSettingsDialog::BuildToolsTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);

  auto* mail = new QGroupBox("Соединение с почтой", page);
  auto* mail_grid = new QGridLayout(mail);
  auto* smtp = new QGroupBox("SMTP (отправка)", mail);
  auto* smtp_form = new QFormLayout(smtp);
  send_ssl_ = new QCheckBox("Использовать SSL", smtp);
  send_method_ = new QComboBox(smtp);
  send_method_->addItems(SslMethods());
  // The port is limited to the valid TCP range, 1 to 65535.
  send_port_ = Spin(1, 65535, smtp);
  auto* pause = new QHBoxLayout;
  // The send timeout can be set from 15 to 120 seconds.
  send_time_ = Spin(15, 120, smtp);
  pause->addWidget(send_time_);
  pause->addWidget(new QLabel("сек.", smtp));
  pause->addStretch(1);
  smtp_form->addRow(send_ssl_);
  smtp_form->addRow("Метод", send_method_);
  smtp_form->addRow("Порт", send_port_);
  smtp_form->addRow("Таймаут отправки:", pause);
  auto* pop = new QGroupBox("POP3 (приём)", mail);
  auto* pop_form = new QFormLayout(pop);
  rec_ssl_ = new QCheckBox("Использовать SSL", pop);
  rec_method_ = new QComboBox(pop);
  rec_method_->addItems(SslMethods());
  rec_port_ = Spin(1, 65535, pop);
  pop_form->addRow(rec_ssl_);
  pop_form->addRow("Метод", rec_method_);
  pop_form->addRow("Порт", rec_port_);
  mail_grid->addWidget(smtp, 0, 0);
  mail_grid->addWidget(pop, 0, 1);
  mail_grid->setColumnStretch(0, 1);
  mail_grid->setColumnStretch(1, 1);
  auto* mail_note = new QLabel(
      "Пароли почтовых ящиков хранятся в связке ключей системы; их вводят в окнах отправки и "
      "загрузки писем.",
      mail);
  mail_note->setWordWrap(true);
  mail_grid->addWidget(mail_note, 1, 0, 1, 2);
  layout->addWidget(mail);

  auto* book = new QGroupBox("CallBook (онлайн)", page);
  auto* book_form = new QFormLayout(book);
  login_ = new QLineEdit(book);
  password_ = new QLineEdit(book);
  password_->setEchoMode(QLineEdit::Password);
  password_->setStyleSheet("lineedit-password-character: 42");  // "*", as judges know it
  password_->setMaxLength(255);
  // The password field is filled from the secret store in Load, never from the record. Taken does
  // not read it.
  password_->setToolTip("Хранится в связке ключей системы, не в SOption.ini");
  address_ = new QLineEdit(book);
  book_form->addRow("Логин", login_);
  book_form->addRow("Пароль от XML API", password_);
  book_form->addRow("Адрес:", address_);
  layout->addWidget(book);

  auto* diploma = new QGroupBox("Создание дипломов/сертификатов", page);
  auto* diploma_form = new QFormLayout(diploma);
  diploma_format_ = new QComboBox(diploma);
  // The index is cast to app::DiplomaFormat, so the order of BMP and JPEG is the stored value.
  diploma_format_->addItems({"BMP", "JPEG"});
  diploma_format_->setMaximumWidth(120);
  quality_ = Spin(1, 100, diploma);
  quality_->setToolTip("Только для JPEG!");
  diploma_form->addRow("Сохранять в формат:", diploma_format_);
  diploma_form->addRow("Качество изображения: ", quality_);
  layout->addWidget(diploma);
  layout->addStretch(1);
  return page;
}

QWidget* ProgramSettingsDialog::BuildBandsTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  // The plan is the program's own: shown, never edited or stored.
  auto* table = new core::Table(app::BandPlanTable());
  table->InsertRow(0);
  table->SetRow(0, {"Диапазон", "Нижняя граница", "Верхняя граница"});
  auto* model = new TableModel(page);
  model->SetTable(table);
  // The table is deleted when the model is destroyed, which happens together with its parent page.
  connect(model, &QObject::destroyed, [table] { delete table; });
  bands_ = MakeTableView(model, page);
  FitColumns(bands_, 30);
  layout->addWidget(bands_);
  layout->addWidget(new QLabel("1800…29700 — кГц; 144 и выше — МГц, как в отчетах Cabrillo.", page));
  return page;
}

void ProgramSettingsDialog::Tell(const std::string& text, core::MessageIcon icon) {
  prompter_.Message(kTitle, text, icon);
}

void ProgramSettingsDialog::Load() {
  try {
    // The migration runs before the file and the store are read, so both reads see its result. A
    // failure does not stop the loading.
    app::MigrateStoredPassword(home_, store_);
  } catch (const app::SecretStoreError& e) {
    // The keyring warning is shown once for the life of the dialog. Other errors are shown every
    // time Load runs.
    if (!keyring_told_) {
      Tell(std::string("Пароль от XML API остаётся в SOption.ini, пока связка ключей недоступна: ") +
               e.what(),
           core::MessageIcon::kWarning);
    }
    keyring_told_ = true;
  } catch (const std::exception& e) {
    Tell(e.what(), core::MessageIcon::kError);
  }
  // loaded_ is the base of every Taken call, so keys without a control keep their file values.
  loaded_ = app::ProgramSettings::Load(home_);
  Fill(loaded_);
  // Reset before reading, so a failed or empty read does not leave the previous password to
  // compare with when saving.
  stored_password_.reset();
  password_->clear();
  try {
    stored_password_ = store_.Get(app::kCallbookPasswordKey);
    // With no stored key, the field stays empty and stored_password_ stays empty, so saving an
    // empty field touches nothing.
    if (stored_password_) password_->setText(Q(*stored_password_));
  } catch (const app::SecretStoreError& e) {
    // The placeholder explains why the field is empty when the store cannot be read.
    password_->setPlaceholderText("связка ключей недоступна");
    if (!keyring_told_) Tell(e.what(), core::MessageIcon::kWarning);
    keyring_told_ = true;
  }
}

void ProgramSettingsDialog::Fill(const app::ProgramSettings& s) {
  // Checkbox and combo signals fire at once during these setters. The raised flag makes the three
  // switch handlers return without calling Fill again.
  filling_ = true;
  ubn_output_->setCurrentIndex(static_cast<int>(s.ubn_content));
  ubn_language_->setCurrentIndex(static_cast<int>(s.ubn_language));
  qrb_->setChecked(s.ubn_with_qrb);
  filter_messages_->setChecked(s.filter_messages);
  open_method_->setCurrentIndex(static_cast<int>(s.folder_layout));
  entry_->setCurrentIndex(static_cast<int>(s.subgroup_entry));
  last_contest_->setChecked(s.remember_last_contest);
  manual_->setChecked(s.manual_judging);
  qrb_max_->setChecked(s.show_max_correspondent_qrb);
  double_reports_->setChecked(s.warn_duplicate_reports);
  rename_->setChecked(s.rename_report_extensions);
  for (std::size_t k = 0; k < extensions_.size(); ++k) extensions_[k]->setText(Q(s.report_extensions[k]));
  auto_edi_->setChecked(s.convert_edi);
  mask_on_->setChecked(s.edi_choose_by_mask);
  mask_->setText(Q(s.edi_name_mask));
  threshold_->setValue(s.missing_report_min_count);
  send_ssl_->setChecked(s.smtp_ssl);
  send_method_->setCurrentIndex(static_cast<int>(s.smtp_ssl_version));
  send_port_->setValue(s.smtp_port);
  send_time_->setValue(s.send_pause_seconds);
  rec_ssl_->setChecked(s.pop3_ssl);
  rec_method_->setCurrentIndex(static_cast<int>(s.pop3_ssl_version));
  rec_port_->setValue(s.pop3_port);
  login_->setText(Q(s.callbook_login));
  address_->setText(Q(s.callbook_address));
  diploma_format_->setCurrentIndex(static_cast<int>(s.diploma_format));
  quality_->setValue(s.diploma_jpeg_quality);
  filling_ = false;
}

app::ProgramSettings ProgramSettingsDialog::Taken() const {
  // Keys the window does not show (LastContest, Obnowlenie_prog) keep their loaded values.
  app::ProgramSettings s = loaded_;
  // Each combo index is cast directly to its enum, so the item order in the Build methods decides
  // the value.
  s.ubn_content = static_cast<app::UbnContent>(ubn_output_->currentIndex());
  s.ubn_language = static_cast<app::Language>(ubn_language_->currentIndex());
  s.ubn_with_qrb = qrb_->isChecked();
  s.filter_messages = filter_messages_->isChecked();
  s.folder_layout = static_cast<app::FolderLayout>(open_method_->currentIndex());
  s.subgroup_entry = static_cast<app::SubgroupEntry>(entry_->currentIndex());
  s.remember_last_contest = last_contest_->isChecked();
  s.manual_judging = manual_->isChecked();
  s.show_max_correspondent_qrb = qrb_max_->isChecked();
  s.warn_duplicate_reports = double_reports_->isChecked();
  s.rename_report_extensions = rename_->isChecked();
  for (std::size_t k = 0; k < extensions_.size(); ++k) {
    // Extensions, the mask, the login and the address are trimmed; the password is taken exactly
    // as typed.
    s.report_extensions[k] = extensions_[k]->text().trimmed().toStdString();
  }
  s.convert_edi = auto_edi_->isChecked();
  s.edi_choose_by_mask = mask_on_->isChecked();
  s.edi_name_mask = mask_->text().trimmed().toStdString();
  s.missing_report_min_count = threshold_->value();
  s.smtp_ssl = send_ssl_->isChecked();
  s.smtp_ssl_version = static_cast<app::SslVersion>(send_method_->currentIndex());
  s.smtp_port = send_port_->value();
  s.send_pause_seconds = send_time_->value();
  s.pop3_ssl = rec_ssl_->isChecked();
  s.pop3_ssl_version = static_cast<app::SslVersion>(rec_method_->currentIndex());
  s.pop3_port = rec_port_->value();
  s.callbook_login = login_->text().trimmed().toStdString();
  s.callbook_address = address_->text().trimmed().toStdString();
  s.diploma_format = static_cast<app::DiplomaFormat>(diploma_format_->currentIndex());
  s.diploma_jpeg_quality = quality_->value();
  return s;
}

bool ProgramSettingsDialog::SaveAndClose() {
  const app::ProgramSettings s = Taken();
  // When the refusal callback is set and returns text, the text is shown as a warning. Nothing is
  // stored, and the dialog stays open.
  if (refusal_) {
    if (std::string refused = refusal_(); !refused.empty()) {
      Tell(refused, core::MessageIcon::kWarning);
      return false;
    }
  }
  // CheckProgramSettings returns an empty string when the record is acceptable; otherwise its text
  // is shown and nothing is stored.
  if (std::string problem = app::CheckProgramSettings(s); !problem.empty()) {
    Tell(problem, core::MessageIcon::kWarning);
    return false;
  }
  // The password goes first: when the keyring refuses it, nothing is written and the
  // judge can clear the field to save the rest.
  const std::string password = password_->text().toStdString();
  // A missing stored password counts as empty. An unchanged field writes nothing, and clearing a
  // stored password erases the key.
  if (password != stored_password_.value_or("")) {
    try {
      if (password.empty()) {
        store_.Erase(app::kCallbookPasswordKey);
        stored_password_.reset();
      } else {
        store_.Set(app::kCallbookPasswordKey, password);
        stored_password_ = password;
      }
    } catch (const app::SecretStoreError& e) {
      Tell(std::string("Пароль от XML API не сохранён, настройки не записаны: ") + e.what(),
           core::MessageIcon::kError);
      return false;
    }
  }
  try {
    // If the write fails, the store already holds the new password and stored_password_ matches
    // it, so the next save does not write the password again.
    s.Save(home_);
  } catch (const std::exception& e) {
    Tell(e.what(), core::MessageIcon::kError);
    return false;
  }
  // Later Taken calls start from what was just written.
  loaded_ = s;
  // The optional callback receives the saved record before the dialog closes.
  if (apply_) apply_(s);
  QDialog::accept();
  return true;
}

void ProgramSettingsDialog::reject() {
  // Whatever was typed is dropped: the controls show the file again.
  Load();
  QDialog::reject();
}

}  // namespace quillmar::gui
