/*
 * Checks a settings record before it is saved and returns either an empty string or the first
 * problem, named by its field. The checks run in a fixed order (extensions, then the file-name
 * mask, then numeric ranges, then the call-book address), and the first failing one is the only
 * message returned.
 */
#include "app/settings_check.h"

#include <string_view>

namespace quillmar::app {

namespace {

// Empty text passes, so an unused extension slot is accepted. Only ASCII letters count, so a
// multi-byte UTF-8 letter fails.
bool PlainExtension(std::string_view text) {
  if (text.size() > 8) return false;
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The bounds are inclusive: SMTP port 0 against 1..65535 gives "Порт SMTP: от 1 до 65535".
std::string Range(const char* field, int value, int low, int high) {
  if (value >= low && value <= high) return {};
  return std::string(field) + ": от " + std::to_string(low) + " до " + std::to_string(high);
}

// "http://host..." or "https://host...": the call book is asked over the web only, and a
// host must follow the scheme.
bool WebAddress(std::string_view text) {
  for (std::string_view scheme : {"https://", "http://"}) {
    if (text.substr(0, scheme.size()) != scheme) continue;
    std::string_view rest = text.substr(scheme.size());
    if (rest.empty() || rest.front() == '/' || rest.front() == ':') return false;
    return rest.find_first_of(" \t\r\n") == std::string_view::npos;
  }
  return false;
}

}  // namespace

std::string CheckProgramSettings(const ProgramSettings& s) {
  for (std::size_t k = 0; k < s.report_extensions.size(); ++k) {
    if (!PlainExtension(s.report_extensions[k])) {
      return "Расширение " + std::to_string(k + 1) +
             ": только буквы, цифры, \"_\" и \"-\", не более 8 знаков, без точки";
    }
  }
  if (s.edi_choose_by_mask) {
    // Checked only while mask selection is on. find is case-sensitive, so "MM" and "mm" are
    // distinct parts.
    for (std::string_view part : {"yyyy", "MM", "dd", "hh", "mm", "ss"}) {
      if (s.edi_name_mask.find(part) == std::string::npos) {
        return "Маска имени файла: нет части \"" + std::string(part) +
               "\" (пример: CALL_yyyy_MM_dd_hh_mm_ss)";
      }
    }
  }
  // Every range message is built before the loop; the first non-empty one, in list order, is
  // returned.
  for (const std::string& problem :
       {Range("Сохранять позывной, если он встречается в отчетах более",
              s.missing_report_min_count, 0, 20),
        Range("Порт SMTP", s.smtp_port, 1, 65535), Range("Порт POP3", s.pop3_port, 1, 65535),
        Range("Таймаут отправки", s.send_pause_seconds, 15, 120),
        Range("Качество изображения", s.diploma_jpeg_quality, 1, 100)}) {
    if (!problem.empty()) return problem;
  }
  if (!WebAddress(s.callbook_address)) {
    return "Адрес: нужен адрес вида https://сервер/путь";
  }
  return {};
}

}  // namespace quillmar::app
