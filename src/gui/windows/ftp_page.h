#pragma once
// The tab "С сервера FTP" of the report-reception window: connect, browse the server's
// folders, download one file or the whole current folder into the reception folder. Every
// server call runs on the worker thread; the list is refreshed when it has ended.

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <memory>

#include "app/session.h"
#include "comms/fetch.h"
#include "comms/mail_cancel.h"
#include "comms/mail_settings.h"
#include "gui/models/ftp_list_model.h"
#include "gui/run/stage_runner.h"
#include "gui/windows/comms_common.h"

namespace quillmar::gui {

class FtpPage : public QWidget {
  Q_OBJECT
 public:
  FtpPage(app::Session& session, StageRunner& runner, app::SecretStore& store,
          QWidget* parent = nullptr);

  // "Подключиться и получить список файлов"; false when nothing was started.
  bool ConnectAndList();
  // A double click on an entry of the list.
  void Activate(int row);
  // "ЗАГРУЗИТЬ" of this tab.
  bool Receive();
  void Stop();
  bool Running() const { return !job_.isEmpty(); }

  void LoadSettings(const comms::ReceptionSettings& settings);
  void StoreSettings(comms::ReceptionSettings& settings) const;

  QLineEdit* host() const { return host_; }
  QLineEdit* login() const { return login_; }
  PasswordField* password() const { return password_; }
  QCheckBox* tls() const { return tls_; }
  QCheckBox* only_new() const { return only_new_; }
  QLineEdit* folder() const { return folder_; }
  QLineEdit* server_folder() const { return server_folder_; }
  QTableView* list_view() const { return view_; }
  FtpListModel* model() const { return model_; }
  QPushButton* receive_button() const { return receive_; }
  const comms::ReceptionSummary& last_summary() const { return *summary_; }

 signals:
  // A server job of this tab ended (listing, download, reception).
  void JobFinished();

 private:
  bool StartJob(const QString& name, std::function<void(app::Session&)> job);
  void OnFinished(const QString& name, const QString& error);
  std::optional<comms::ServerConnection> Connection();
  comms::ExistingFileQuestion Question();

  app::Session& session_;
  StageRunner& runner_;
  std::shared_ptr<comms::FtpReception> reception_;
  std::string reception_key_;  // host and login the connection was made for
  std::shared_ptr<comms::CancelFlag> cancel_ = std::make_shared<comms::CancelFlag>();
  std::shared_ptr<comms::ReceptionSummary> summary_ = std::make_shared<comms::ReceptionSummary>();
  QString job_;
  std::shared_ptr<std::string> job_error_ = std::make_shared<std::string>();

  QLineEdit* host_;
  QLineEdit* login_;
  PasswordField* password_;
  QCheckBox* tls_;
  QPushButton* connect_;
  QTableView* view_;
  FtpListModel* model_;
  QLineEdit* server_folder_;
  QCheckBox* only_new_;
  QLineEdit* folder_;
  QProgressBar* gauge_;
  QPushButton* receive_;
  QPushButton* stop_;
};

}  // namespace quillmar::gui
