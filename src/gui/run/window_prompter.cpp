/*
 * Carries a stage's questions from the worker thread to the window thread and brings the answers
 * back. Each WindowPrompter method wraps its request in a lambda that writes into a local answer.
 * OnWindowThread either runs that lambda at once on the window thread or posts it there and blocks
 * until it has run, so the local is set before the method returns. DialogAnswerer answers with Qt
 * message boxes and file dialogs over its parent widget; a cancelled dialog becomes an empty
 * optional.
 */
#include "gui/run/window_prompter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QThread>

namespace quillmar::gui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// "Все отчёты (*.cbr, *.edi)|*.cbr;*.edi|..." pairs become Qt's "Name (*.a *.b);;..." form.
QString QtFilter(const std::string& mask) {
  // Empty parts are dropped; with fewer than two parts the mask is used unchanged as Qt's filter.
  QStringList parts = Q(mask).split('|', Qt::SkipEmptyParts);
  if (parts.size() < 2) return Q(mask);
  QStringList filters;
  // Parts are read as name and pattern pairs, and a trailing name without patterns is dropped. For
  // example, "Все отчёты (*.cbr, *.edi)|*.cbr;*.edi" becomes "Все отчёты (*.cbr *.edi)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    QString name = parts[i];
    // The name is cut at its first '('; a name without one is kept whole, because left(-1) returns
    // the whole string.
    name = name.left(name.indexOf('(')).trimmed();
    filters << name + " (" + patterns + ")";
  }
  return filters.join(";;");
}

}  // namespace

void DialogAnswerer::Message(const std::string& title, const std::string& text,
                             core::MessageIcon icon) {
  // Any icon not matched below is shown as Information.
  QMessageBox::Icon box = QMessageBox::Information;
  if (icon == core::MessageIcon::kWarning) box = QMessageBox::Warning;
  if (icon == core::MessageIcon::kError) box = QMessageBox::Critical;
  if (icon == core::MessageIcon::kQuestion) box = QMessageBox::Question;
  QMessageBox message(box, Q(title), Q(text), QMessageBox::Ok, parent_);
  message.exec();
}

bool DialogAnswerer::Ask(const std::string& title, const std::string& text) {
  return QMessageBox::question(parent_, Q(title), Q(text), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

std::optional<std::filesystem::path> DialogAnswerer::ChooseFolder(const std::string& title) {
  QString folder = QFileDialog::getExistingDirectory(parent_, Q(title));
  // A cancelled dialog returns an empty string.
  if (folder.isEmpty()) return std::nullopt;
  return std::filesystem::path(folder.toStdString());
}

std::optional<std::filesystem::path> DialogAnswerer::ChooseFile(const std::string& title,
                                                                const std::string& mask) {
  QString file = QFileDialog::getOpenFileName(parent_, Q(title), {}, QtFilter(mask));
  if (file.isEmpty()) return std::nullopt;
  return std::filesystem::path(file.toStdString());
}

WindowPrompter::WindowPrompter(QObject* parent) : QObject(parent) {}

template <typename Call>
void WindowPrompter::OnWindowThread(Call&& call) {
  // After Shutdown, or with no answerer, nothing is shown and the callers keep their defaults: Ask
  // gives false and the choices give nullopt.
  if (shutdown_ || !answerer_) return;
  if (QThread::currentThread() == thread()) {
    call(*answerer_);
    return;
  }
  // The worker waits here until the window thread has run the call: a question asked in
  // the middle of a stage is answered before the stage goes on.
  QMetaObject::invokeMethod(
      this,
      [this, &call] {
        // The answerer is checked again here because the call runs later, on the window thread.
        // Capturing `call` by reference holds because the blocking connection keeps it alive until
        // this returns.
        if (answerer_) call(*answerer_);
      },
      Qt::BlockingQueuedConnection);
}

void WindowPrompter::Message(const std::string& title, const std::string& text,
                             core::MessageIcon icon) {
  OnWindowThread([&](Answerer& a) { a.Message(title, text, icon); });
}

bool WindowPrompter::Ask(const std::string& title, const std::string& text) {
  // The answer stays false when OnWindowThread skips the call.
  bool answer = false;
  OnWindowThread([&](Answerer& a) { answer = a.Ask(title, text); });
  return answer;
}

std::optional<std::filesystem::path> WindowPrompter::ChooseFolder(const std::string& title) {
  std::optional<std::filesystem::path> answer;
  OnWindowThread([&](Answerer& a) { answer = a.ChooseFolder(title); });
  return answer;
}

std::optional<std::filesystem::path> WindowPrompter::ChooseFile(const std::string& title,
                                                                const std::string& mask) {
  std::optional<std::filesystem::path> answer;
  OnWindowThread([&](Answerer& a) { answer = a.ChooseFile(title, mask); });
  return answer;
}

}  // namespace quillmar::gui
