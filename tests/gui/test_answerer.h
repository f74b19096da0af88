#pragma once
// The desktop tests' answerer: every question "no", as qlm without --yes; every message and
// question kept, so a test can tell what the window showed.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gui/run/window_prompter.h"

namespace quillmar::gui::test {

class TestAnswerer : public Answerer {
 public:
  void Message(const std::string& title, const std::string& text, core::MessageIcon) override {
    messages.push_back(title + ": " + text);
  }
  bool Ask(const std::string& title, const std::string& text) override {
    messages.push_back(title + "? " + text);
    return false;
  }
  std::optional<std::filesystem::path> ChooseFolder(const std::string&) override { return {}; }
  std::optional<std::filesystem::path> ChooseFile(const std::string&, const std::string&) override {
    return {};
  }
  std::vector<std::string> messages;
};

}  // namespace quillmar::gui::test
