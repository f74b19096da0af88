/*
 * Composes the letter to a participant: its starting text, the saved template, macro replacement,
 * signature and subject, and finally the MIME message built with GMime. The window's text comes
 * from InitialLetterText, which prefers the language's template file in the home folder;
 * SaveLetterTemplate writes that file back. BuildLetter takes the finished Letter and converts the
 * body to the chosen charset through Encode, falling back to UTF-8 when that fails. It then joins
 * a plain-text part and one base64 part per attachment into a message with CR LF line ends.
 */
#include "comms/letter.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "comms/mail_address.h"
#include "comms/mail_gmime.h"
#include "core/codepage.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/text.h"

namespace quillmar::comms {

namespace fs = std::filesystem;

const std::vector<Charset>& Charsets() {
  static const std::vector<Charset> list = {
      {"Arabic(Windows)", "windows-1256"},
      {"Baltic(ISO)", "iso-8859-4"},
      {"Baltic(Windows)", "windows-1257"},
      {"Central Euporean(ISO)", "iso-8859-2"},
      {"Central Euporean(Windows)", "windows-1250"},
      {"Chinese Simplified(GB18030)", "GB18030"},
      {"Chinese Simplified(GB2312)", "gb2312"},
      {"Chinese Simplified(HZ)", "hz-gb-2312"},
      {"Chinese Traditional(Big5)", "big5"},
      {"Cyrillic(ISO)", "iso-8859-5"},
      {"Cyrillic(KOI8-R)", "koi8-r"},
      {"Cyrillic(KOI8-U)", "koi8-u"},
      {"Cyrillic(Windows)", "windows-1251"},
      {"Greek(ISO)", "iso-8859-7"},
      {"Greek(Windows)", "windows-1253"},
      {"Hebrew(Windows)", "windows-1255"},
      {"Japanese(JIS)", "iso-2022-jp"},
      {"Korean", "ks_c_5601-1987"},
      {"Korean(EUC)", "euc-kr"},
      {"Latin 9(ISO)", "iso-8859-15"},
      {"Thai(Windows)", "windows-874"},
      {"Turkish(ISO)", "iso-8859-9"},
      {"Turkish(Windows)", "windows-1254"},
      {"Unicode(UTF-7)", "utf-7"},
      {"Unicode(UTF-8)", "utf-8"},
      {"Vietnames(Windows)", "windows-1258"},
      {"Western European(ISO)", "iso-8859-1"},
      {"Western European(Windows)", "windows-1252"},
      {"По умолчанию", ""},
  };
  // The order is the display order; the empty value at the end means no charset was picked, and
  // BuildLetter then sends UTF-8.
  return list;
}

std::string TemplateFileName(LetterLanguage language) {
  // Any language other than kEnglish takes the Russian file.
  return language == LetterLanguage::kEnglish ? "SMessage_EN.msg" : "SMessage_RU.msg";
}

std::string DefaultLetterText(std::string_view contest_title, std::string_view judge_name,
                              std::string_view judge_call, DefaultTextUse use) {
  std::string text = "Здравствуйте.\n\n";
  text +=
      use == DefaultTextUse::kOpening ? "Результаты за соревнования " : "Отчет за соревнования ";
  text += "\"" + std::string(contest_title) + "\"\n\n";
  text += "С уважением, " + std::string(judge_name) + " " + std::string(judge_call);
  return text;
}

std::optional<std::string> LoadLetterTemplate(const fs::path& home, LetterLanguage language) {
  auto file = core::FindNoCase(home, TemplateFileName(language));
  if (!file) return std::nullopt;
  std::string text = core::ReadTextFile(*file);
  // CR LF line ends of a saved template become "\n", the same line ends the default text uses.
  return core::ReplaceAll(std::move(text), "\r\n", "\n");
}

std::string InitialLetterText(const fs::path& home, LetterLanguage language,
                              std::string_view contest_title, std::string_view judge_name,
                              std::string_view judge_call, DefaultTextUse use) {
  if (auto text = LoadLetterTemplate(home, language)) return *text;
  LetterLanguage other =
      language == LetterLanguage::kEnglish ? LetterLanguage::kRussian : LetterLanguage::kEnglish;
  // Only this language's template is missing while the other exists, so the text starts empty
  // instead of taking the default.
  if (core::FindNoCase(home, TemplateFileName(other))) return {};
  return DefaultLetterText(contest_title, judge_name, judge_call, use);
}

void SaveLetterTemplate(const fs::path& home, LetterLanguage language, std::string_view text) {
  // Any mix of line ends is first reduced to "\n" and then each becomes CR LF, so CR LF pairs
  // already present are not doubled.
  std::string crlf =
      core::ReplaceAll(core::ReplaceAll(std::string(text), "\r\n", "\n"), "\n", "\r\n");
  std::string bytes;
  // LimitToCp1251 leaving the text unchanged means every character fits Windows-1251, so the
  // single-byte form is written.
  if (core::LimitToCp1251(crlf) == crlf) {
    bytes = core::Utf8ToCp1251(crlf);
  } else {
    // The prefix is the UTF-8 byte-order mark named in the header.
    bytes = "\xEF\xBB\xBF" + crlf;
  }
  core::WriteFileAtomic(core::ResolveNoCase(home, TemplateFileName(language)), bytes);
}

std::string ConvertMacros(std::string_view text, std::string_view judge_call,
                          std::string_view contest_title, std::string_view judge_name) {
  // Macros are replaced in this order: <CALL>, then <Contest>, then <Name>.
  std::string out = core::ReplaceAll(std::string(text), "<CALL>", judge_call);
  out = core::ReplaceAll(std::move(out), "<Contest>", contest_title);
  return core::ReplaceAll(std::move(out), "<Name>", judge_name);
}

std::string SignatureLine(LetterLanguage language) {
  std::string quoted = std::string("\"") + kProgramName + "\"";
  return language == LetterLanguage::kEnglish ? "*** Sent through the program of " + quoted + " ***"
                                              : "*** Отправлено через программу " + quoted + " ***";
}

std::string LetterBody(std::string_view text, LetterLanguage language) {
  std::string body(text);
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  return body + "\n\n" + SignatureLine(language);
}

std::string LetterSubject(std::string_view contest_cbr) {
  return "RESULTS CONTEST " + std::string(contest_cbr);
}

namespace {

// The text in `charset`, or nullopt when iconv lacks the charset or the text holds a
// character it cannot carry.
std::optional<std::string> Encode(std::string_view utf8, const std::string& charset) {
  // iconv converts from UTF-8 into the target charset; an unknown charset name makes iconv_open
  // return (iconv_t)-1.
  iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  // The input is copied because iconv takes a non-const input pointer.
  std::string in(utf8);
  char* src = in.data();
  std::size_t left = in.size();
  char buffer[4096];
  bool ok = true;
  for (bool flushing = false;;) {
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    // A normal pass converts input; the flushing pass, with null input, writes the closing shift
    // sequence that stateful charsets such as iso-2022-jp or utf-7 need.
    std::size_t rc =
        flushing ? iconv(cd, nullptr, nullptr, &dst, &room) : iconv(cd, &src, &left, &dst, &room);
    // Output is kept from every pass, including one that stopped on E2BIG.
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (rc == static_cast<std::size_t>(-1)) {
      // E2BIG only means the buffer filled, and the next pass resumes where iconv stopped; EILSEQ
      // or EINVAL (a character the charset lacks, or cut input) give nullopt.
      if (errno == E2BIG) continue;
      ok = false;
      break;
    }
    if (flushing) break;
    // Once all input is used, one more pass flushes and then the loop ends.
    if (left == 0) flushing = true;
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return out;
}

std::string MimeTypeOf(const fs::path& file) {
  // The extension matches in any letter case: "REPORT.PDF" gives application/pdf, and unknown
  // extensions give application/octet-stream.
  std::string ext = core::ToLower(file.extension().string());
  if (ext == ".zip") return "application/zip";
  if (ext == ".pdf") return "application/pdf";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".bmp") return "image/bmp";
  if (ext == ".png") return "image/png";
  if (ext == ".htm" || ext == ".html") return "text/html";
  if (ext == ".xlsx") return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
  if (ext == ".docx") {
    return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
  }
  if (ext == ".txt" || ext == ".ubn" || ext == ".cbr") return "text/plain";
  return "application/octet-stream";
}

GMimeObject* TextPart(const std::string& bytes, const std::string& charset) {
  GMimePart* part = g_mime_part_new_with_type("text", "plain");
  g_mime_object_set_content_type_parameter(GCast<GMimeObject>(part), "charset", charset.c_str());
  GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  GPtr<GMimeDataWrapper> content(
      g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, content.get());
  // With the 7-bit constraint GMime picks the encoding from the content, so text outside ASCII
  // gets an encoding that carries it in 7-bit lines.
  g_mime_part_set_content_encoding(
      part, g_mime_part_get_best_content_encoding(part, GMIME_ENCODING_CONSTRAINT_7BIT));
  return GCast<GMimeObject>(part);
}

GMimeObject* FilePart(const fs::path& file) {
  std::string bytes = core::ReadFileBytes(file);
  std::string type = MimeTypeOf(file);
  std::size_t slash = type.find('/');
  // The MIME type is split at its slash into type and subtype for GMime.
  GMimePart* part =
      g_mime_part_new_with_type(type.substr(0, slash).c_str(), type.substr(slash + 1).c_str());
  GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  GPtr<GMimeDataWrapper> content(
      g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, content.get());
  // Every attachment goes as base64 whatever its content.
  g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
  // GMime writes a name outside ASCII as an RFC 2231 parameter.
  g_mime_part_set_filename(part, file.filename().string().c_str());
  return GCast<GMimeObject>(part);
}

}  // namespace

BuiltLetter BuildLetter(const Letter& letter) {
  // Both addresses are checked before GMime is set up or anything is built.
  if (!IsMailAddress(letter.from)) throw std::invalid_argument("bad sender address");
  if (!IsMailAddress(letter.to)) throw std::invalid_argument("bad recipient address");
  EnsureGMime();
  BuiltLetter built;
  // Body line ends become CR LF before encoding, matching the DOS newline format the message is
  // written with.
  std::string body = core::ReplaceAll(core::ReplaceAll(letter.body, "\r\n", "\n"), "\n", "\r\n");
  std::string charset = letter.charset.empty() ? "utf-8" : letter.charset;
  std::optional<std::string> encoded = Encode(body, charset);
  if (!encoded) {
    charset = "utf-8";
    // The UTF-8 body goes out unchanged, and the caller learns of this through charset_fell_back.
    encoded = body;
    built.charset_fell_back = true;
  }
  built.charset = charset;

  GPtr<GMimeMessage> message(g_mime_message_new(TRUE));
  GMimeObject* top = GCast<GMimeObject>(message.get());
  g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, nullptr, letter.from.c_str());
  g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO, nullptr, letter.to.c_str());
  // The subject is encoded in the letter's charset when it can carry it, else in UTF-8.
  std::string subject_charset = Encode(letter.subject, charset) ? charset : "utf-8";
  g_mime_message_set_subject(message.get(), letter.subject.c_str(), subject_charset.c_str());
  GDateTime* now = g_date_time_new_now_utc();
  g_mime_message_set_date(message.get(), now);
  g_date_time_unref(now);
  // The Message-ID's domain is taken from the sender's address.
  std::string domain(DomainOf(letter.from));
  char* id = g_mime_utils_generate_message_id(domain.c_str());
  g_mime_message_set_message_id(message.get(), id);
  g_free(id);
  g_mime_object_set_header(top, "X-Mailer", kProgramName, nullptr);

  GPtr<GMimeObject> text(TextPart(*encoded, charset));
  if (letter.attachments.empty()) {
    g_mime_message_set_mime_part(message.get(), text.get());
  } else {
    GPtr<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
    g_mime_multipart_add(mixed.get(), text.get());
    // Each attachment is read now by FilePart; a read failure throws out of BuildLetter before any
    // message bytes are produced.
    for (const fs::path& file : letter.attachments) {
      GPtr<GMimeObject> part(FilePart(file));
      g_mime_multipart_add(mixed.get(), part.get());
    }
    g_mime_message_set_mime_part(message.get(), GCast<GMimeObject>(mixed.get()));
  }

  GMimeFormatOptions* options = g_mime_format_options_new();
  // The DOS newline format makes the whole message, headers included, use CR LF.
  g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
  GPtr<GMimeStream> out(g_mime_stream_mem_new());
  g_mime_object_write_to_stream(top, options, out.get());
  g_mime_format_options_free(options);
  built.bytes = MemStreamBytes(out.get());
  return built;
}

}  // namespace quillmar::comms
