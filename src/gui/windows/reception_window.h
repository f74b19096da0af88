#pragma once
// "Загрузка отчетов из почты/FTP сервера": the tab "Из почты (E-MAIL)" fetches the files of
// the letters sent inside the contest's date window from a POP3 mailbox; the tab "С сервера
// FTP" (FtpPage) downloads them from an FTP server. Both run on the worker thread.

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <memory>

#include "app/secret_store.h"
#include "app/session.h"
#include "comms/fetch.h"
#include "comms/mail_cancel.h"
#include "comms/mail_settings.h"
#include "gui/run/stage_runner.h"
#include "gui/windows/comms_common.h"
#include "gui/windows/ftp_page.h"

namespace quillmar::gui {

class ReceptionWindow : public QWidget {
  Q_OBJECT
 public:
  ReceptionWindow(app::Session& session, StageRunner& runner, app::SecretStore& store,
                  QWidget* parent = nullptr);

  // Reads RX_Mail and RX_FTP; the date window follows the loaded contest.
  void Open();
  // "ЗАГРУЗИТЬ" of the mail tab; false when nothing was started.
  bool ReceiveMail();
  void Stop();
  bool Running() const { return running_; }

  QTabWidget* tabs() const { return tabs_; }
  FtpPage* ftp() const { return ftp_; }
  QLineEdit* address() const { return address_; }
  QLineEdit* server() const { return server_; }
  PasswordField* password() const { return password_; }
  QDateTimeEdit* from() const { return from_; }
  QDateTimeEdit* to() const { return to_; }
  QLineEdit* folder() const { return folder_; }
  QPushButton* receive_button() const { return receive_; }
  const comms::ReceptionSummary& last_summary() const { return *summary_; }

 signals:
  void MailFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildMailTab();
  void ShowDateWindow();
  void SaveSettings();
  void OnFinished(const QString& name, const QString& error);

  app::Session& session_;
  StageRunner& runner_;
  comms::ReceptionSettings settings_;
  std::shared_ptr<comms::CancelFlag> cancel_ = std::make_shared<comms::CancelFlag>();
  std::shared_ptr<comms::ReceptionSummary> summary_ = std::make_shared<comms::ReceptionSummary>();
  bool running_ = false;

  QTabWidget* tabs_;
  FtpPage* ftp_;
  QLineEdit* address_;
  QLineEdit* server_;
  PasswordField* password_;
  QLabel* ssl_;
  QCheckBox* whole_login_;
  QDateTimeEdit* from_;
  QDateTimeEdit* to_;
  QLineEdit* folder_;
  QProgressBar* gauge_;
  QPushButton* receive_;
  QPushButton* stop_;
};

}  // namespace quillmar::gui
