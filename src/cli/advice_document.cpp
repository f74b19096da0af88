/*
 * Builds the judge's advice for the session with the review options, optionally writes it as the
 * review page into a folder, and turns it into a JSON document. The JSON keeps its keys in
 * insertion order, and every call text is passed through UTF-8 sanitizing first.
 */
#include "cli/advice_document.h"

#include "cli/commands.h"
#include "core/codepage.h"
#include "core/files.h"
#include "output/review_page.h"
#include "workflow/qso_review.h"

namespace quillmar::cli {

scoring::Advice BuildJudgeAdvice(const app::Session& session, const std::filesystem::path& out) {
  scoring::Advice advice = scoring::BuildAdvice(session, workflow::ReviewAdviceOptions());
  // An empty path skips the page; without a contest, the page gets an empty name.
  if (!out.empty()) {
    std::string name = session.contest
                           ? session.contest->config.Text(contest::ConfKey::kContest_name)
                           : std::string();
    try {
      // The output folder is created, with any parents, before the page is written.
      std::filesystem::create_directories(out);
      output::ReviewPage(name, advice).Write(out / output::kReviewPageName);
    } catch (const core::FileError& e) {
      throw CommandError(e.what());
    } catch (const std::filesystem::filesystem_error& e) {
      throw CommandError(e.what());
    }
  }
  return advice;
}

nlohmann::ordered_json AdviceJson(const scoring::Advice& advice) {
  using J = nlohmann::ordered_json;
  // Calls are participants' text: a byte that is not UTF-8 must not stop the document.
  auto s = [](const std::string& text) { return core::SanitizeUtf8(text); };
  auto list = [&s](const std::vector<std::string>& calls) {
    J out = J::array();
    for (const auto& c : calls) out.push_back(s(c));
    return out;
  };
  J busted = J::array();
  for (const auto& b : advice.busted) {
    busted.push_back(J{{"call", s(b.call)},
                       {"row", b.row},
                       {"logged", s(b.logged)},
                       {"candidates", list(b.candidates)}});
  }
  J clock = J::array();
  for (const auto& c : advice.clock) {
    clock.push_back(J{{"call", s(c.call)},
                      {"offset_minutes", c.offset_minutes},
                      {"would_confirm", c.would_confirm}});
  }
  J reverse = J::array();
  for (const auto& log : advice.reverse_logs) {
    J qsos = J::array();
    // Each QSO is a two-element array: the sanitized call, then its row.
    for (const auto& [call, row] : log.qsos) qsos.push_back(J::array({s(call), row}));
    reverse.push_back(J{{"call", s(log.call)}, {"qsos", std::move(qsos)}});
  }
  return J{{"busted", std::move(busted)},
           {"uniques", list(advice.uniques)},
           {"clock", std::move(clock)},
           {"reverse_logs", std::move(reverse)}};
}

}  // namespace quillmar::cli
