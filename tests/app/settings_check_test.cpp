// The settings window refuses values that cannot be right and names the field.

#include <gtest/gtest.h>

#include <functional>

#include "app/settings_check.h"

using namespace quillmar;

namespace {

// Each row is one check. `what` labels a failure, `change` edits default settings, and `field` is
// matched only as the start of the message, so the text after the field name can change freely.
struct Case {
  const char* what;
  std::function<void(app::ProgramSettings&)> change;
  const char* field;  // expected start of the message; nullptr: accepted
};

TEST(CheckProgramSettings, NamesTheFieldOfAValueThatCannotBeRight) {
  const Case cases[] = {
      {"defaults", [](app::ProgramSettings&) {}, nullptr},
      {"extension with a dot", [](auto& s) { s.report_extensions[2] = ".LOG"; }, "Расширение 3:"},
      {"extension with a separator", [](auto& s) { s.report_extensions[0] = "a/b"; }, "Расширение 1:"},
      {"extension too long", [](auto& s) { s.report_extensions[4] = "ABCDEFGHI"; }, "Расширение 5:"},
      {"empty extensions are fine", [](auto& s) { s.report_extensions = {"", "", "", "", ""}; }, nullptr},
      {"mask without seconds, used",
       [](auto& s) {
         // The missing "ss" part is refused only while the mask is in use; the case below sets a
         // mask without "ss" but leaves edi_choose_by_mask off, and it is accepted.
         s.edi_choose_by_mask = true;
         s.edi_name_mask = "CALL_yyyy_MM_dd_hh_mm";
       },
       "Маска имени файла: нет части \"ss\""},
      {"mask without seconds, unused", [](auto& s) { s.edi_name_mask = "x"; }, nullptr},
      {"threshold above 20", [](auto& s) { s.missing_report_min_count = 21; },
       "Сохранять позывной, если он встречается в отчетах более: от 0 до 20"},
      {"port 0", [](auto& s) { s.smtp_port = 0; }, "Порт SMTP: от 1 до 65535"},
      {"port above 65535", [](auto& s) { s.pop3_port = 70000; }, "Порт POP3: от 1 до 65535"},
      {"pause 14 s", [](auto& s) { s.send_pause_seconds = 14; }, "Таймаут отправки: от 15 до 120"},
      {"quality 0", [](auto& s) { s.diploma_jpeg_quality = 0; }, "Качество изображения: от 1 до 100"},
      {"address without scheme", [](auto& s) { s.callbook_address = "callbook.example/xml"; },
       "Адрес:"},
      {"address of a local file", [](auto& s) { s.callbook_address = "file:///etc/passwd"; },
       "Адрес:"},
      {"address without a host", [](auto& s) { s.callbook_address = "https:///xml"; }, "Адрес:"},
      {"plain http address", [](auto& s) { s.callbook_address = "http://127.0.0.1:8080/x"; },
       nullptr},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh defaults, so only its own change can produce the problem.
    app::ProgramSettings s;
    c.change(s);
    const std::string problem = app::CheckProgramSettings(s);
    if (c.field == nullptr) {
      EXPECT_EQ(problem, "") << c.what;
    } else {
      // rfind(prefix, 0) returns 0 only when the message starts with the prefix; an empty message
      // returns npos and fails.
      EXPECT_EQ(problem.rfind(c.field, 0), 0u) << c.what << ": " << problem;
    }
  }
}

}  // namespace
