#pragma once
// "Отправка результатов/UBN/наград участникам соревнований": the judge's address and SMTP
// server, the letter (subject, text, charset, the three kinds of attachment) and the table
// of participants' addresses from their reports. Sending runs on the worker thread; the
// window stays live and "Стоп" ends the run at once, even inside the pause between letters.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "app/secret_store.h"
#include "app/session.h"
#include "comms/mail_cancel.h"
#include "comms/mail_send.h"
#include "comms/mail_table.h"
#include "gui/models/mail_table_model.h"
#include "gui/run/stage_runner.h"
#include "gui/windows/comms_common.h"

namespace quillmar::gui {

class MailWindow : public QWidget {
  Q_OBJECT
 public:
  MailWindow(app::Session& session, StageRunner& runner, app::SecretStore& store,
             QWidget* parent = nullptr);
  ~MailWindow() override;

  // Opening: address and language from the settings, the letter text, subject, server,
  // and the participant table from the opened reports.
  void Open();
  // "Обновить таблицу".
  void RefreshTable();
  // "ОТПРАВИТЬ"; false when nothing was started.
  bool Send();
  // "Стоп".
  void Stop();
  bool Running() const { return running_; }

  // The letter's attachments as the "Выбрать" buttons set them.
  void SetResultsFile(const std::filesystem::path& file);
  void SetUbnFolder(const std::filesystem::path& folder);
  void SetDiplomaFolder(const std::filesystem::path& folder);

  QLineEdit* address() const { return address_; }
  QLineEdit* server() const { return server_; }
  PasswordField* password() const { return password_; }
  QLineEdit* subject() const { return subject_; }
  QPlainTextEdit* text() const { return text_; }
  QComboBox* language() const { return language_; }
  QComboBox* charset() const { return charset_; }
  QCheckBox* whole_address_login() const { return whole_login_; }
  QPushButton* send_button() const { return send_; }
  QPushButton* stop_button() const { return stop_; }
  QLabel* count_label() const { return count_; }
  QLabel* selected_label() const { return selected_; }
  QTableView* table_view() const { return view_; }
  MailTableModel* model() const { return model_; }
  const comms::MailTable& table() const { return table_; }
  QProgressBar* gauge() const { return gauge_; }

 signals:
  // A sending run ended (normally, stopped or failed).
  void SendFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildSenderBox();
  QWidget* BuildLetterBox();
  QWidget* BuildTextBox();
  QWidget* BuildTableBox();
  void SaveSettings();
  void UpdateCounts();
  void LoadText(comms::DefaultTextUse use);
  void ConvertText();
  void InsertMacro(const QString& macro);
  std::string ContestTitle() const;
  std::string ContestCbr() const;
  std::string PasswordKeyNow() const;
  void OnFinished(const QString& name, const QString& error);

  app::Session& session_;
  StageRunner& runner_;
  app::UserInfo user_;
  comms::MailTable table_;
  std::shared_ptr<comms::MailTable> work_;  // the worker's copy while a run lasts
  std::shared_ptr<comms::CancelFlag> cancel_ = std::make_shared<comms::CancelFlag>();
  bool running_ = false;
  std::filesystem::path results_file_;
  std::filesystem::path ubn_folder_;
  std::filesystem::path diploma_folder_;

  QLineEdit* address_;
  QLineEdit* server_;
  PasswordField* password_;
  QLabel* ssl_;
  QCheckBox* whole_login_;
  QLineEdit* subject_;
  QLabel* results_label_;
  QLabel* ubn_label_;
  QLabel* diploma_label_;
  QLineEdit* diploma_ext_;
  QComboBox* language_;
  QComboBox* charset_;
  QPlainTextEdit* text_;
  QTableView* view_;
  MailTableModel* model_;
  QLabel* count_;
  QLabel* selected_;
  QProgressBar* gauge_;
  QPushButton* send_;
  QPushButton* stop_;
};

}  // namespace quillmar::gui
