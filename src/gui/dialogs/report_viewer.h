#pragma once
// "Открыть для просмотра отчёт (Cabrillo/EDI)": a report shown read-only as the program reads
// it, whatever its encoding (Windows-1251, 866, UTF-8, UTF-16). The desktop would hand a
// ".cbr" file to a comic-book viewer and a Windows-1251 file to an editor that shows it
// garbled, so the program shows reports itself.

#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>
#include <filesystem>

#include "core/prompter.h"

namespace quillmar::gui {

class ReportViewer : public QWidget {
  Q_OBJECT
 public:
  explicit ReportViewer(core::Prompter& prompter, QWidget* parent = nullptr);

  // Shows the file; a file that cannot be read, or is too large to be a report, is told
  // through the prompter naming it, and the window stays as it was.
  bool ShowFile(const std::filesystem::path& file);

  QPlainTextEdit* text() const { return text_; }
  QLabel* info() const { return info_; }

 private:
  core::Prompter& prompter_;
  QPlainTextEdit* text_ = nullptr;
  QLabel* info_ = nullptr;
};

}  // namespace quillmar::gui
