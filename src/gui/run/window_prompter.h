#pragma once
// The Prompter a stage on the worker thread talks to. A question is handed to the window
// thread and the worker waits until the window has answered it; the answering itself is an
// Answerer, so that tests answer without a dialog.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>

#include "core/prompter.h"

namespace quillmar::gui {

// Answers on the window thread.
class Answerer {
 public:
  virtual ~Answerer() = default;
  virtual void Message(const std::string& title, const std::string& text,
                       core::MessageIcon icon) = 0;
  virtual bool Ask(const std::string& title, const std::string& text) = 0;
  virtual std::optional<std::filesystem::path> ChooseFolder(const std::string& title) = 0;
  virtual std::optional<std::filesystem::path> ChooseFile(const std::string& title,
                                                          const std::string& mask) = 0;
};

// Message boxes and file dialogs over the main window.
class DialogAnswerer : public Answerer {
 public:
  explicit DialogAnswerer(QWidget* parent) : parent_(parent) {}
  void Message(const std::string& title, const std::string& text, core::MessageIcon icon) override;
  bool Ask(const std::string& title, const std::string& text) override;
  std::optional<std::filesystem::path> ChooseFolder(const std::string& title) override;
  std::optional<std::filesystem::path> ChooseFile(const std::string& title,
                                                  const std::string& mask) override;

 private:
  QPointer<QWidget> parent_;
};

class WindowPrompter : public QObject, public core::Prompter {
  Q_OBJECT
 public:
  // Lives on the window thread; `answerer` is replaced by SetAnswerer.
  explicit WindowPrompter(QObject* parent = nullptr);
  void SetAnswerer(std::shared_ptr<Answerer> answerer) { answerer_ = std::move(answerer); }
  Answerer* answerer() const { return answerer_.get(); }
  // Once the program shuts down, questions get "no" without reaching the window.
  void Shutdown() { shutdown_ = true; }

  void Message(const std::string& title, const std::string& text, core::MessageIcon icon) override;
  bool Ask(const std::string& title, const std::string& text) override;
  std::optional<std::filesystem::path> ChooseFolder(const std::string& title) override;
  std::optional<std::filesystem::path> ChooseFile(const std::string& title,
                                                  const std::string& mask) override;

 private:
  // Runs `call` on the window thread and waits for it.
  template <typename Call>
  void OnWindowThread(Call&& call);

  std::shared_ptr<Answerer> answerer_;
  std::atomic<bool> shutdown_{false};
};

}  // namespace quillmar::gui
