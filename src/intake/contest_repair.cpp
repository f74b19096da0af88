/*
 * Rewrites the CONTEST line of reports that failed to load so that they name the chosen contest,
 * leaving every other byte of the file as it was. RepairContestBytes detects the file's encoding
 * from a leading sample and writes the new line in that encoding. For UTF-16 files it instead
 * decodes the whole file to UTF-8, repairs it and encodes it back. RepairLines does the
 * line-by-line rewrite. RepairContestLines asks the judge to confirm, finds each not-loaded
 * report's file through the session's report list and writes back only the files whose bytes
 * changed.
 */
#include "intake/contest_repair.h"

#include <exception>
#include <vector>

#include "core/codepage.h"
#include "core/encoding.h"
#include "core/files.h"
#include "intake/report_files.h"

namespace quillmar::intake {

namespace {

constexpr std::string_view kTag = "CONTEST:";

// The repair on bytes whose line ends are single bytes (every encoding but UTF-16).
std::string RepairLines(std::string_view bytes, std::string_view contest_line) {
  // Checked over the whole file before the loop, so the second line is inserted only when no line
  // anywhere holds the tag.
  const bool has_tag = bytes.find(kTag) != std::string_view::npos;
  std::string out;
  out.reserve(bytes.size() + contest_line.size() + 2);
  std::size_t start = 0;
  bool first = true;
  while (start < bytes.size()) {
    // A "\r\n" pair counts as one line end, and a lone '\r' or '\n' as one each: for "A\r\nB", end
    // is 1 and next is 3.
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    std::size_t next = end;
    if (next < bytes.size())
      next += (bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n') ? 2 : 1;
    std::string_view line = bytes.substr(start, end - start);
    std::string_view ending = bytes.substr(end, next - end);
    // The whole line is replaced, including any text before the tag; the search is case-sensitive,
    // so "contest:" is not matched.
    out += line.find(kTag) != std::string_view::npos ? contest_line : line;
    if (first && !has_tag) {
      // A first line without an end (a one-line file) gets "\r\n" before the inserted line:
      // "START-OF-LOG" becomes "START-OF-LOG\r\nCONTEST: X".
      std::string_view eol = ending.empty() ? std::string_view("\r\n") : ending;
      out += eol;
      out += contest_line;
      // A one-line file without a final line end keeps that shape.
      if (!ending.empty()) out += ending;
    } else {
      out += ending;
    }
    first = false;
    start = next;
  }
  // Empty input never enters the loop, so the result is just the contest line followed by "\r\n".
  if (first) {
    out += contest_line;
    out += "\r\n";
  }
  return out;
}

}  // namespace

std::string RepairContestBytes(std::string_view bytes, std::string_view contest_cbr) {
  const std::string line = "CONTEST: " + std::string(contest_cbr);
  // Only the first kEncodingSampleBytes bytes decide the encoding.
  std::string_view sample = bytes.substr(0, core::kEncodingSampleBytes);
  core::TextEncoding code = core::DetectEncoding(sample);
  switch (code) {
    case core::TextEncoding::kUtf16Le:
    case core::TextEncoding::kUtf16Be: {
      const bool le = code == core::TextEncoding::kUtf16Le;
      // The mark is put back only when the file started with it, because detection does not need a
      // mark to be present.
      std::string_view bom = le ? std::string_view("\xFF\xFE", 2) : std::string_view("\xFE\xFF", 2);
      // UTF-16 line ends are two bytes wide, which RepairLines cannot split, so the text is
      // repaired as UTF-8 and encoded back.
      std::string text = core::DecodeDetected(bytes, code);
      std::string fixed = RepairLines(text, line);
      std::string out = bytes.starts_with(bom) ? std::string(bom) : std::string();
      out += core::FromUtf8(fixed, le ? core::Codepage::kUtf16Le : core::Codepage::kUtf16Be);
      return out;
    }
    case core::TextEncoding::kUtf8:
      return RepairLines(bytes, line);
    case core::TextEncoding::kCp866:
      return RepairLines(bytes, core::FromUtf8(line, core::Codepage::kCp866));
    default:
      // Plain text is read back as Windows-1251, so the name is written that way.
      return RepairLines(bytes, core::Utf8ToCp1251(line));
  }
}

bool RepairContestLines(app::Session& session) {
  if (!session.prompter().Ask(
          "Подтверждение",
          "Вы действительно подтверждаете, что данные отчеты соответствуют выбранным "
          "соревнованиям?")) {
    return false;
  }
  // With no contest chosen, the confirmation still counts as yes, but no file is touched.
  if (!session.HasContest()) return true;
  const std::string& cbr = session.contest->config.Text(contest::ConfKey::kContest_name_cbr);
  const std::vector<std::string> names = session.not_loaded;
  for (const std::string& name : names) {
    std::optional<std::filesystem::path> file;
    // The first entry of report_files equal to the name gives the index whose file is repaired; a
    // name with no match is skipped.
    for (std::size_t o = 0; o < session.report_files.size() && !file; ++o) {
      if (session.report_files[o] == name) file = ReportFileOf(session, o);
    }
    if (!file) continue;
    try {
      std::string bytes = core::ReadFileBytes(*file);
      std::string fixed = RepairContestBytes(bytes, cbr);
      // A file that already names the contest exactly is not written.
      if (fixed != bytes) core::WriteFileAtomic(*file, fixed);
    } catch (const std::exception& e) {
      session.prompter().Message("Ошибка", e.what(), core::MessageIcon::kError);
    }
  }
  return true;
}

}  // namespace quillmar::intake
