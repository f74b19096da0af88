// Micro-benchmarks of helpers every QSO goes through. They need the program folder the
// main bench prepares (for Prefix.lst): QLM_BENCH_HOME, default /tmp/qlm-bench/home.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/table.h"
#include "core/text.h"
#include "judging/exchange_rules.h"
#include "refdata/call_parser.h"
#include "scoring/sort.h"

namespace {

using quillmar::core::Table;

std::string BenchHome() {
  const char* home = std::getenv("QLM_BENCH_HOME");
  return home && *home ? home : "/tmp/qlm-bench/home";
}

const std::vector<std::string>& Calls() {
  static const std::vector<std::string> calls = {
      "UA3ABC", "RZ3AQL", "R3QLM",  "DL1ABC/P", "UA3ABC/9", "K1ABC/4", "F/G3XYZ",
      "W1ABC",  "JA1MJC", "VU2SMK", "RN9AVE",   "UB5MBA",   "2E0JKD",  "RA9AEM",
      "YC7GTQ", "R0LN",   "UA0UV",  "EA3HCJ",   "SQ6PLE",   "KF4TV",   "W1ABC/KH6"};
  return calls;
}

void BM_ParseCall(benchmark::State& state) {
  quillmar::refdata::TCallParser parser(BenchHome());
  parser.SetPrefixFile("Prefix.lst");
  if (!parser.PrefixFileRead()) {
    state.SkipWithError("no Prefix.lst: run qlm-bench once, or set QLM_BENCH_HOME");
    return;
  }
  std::size_t k = 0;
  for (auto _ : state) {
    parser.ParseCall(Calls()[k++ % Calls().size()]);
    benchmark::DoNotOptimize(parser.LastHit());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseCall);

// A result table of n rows with random scores, sorted as the result building does.
void BM_SortByColumn(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  std::mt19937 rng(1);
  Table source(rows + 1, 11);
  for (std::size_t r = 1; r <= rows; ++r) {
    source.SetCell(r, 1, "CALL" + std::to_string(r));
    source.SetCell(r, 8, std::to_string(rng() % 100000));
  }
  for (auto _ : state) {
    state.PauseTiming();
    Table table = source;
    state.ResumeTiming();
    quillmar::scoring::SortByColumn(table, 8);
    benchmark::DoNotOptimize(table.Cell(1, 8));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortByColumn)->Arg(100)->Arg(1000)->Arg(5000);

// The cross-check reads the band and the minute of both rows of every pair it compares;
// these are the parses it repeats.
void BM_BandIndexOf(benchmark::State& state) {
  const std::vector<std::string> bands = {"14008", "7035", "1818", "28009", "3540", "21005"};
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quillmar::judging::BandIndexOf(bands[k++ % bands.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BandIndexOf);

void BM_MinuteOfDay(benchmark::State& state) {
  const std::vector<std::string> times = {"1200", "1214", "1259", "1301", "1347", "0000"};
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quillmar::judging::MinuteOfDay(times[k++ % times.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MinuteOfDay);

// Splitting one report's text into lines, as the reader does with every file.
void BM_SplitLines(benchmark::State& state) {
  std::string text;
  for (int k = 0; k < 1000; ++k) {
    text +=
        "QSO: 14008 CW 2024-03-16 1200 R0LN          599 001   PK     R2AOV         599 "
        "003   KA\r\n";
  }
  for (auto _ : state) {
    auto lines = quillmar::core::SplitLines(text);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SplitLines);

}  // namespace

BENCHMARK_MAIN();
