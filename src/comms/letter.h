#pragma once
// The letter to a participant: its text from the template of the chosen language with the
// macros replaced, the signature line, the subject, the charset, and the message itself
// (RFC 2047 headers, the text in the chosen charset, every file as a base64 attachment).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::comms {

enum class LetterLanguage { kRussian = 0, kEnglish = 1 };

struct Charset {
  const char* display;  // "Cyrillic(Windows)"
  const char* value;    // "windows-1251"; empty for "По умолчанию"
};
// The charset list in its order; the last entry, "По умолчанию", is chosen at first.
const std::vector<Charset>& Charsets();

inline constexpr const char* kProgramName = "Zelkor Quillmar";

// SMessage_RU.msg / SMessage_EN.msg in the program folder.
std::string TemplateFileName(LetterLanguage language);

// The text used when neither template exists. On opening the window its third line reads
// "Результаты за соревнования ..."; after a change of language "Отчет за соревнования ...".
enum class DefaultTextUse { kOpening, kLanguageChange };
std::string DefaultLetterText(std::string_view contest_title, std::string_view judge_name,
                              std::string_view judge_call, DefaultTextUse use);

// The template of `language` (either encoding the reports use), or nullopt when it is
// missing.
std::optional<std::string> LoadLetterTemplate(const std::filesystem::path& home,
                                              LetterLanguage language);
// The text of the window after opening or a change of language: the template of the
// language, else the default text (neither template exists), else empty.
std::string InitialLetterText(const std::filesystem::path& home, LetterLanguage language,
                              std::string_view contest_title, std::string_view judge_name,
                              std::string_view judge_call, DefaultTextUse use);
// "Сохранить текст письма (макросы)": Windows-1251 with CR LF as the old program wrote it,
// or UTF-8 with a byte-order mark when the text holds characters Windows-1251 lacks.
void SaveLetterTemplate(const std::filesystem::path& home, LetterLanguage language,
                        std::string_view text);

// "<CALL>" → the judge's call, "<Contest>" → the contest title, "<Name>" → the judge's name.
std::string ConvertMacros(std::string_view text, std::string_view judge_call,
                          std::string_view contest_title, std::string_view judge_name);

// "*** Отправлено через программу "Zelkor Quillmar" ***" or its English form.
std::string SignatureLine(LetterLanguage language);
// The letter text, an empty line, the signature line.
std::string LetterBody(std::string_view text, LetterLanguage language);
// "RESULTS CONTEST " + Contest_name_cbr.
std::string LetterSubject(std::string_view contest_cbr);

struct Letter {
  std::string from;
  std::string to;
  std::string subject;  // UTF-8
  std::string body;     // UTF-8, lines separated by "\n" or "\r\n"
  std::string charset;  // a value of Charsets(); empty: UTF-8
  std::vector<std::filesystem::path> attachments;
};

struct BuiltLetter {
  std::string bytes;               // the whole message, CR LF line ends
  std::string charset;             // the charset the text went out in
  bool charset_fell_back = false;  // the chosen charset could not carry the text: UTF-8
};

// Builds the message. Each attachment is read from its file now, so a letter never holds
// another letter's file. Throws core::FileError for an attachment that cannot be read and
// std::invalid_argument for an address IsMailAddress refuses.
BuiltLetter BuildLetter(const Letter& letter);

}  // namespace quillmar::comms
