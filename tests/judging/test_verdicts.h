#pragma once
// Marks written by hand in the tests' fixtures: the verdict each text stands for, so that a
// fixture row reads as the judging would have left it. Any other non-empty text stands for
// a note that neither confirms nor removes the QSO.

#include <cstddef>
#include <string_view>

#include "app/report.h"
#include "core/table.h"
#include "judging/descriptions.h"

namespace quillmar::test {

inline app::QsoVerdict VerdictOfMark(std::string_view text) {
  using app::Verdict;
  if (text.empty()) return {};
  if (text == "++") return {Verdict::kConfirmedBoth};
  if (text == "+") return {Verdict::kConfirmedOne};
  if (text == "---") return {Verdict::kFilteredClaimed};
  if (text == "Снято фильтром") return {Verdict::kFiltered};
  if (text == "- Снято фильтром") return {Verdict::kFilteredFolder};
  if (text == "QSO за пределами соревнований!") return {Verdict::kOutside};
  constexpr std::string_view kRepeats[] = {"Duplicate [QSO:", "Повтор [QSO:"};
  for (std::string_view head : kRepeats) {
    if (text.substr(0, head.size()) == head) {
      std::size_t row = 0;
      for (char ch : text.substr(head.size())) {
        if (ch < '0' || ch > '9') break;
        row = row * 10 + static_cast<std::size_t>(ch - '0');
      }
      return app::QsoVerdict::Repeat(row);
    }
  }
  return {Verdict::kListenerUnconfirmed};
}

// Sets a fixture row's mark: its verdict with the text as given, in both tables.
inline void SetMark(app::Report& report, std::size_t row, std::string_view text) {
  report.SetVerdict(row, VerdictOfMark(text), text);
}

// The verdicts of a table whose marks were written by hand (for the passes that count a
// table of their own).
inline auto VerdictsOfMarks(const core::Table& table) {
  return [&table](std::size_t row) {
    return VerdictOfMark(table.Cell(row, app::ReportCol::kMark));
  };
}

// What the marking stage would have recorded beside a note written here as text.
inline app::UnconfirmedRow UnconfirmedRowOfNote(std::string_view note) {
  app::UnconfirmedRow u;
  {
    const std::size_t reference = note.starts_with("[") ? note.find("], ") : note.npos;
    const std::string_view text = reference == note.npos ? note : note.substr(reference + 3);
    for (auto language : {judging::Language::kEnglish, judging::Language::kRussian}) {
      for (std::size_t k = 0; k < judging::kErrorKindCount; ++k) {
        const auto kind = static_cast<app::ErrorKind>(k);
        const std::string_view head = judging::DescriptionHead(kind, language);
        if (!head.empty() && text.starts_with(head)) {
          u.note = app::NoteKind::kDescription;
          u.error = kind;
          return u;
        }
      }
    }
  }
  if (note.starts_with("NoLog") || note.starts_with("Нет отчета")) {
    u.note = app::NoteKind::kNoLog;
  } else if (note.starts_with("NotInLog") || note.starts_with("Неизвестное QSO")) {
    u.note = app::NoteKind::kNotInLog;
    u.error = app::ErrorKind::kNotInLog;
  } else if (note.starts_with("JumpBand")) {
    u.verdict = app::QsoVerdict::BandJump(5, 4);
  } else {
    u.verdict = VerdictOfMark(note);
  }
  return u;
}

}  // namespace quillmar::test
