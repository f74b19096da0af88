#pragma once
// Hands a written file to the program the desktop opens files of its kind with. The desktop
// program opens it through its default handler; tests record what they were given.

#include <filesystem>
#include <vector>

namespace quillmar::output {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // False when no program could be started for the file.
  virtual bool Open(const std::filesystem::path& file) = 0;
};

// Records every file and answers with a fixed answer.
class RecordingLauncher : public Launcher {
 public:
  explicit RecordingLauncher(bool answer = true) : answer_(answer) {}
  bool Open(const std::filesystem::path& file) override {
    opened_.push_back(file);
    return answer_;
  }
  const std::vector<std::filesystem::path>& opened() const { return opened_; }

 private:
  bool answer_;
  std::vector<std::filesystem::path> opened_;
};

}  // namespace quillmar::output
