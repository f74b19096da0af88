/*
 * Runs one mailing. SendLetters first checks the options, then walks the ticked rows of the table
 * in order. For each row it validates the address, gathers files through FilesFor and builds the
 * letter. It then either sends the letter over SMTP or, with a dry-run folder, writes it as an
 * .eml file. Each row's state, the summary counts, the journal and the gauge are updated after
 * every letter. The CancelFlag is checked before each row and during the pause.
 */
#include "comms/mail_send.h"

#include <stdexcept>

#include "comms/fetch_save.h"
#include "comms/mail_address.h"
#include "comms/mail_smtp.h"
#include "core/files.h"
#include "core/text.h"
#include "output/ubn_writer.h"

namespace quillmar::comms {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> ExistingFile(const fs::path& folder, const std::string& name) {
  // An empty folder or name gives nullopt without looking at the disk.
  if (folder.empty() || name.empty()) return std::nullopt;
  // The name is looked up through core::FindNoCase, and a hit counts only if it is a regular file.
  auto found = core::FindNoCase(folder, name);
  std::error_code ec;
  if (found && fs::is_regular_file(*found, ec)) return found;
  return std::nullopt;
}

// An address from a report is shown in the journal only as one line.
std::string OneLine(std::string_view text) {
  std::string out;
  // Same replacement as in the reader: CR, LF and other control bytes become blanks.
  for (char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
  return out;
}

void Failed(MailRecipient& row, const std::string& address, const std::string& reason,
            core::Journal& journal, MailingSummary& summary) {
  // The row stays ticked, so the next run tries it again.
  row.state = SendState::kFailed;
  row.error = reason;
  ++summary.failed;
  journal.Line("Письмо " + row.name + " [" + address +
               "] не доставлено: Нет соединения с Интернетом или ошибка в введенных данных!");
  journal.Line("    " + OneLine(reason));
}

}  // namespace

LetterFiles FilesFor(const MailRecipient& recipient, const MailingOptions& options) {
  LetterFiles out;
  std::error_code ec;
  // The common file is attached only if it exists at this moment; a missing one is skipped without
  // a journal line.
  if (!options.results_file.empty() && fs::is_regular_file(options.results_file, ec)) {
    out.files.push_back(options.results_file);
  }
  std::optional<fs::path> ubn;
  if (!options.ubn_folder.empty()) {
    output::UbnReport report;
    // A report without a call falls back to its name for the UBN file stem.
    report.call = recipient.call.empty() ? recipient.name : recipient.call;
    report.file_name = recipient.name;
    ubn = ExistingFile(options.ubn_folder, output::UbnWriter::FileStem(report) + ".UBN");
    // A folder written before the reports gave calls holds the files under report names.
    if (!ubn) ubn = ExistingFile(options.ubn_folder, core::SafeFileName(recipient.name) + ".UBN");
  }
  std::optional<fs::path> diploma;
  if (!options.diploma_folder.empty() && !options.diploma_extension.empty()) {
    diploma = ExistingFile(options.diploma_folder,
                           core::SafeFileName(recipient.name) + "." + options.diploma_extension);
  }
  // Attachment order is the common file, then UBN, then diploma.
  if (ubn) out.files.push_back(*ubn);
  if (diploma) out.files.push_back(*diploma);
  // Only a diploma found gives "Диплом"; neither found gives an empty kind.
  out.kind = ubn && diploma ? "UBN и Диплом" : ubn ? "UBN" : diploma ? "Диплом" : "";
  return out;
}

MailingSummary SendLetters(MailTable& table, const MailingOptions& options, core::Journal& journal,
                           core::Progress& progress, core::Prompter& prompter, CancelFlag* cancel) {
  MailingSummary summary;
  // Only emptiness is checked here: folders that exist but hold no matching files still let
  // letters go out with fewer attachments.
  if (options.results_file.empty() && options.ubn_folder.empty() &&
      options.diploma_folder.empty()) {
    prompter.Message(kNoFileTitle, kNoFileText, core::MessageIcon::kError);
    return summary;
  }
  std::string from(core::Trim(options.from));
  if (!IsMailAddress(from)) {
    prompter.Message(kNoFileTitle, "Адрес отправителя \"" + OneLine(from) + "\" неверен!",
                     core::MessageIcon::kError);
    return summary;
  }
  // An empty extension passes here, but FilesFor then looks for no diploma at all.
  if (options.diploma_extension.size() > 5 ||
      options.diploma_extension.find_first_of("/\\") != std::string::npos) {
    prompter.Message(kNoFileTitle, "Неверное расширение файлов дипломов!",
                     core::MessageIcon::kError);
    return summary;
  }
  // started is set only after every check that reports through the prompter has passed.
  summary.started = true;
  // With no caller flag, a local one that nobody cancels keeps a single code path for the loop.
  CancelFlag never_cancelled;
  CancelFlag& flag = cancel ? *cancel : never_cancelled;
  // The gauge's maximum is the number of ticked rows when the run starts.
  const std::size_t maximum = table.Selected();
  progress.SetMaximum(maximum);
  progress.SetPosition(0);
  std::string body = LetterBody(options.text, options.language);
  journal.Separator();
  journal.Line("Отправка писем участникам соревнований...");

  std::vector<MailRecipient>& rows = table.rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    MailRecipient& row = rows[i];
    if (!row.ticked) continue;
    if (flag.Cancelled()) {
      summary.cancelled = true;
      break;
    }
    progress.ProcessPending();
    std::string address(core::Trim(row.address));
    // A blank address is skipped without a count or a journal line, and the row stays ticked.
    if (address.empty()) continue;
    // The address is validated before it goes into a header; a refused row also skips the gauge
    // update and the pause below.
    if (!IsMailAddress(address)) {
      row.state = SendState::kRefused;
      row.error = "not one mail address";
      ++summary.failed;
      journal.Line("Письмо " + row.name + " [" + OneLine(address) +
                   "] не отправлено: адрес неверен!");
      continue;
    }
    LetterFiles files = FilesFor(row, options);
    Letter letter{from, address, options.subject, body, options.charset, files.files};
    try {
      BuiltLetter built = BuildLetter(letter);
      if (built.charset_fell_back) {
        journal.Line("Кодировка " + options.charset + " не передаёт текст письма, письмо " +
                     row.name + " отправлено в utf-8");
      }
      if (options.dry_run_folder.empty()) {
        SendByMail(options.server, from, address, built.bytes);
        journal.Line("Письмо " + row.name + " [" + address + "] успешно доставлено (" + files.kind +
                     ")!");
      } else {
        fs::path file = SaveNewFile(options.dry_run_folder, row.name + ".eml", built.bytes);
        journal.Line("Письмо " + row.name + " [" + address + "] записано в файл " +
                     file.filename().string() + " (" + files.kind + ")");
      }
      row.state = SendState::kSent;
      row.error.clear();
      // Unticking lowers table.Selected(), and the gauge position is derived from that.
      row.ticked = false;
      ++summary.sent;
    } catch (const ConnectionError& e) {
      Failed(row, address, e.what(), journal, summary);
    } catch (const core::FileError& e) {
      // An attachment that cannot be read, or the dry-run folder.
      Failed(row, address, e.what(), journal, summary);
    }
    // With 5 ticked rows at the start and 2 sent, Selected() is 3 and the position is 2; failed
    // rows stay ticked, so they do not advance the gauge.
    progress.SetPosition(maximum - std::min(maximum, table.Selected()));
    // The pause only separates two letters: none after the last one.
    bool more = false;
    // Looks for a later ticked row; without one, no pause follows.
    for (std::size_t k = i + 1; k < rows.size() && !more; ++k) more = rows[k].ticked;
    // Dry runs and a zero pause skip the wait entirely.
    if (more && options.pause.count() > 0 && options.dry_run_folder.empty()) {
      if (!flag.WaitFor(options.pause)) {
        summary.cancelled = true;
        break;
      }
    }
  }
  if (summary.cancelled) journal.Line("Отправка писем остановлена.");
  journal.Separator();
  return summary;
}

}  // namespace quillmar::comms
