#include <gtest/gtest.h>

#include "judging/fixture.h"
#include "judging/run.h"

namespace quillmar::judging {
namespace {

// Says "stop" once the journal holds a line starting with `after`, as a judge closing the
// window in the middle of a stage does.
class StopAfter : public core::Progress {
 public:
  StopAfter(const app::Session& session, std::string after) : session_(session), after_(after) {}
  bool Cancelled() const override {
    for (const std::string& line : session_.journal.Lines()) {
      if (line.rfind(after_, 0) == 0) return true;
    }
    return after_.empty();
  }

 private:
  const app::Session& session_;
  std::string after_;
};

TEST(CancelTest, TheRunStopsBetweenStages) {
  test::Fixture f;
  f.AddSubgroup("SO", "1", "");
  f.AddReport("UA1A", {"14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B 599 7 ~"}, "SO");
  f.AddReport("UA2B", {"14010 CW 2021-03-05 1200 UA2B 599 7 ~ UA1A 599 1 ~"}, "SO");
  StopAfter stop(f.session(), "Проверка QSO в отчете ");
  f.session().SetProgress(stop);
  StageHooks hooks;
  bool results = false;
  hooks.build_results = [&](app::Session&) { results = true; };
  ASSERT_TRUE(RunJudging(f.session(), hooks));
  // The cross-check that was under way ends; marking, statistics and results never start.
  EXPECT_EQ(f.Mark(0, 1), "++");
  EXPECT_FALSE(results);
  for (const std::string& line : f.session().journal.Lines()) {
    EXPECT_NE(line.rfind("Установка описания", 0), 0u) << line;
  }
  EXPECT_FALSE(f.session().timing());
}

}  // namespace
}  // namespace quillmar::judging
