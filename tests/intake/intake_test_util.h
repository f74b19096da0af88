#pragma once
// A program folder with one contest, a report folder and a session over them, for the
// intake tests. Contests are written as readable configuration sources and built into
// containers, as the judge's own configurations are.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"
#include "contest/choose.h"
#include "contest/conf_source.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/temp_dir.h"

namespace quillmar::intake::test {

using core::test::GetBytes;
using core::test::PutBytes;

inline std::filesystem::path Fixture(std::string_view name) {
  return std::filesystem::path(QLM_FIXTURES) / "intake" / name;
}

// A contest source: name, QSO-line template, band flags and extra keys as INI lines.
struct ContestSpec {
  std::string cbr = "TEST-CUP";
  std::string tmpl = "QSO: *f MD YEAR-MO-DA TIME myC* mRS mNu mD CAL RST Num Dp";
  std::string bands = "B80=1\nB40=1\n";
  std::string extra;  // more "[Section]\nKey=value" text
  int telo = 1;       // WTochKratTelo

  std::string Source() const {
    return "[ContestName]\nContest_name=Test\nContest_name_cbr=" + cbr +
           "\nName_cfg_file=TEST.cfg\n[ContestBands]\n" + bands +
           "[ContestTeloOtchet]\nWTochKratTelo=" + std::to_string(telo) + "\nTeloString=" + tmpl +
           "\n" + extra;
  }
};

class IntakeTest : public ::testing::Test {
 protected:
  // Chooses the contest; `settings` is the text of SOption.ini (subgroup definitions and
  // program settings live there).
  void UseContest(const ContestSpec& spec, std::string_view settings = {}) {
    WriteSettings(settings);
    PutBytes(home_ / "CONF" / "TEST.conf", contest::BuildContainer(spec.Source(), "test").bytes);
    session_ = std::make_unique<app::Session>(home_.path(), prompter_, progress_);
    contest::ChooseOptions options;
    options.now = std::chrono::sys_days{std::chrono::year{2024} / 3 / 1};
    session_->contest = contest::ChooseContest(
        home_.path(), "TEST.cfg", core::IniFile(home_ / "SOption.ini"), prompter_, options);
    prompter_.Clear();
  }
  void UseContestSource(const std::filesystem::path& source, std::string_view name_cfg_file) {
    std::string base(name_cfg_file.substr(0, name_cfg_file.rfind('.')));
    contest::BuildContainerFile(source, home_ / "CONF" / (base + ".conf"));
    session_ = std::make_unique<app::Session>(home_.path(), prompter_, progress_);
    contest::ChooseOptions options;
    options.now = std::chrono::sys_days{std::chrono::year{2024} / 3 / 1};
    session_->contest = contest::ChooseContest(
        home_.path(), name_cfg_file, core::IniFile(home_ / "SOption.ini"), prompter_, options);
    prompter_.Clear();
  }
  void WriteSettings(std::string_view text) {
    core::IniFile ini = core::IniFile::FromText(text);
    ini.SetPath(home_ / "SOption.ini");
    ini.Save();
  }
  void PutReport(std::string_view name, std::string_view text) { PutBytes(reports_ / name, text); }
  app::Session& session() { return *session_; }
  const std::vector<std::string>& Journal() const { return session_->journal.Lines(); }
  bool JournalHas(std::string_view line) const {
    for (const auto& l : Journal()) {
      if (l == line) return true;
    }
    return false;
  }

  core::test::TempDir home_;
  core::test::TempDir reports_;
  core::RecordingPrompter prompter_;
  core::Progress progress_;
  std::unique_ptr<app::Session> session_;
};

// A Cabrillo report with the given header lines and QSO lines.
inline std::string Cabrillo(std::string_view contest, std::string_view call,
                            const std::vector<std::string>& qsos, std::string_view more = {}) {
  std::string text = "START-OF-LOG: 3.0\r\nCONTEST: " + std::string(contest) + "\r\n";
  if (!call.empty()) text += "CALLSIGN: " + std::string(call) + "\r\n";
  text += more;
  for (const auto& q : qsos) text += q + "\r\n";
  text += "END-OF-LOG:\r\n";
  return text;
}

}  // namespace quillmar::intake::test
