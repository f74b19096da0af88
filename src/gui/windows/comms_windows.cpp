/*
 * Hooks the server and call-book windows onto the main window's menu actions, found by caption,
 * and makes each window on first use. The object is a direct child of the main window named
 * "CommsWindows" so Of can find it. It owns the secret store and the local call book and lends
 * both by reference to every window and panel it makes. The QPointer members drop to null when a
 * window is deleted, so the next Show makes a new one.
 */
#include "gui/windows/comms_windows.h"

#include <QAction>
#include <QWidget>

#include "gui/windows/callbook_fill_panel.h"
#include "gui/windows/callbook_window.h"
#include "gui/windows/mail_window.h"
#include "gui/windows/reception_window.h"

namespace quillmar::gui {

namespace {

QAction* FindAction(QWidget* main, const QString& caption) {
  // Searches every QAction child of main, nested ones included. The first exact caption match
  // wins; nullptr if none matches.
  for (QAction* action : main->findChildren<QAction*>()) {
    if (action->text() == caption) return action;
  }
  return nullptr;
}

template <typename W>
void Raise(W* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

CommsWindows::CommsWindows(QWidget* main, app::Session& session, StageRunner& runner,
                           std::unique_ptr<app::SecretStore> store)
    : QObject(main),
      main_(main),
      session_(session),
      runner_(runner),
      store_(std::move(store)),
      book_(comms::OpenLocalCallBookAtStart(session.home(), session.journal)) {
  setObjectName("CommsWindows");
  if (QAction* action = FindAction(main, "Отправка писем участникам")) {
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, [this] { ShowMail(); });
  }
  if (QAction* action = FindAction(main, "Загрузка отчетов из почты/FTP сервера")) {
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, [this] { ShowReception(); });
  }
  // The CallBook action is enabled and shown only when the book opened. A caption that is not
  // found leaves that command unhooked.
  if (QAction* action = FindAction(main, "CallBook")) {
    action->setEnabled(book_.IsOpen());
    action->setVisible(book_.IsOpen());
    connect(action, &QAction::triggered, this, [this] { ShowCallBook(); });
  }
}

CommsWindows* CommsWindows::Of(QWidget* main) {
  return main ? main->findChild<CommsWindows*>("CommsWindows", Qt::FindDirectChildrenOnly)
              : nullptr;
}

MailWindow* CommsWindows::ShowMail() {
  // The same window is reused and reopened. A new one is made only when none exists yet or the
  // last one was deleted.
  if (!mail_) mail_ = new MailWindow(session_, runner_, *store_, main_);
  mail_->Open();
  Raise(mail_.data());
  return mail_;
}

ReceptionWindow* CommsWindows::ShowReception() {
  if (!reception_) reception_ = new ReceptionWindow(session_, runner_, *store_, main_);
  reception_->Open();
  Raise(reception_.data());
  return reception_;
}

CallBookWindow* CommsWindows::ShowCallBook() {
  if (!book_.IsOpen()) return nullptr;
  if (!callbook_) callbook_ = new CallBookWindow(book_, main_);
  Raise(callbook_.data());
  return callbook_;
}

CallBookFillPanel* CommsWindows::MakeFillPanel(QWidget* parent) {
  // Each call makes a new panel owned by parent. Its "Открыть БД" request opens the shared
  // call-book window.
  auto* panel = new CallBookFillPanel(book_, session_, runner_, *store_, parent);
  connect(panel, &CallBookFillPanel::OpenBookRequested, this, [this] { ShowCallBook(); });
  return panel;
}

}  // namespace quillmar::gui
