/*
 * Reads a whole report through core::ReadTextFile, which also gives back the encoding it found.
 * The report is shown in a read-only, unwrapped, fixed-width text area under a line naming the
 * file, the encoding and the line count.
 */
#include "gui/dialogs/report_viewer.h"

#include <QFontDatabase>
#include <QVBoxLayout>

#include "core/encoding.h"
#include "core/files.h"

namespace quillmar::gui {

namespace {

constexpr const char* kTitle = "Открыть для просмотра отчёт (Cabrillo/EDI)";
// The largest contests' logs are a few megabytes; anything far larger is not a report.
constexpr std::uintmax_t kLargestReport = 64u << 20;

}  // namespace

ReportViewer::ReportViewer(core::Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), prompter_(prompter) {
  setWindowTitle(kTitle);
  resize(900, 600);
  auto* layout = new QVBoxLayout(this);
  info_ = new QLabel(this);
  layout->addWidget(info_);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(text_, 1);
}

bool ReportViewer::ShowFile(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  // When the size cannot be read, this check is skipped and ReadTextFile reports the failure. The
  // size is shown in whole megabytes rounded down by the shift: 104857601 bytes shows as 100.
  if (!ec && size > kLargestReport) {
    prompter_.Message(kTitle, file.string() + ": файл слишком велик для отчета (" +
                                  std::to_string(size >> 20) + " МБ)",
                      core::MessageIcon::kWarning);
    return false;
  }
  std::string text;
  core::TextEncoding code = core::TextEncoding::kUnknown;
  try {
    text = core::ReadTextFile(file, &code);
  } catch (const std::exception& e) {
    prompter_.Message(kTitle, e.what(), core::MessageIcon::kError);
    return false;
  }
  // The text, info line and title change only after a successful read, and the line count is the
  // editor's block count.
  text_->setPlainText(QString::fromStdString(text));
  info_->setText(QString("%1 — кодировка: %2, строк: %3")
                     .arg(QString::fromStdString(file.string()), core::EncodingName(code))
                     .arg(text_->blockCount()));
  setWindowTitle(QString::fromStdString(file.filename().string()) + " — " + kTitle);
  // show, raise and activate bring the window forward even when it was already open behind others.
  show();
  raise();
  activateWindow();
  return true;
}

}  // namespace quillmar::gui
