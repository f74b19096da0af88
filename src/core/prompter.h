#pragma once
// How a stage talks to the judge in the middle of its work. The desktop program shows real
// dialogs, qlm prints messages to standard error and answers questions from its options,
// tests record what was said.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillmar::core {

enum class MessageIcon { kInformation, kWarning, kQuestion, kError };

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual void Message(const std::string& title, const std::string& text, MessageIcon icon) = 0;
  // A yes/no question.
  virtual bool Ask(const std::string& title, const std::string& text) = 0;
  // Choices of a folder or a file; nullopt when the judge cancels.
  virtual std::optional<std::filesystem::path> ChooseFolder(const std::string& /*title*/) {
    return std::nullopt;
  }
  virtual std::optional<std::filesystem::path> ChooseFile(const std::string& /*title*/,
                                                          const std::string& /*mask*/) {
    return std::nullopt;
  }
};

// Records every message and answers every question with a fixed answer: for tests and for
// batch runs that collect messages instead of stopping.
class RecordingPrompter : public Prompter {
 public:
  struct Entry {
    std::string title;
    std::string text;
    MessageIcon icon;
    bool question;
  };

  explicit RecordingPrompter(bool answer = true) : answer_(answer) {}
  void Message(const std::string& title, const std::string& text, MessageIcon icon) override {
    entries_.push_back({title, text, icon, false});
  }
  bool Ask(const std::string& title, const std::string& text) override {
    entries_.push_back({title, text, MessageIcon::kQuestion, true});
    return answer_;
  }
  void SetAnswer(bool answer) { answer_ = answer; }
  const std::vector<Entry>& entries() const { return entries_; }
  void Clear() { entries_.clear(); }

 private:
  bool answer_;
  std::vector<Entry> entries_;
};

}  // namespace quillmar::core
