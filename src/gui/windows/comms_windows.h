#pragma once
// The windows of the menu "Инструменты" that talk to servers and the call book: the
// mailing window, the report-reception window and "CallBook". They are made when first
// asked for; the keyring and the local call book (opened once at start) are kept here and
// lent to the diploma window's call-book panel.

#include <QObject>
#include <QPointer>
#include <memory>

#include "app/secret_store.h"
#include "app/session.h"
#include "comms/callbook_local.h"
#include "gui/run/stage_runner.h"

class QWidget;

namespace quillmar::gui {

class MailWindow;
class ReceptionWindow;
class CallBookWindow;
class CallBookFillPanel;

class CommsWindows : public QObject {
  Q_OBJECT
 public:
  // `main` is the main window: it owns this object, and its menu actions "Отправка писем
  // участникам", "Загрузка отчетов из почты/FTP сервера" and "CallBook" are hooked here.
  CommsWindows(QWidget* main, app::Session& session, StageRunner& runner,
               std::unique_ptr<app::SecretStore> store);
  // The main window's object, or nullptr.
  static CommsWindows* Of(QWidget* main);

  MailWindow* ShowMail();
  ReceptionWindow* ShowReception();
  CallBookWindow* ShowCallBook();  // nullptr when the local book is not open
  // The call-book buttons for the diploma window.
  CallBookFillPanel* MakeFillPanel(QWidget* parent);

  const comms::LocalCallBook& book() const { return book_; }
  app::SecretStore& store() { return *store_; }

 private:
  QWidget* main_;
  app::Session& session_;
  StageRunner& runner_;
  std::unique_ptr<app::SecretStore> store_;
  comms::LocalCallBook book_;
  QPointer<MailWindow> mail_;
  QPointer<ReceptionWindow> reception_;
  QPointer<CallBookWindow> callbook_;
};

}  // namespace quillmar::gui
