#pragma once
// "ОТПРАВИТЬ": one letter per ticked participant with the common results file, his UBN file
// and his diploma, journal lines for each, the gauge, and the pause between two letters.
// A window runs SendLetters on its worker thread and stops it through the CancelFlag.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "comms/letter.h"
#include "comms/mail_cancel.h"
#include "comms/mail_connection.h"
#include "comms/mail_table.h"
#include "core/journal.h"
#include "core/progress.h"
#include "core/prompter.h"

namespace quillmar::comms {

struct MailingOptions {
  ServerConnection server;  // login and password included
  std::string from;         // the judge's address
  std::string subject;      // LetterSubject(Contest_name_cbr) unless the judge changed it
  std::string text;         // the letter text, macros already converted
  LetterLanguage language = LetterLanguage::kRussian;
  std::string charset;                 // a value of Charsets(); empty: the default
  std::filesystem::path results_file;  // "Файл результатов (общий)", may be empty
  std::filesystem::path ubn_folder;    // "UBN (если есть)", may be empty
  std::filesystem::path diploma_folder;    // "Дипломы (если есть)", may be empty
  std::string diploma_extension = "zip";   // at most 5 characters
  std::chrono::milliseconds pause{15000};  // Nastr_Mail/SendTime
  // Set: every letter is written as <name>.eml into this folder instead of being sent.
  std::filesystem::path dry_run_folder;
};

struct MailingSummary {
  std::size_t sent = 0;
  std::size_t failed = 0;
  bool cancelled = false;
  bool started = false;  // false: stopped before the first letter (no file, bad sender, ...)
};

inline constexpr const char* kNoFileTitle = "Ошибка отправки результатов";
inline constexpr const char* kNoFileText = "Вы не выбрали файл! Выберите и повторите попытку";

// The files of one participant's letter as they are on disk now: the common file, the UBN
// file under the name the UBN writer gave it (his call, or his report's name when the call
// holds a path separator), the diploma named after his report. `kind` is "UBN и Диплом",
// "UBN", "Диплом" or empty.
struct LetterFiles {
  std::vector<std::filesystem::path> files;
  std::string kind;
};
LetterFiles FilesFor(const MailRecipient& recipient, const MailingOptions& options);

// Sends the letters of the ticked rows in order. A delivered letter unticks its row
// (state kSent); a failed one stays ticked (kFailed) and the next follows. Errors before
// the first letter go to the prompter. The gauge's maximum is the number of ticked rows.
MailingSummary SendLetters(MailTable& table, const MailingOptions& options, core::Journal& journal,
                           core::Progress& progress, core::Prompter& prompter,
                           CancelFlag* cancel = nullptr);

}  // namespace quillmar::comms
