/*
 * Runs the stages in order, each using the one before: the stations, the QSOs planned among them,
 * a fault for each QSO side, then the written reports, and returns their counts.
 */
#include "gen/generator.h"

#include "gen/faults.h"
#include "gen/qso_plan.h"
#include "gen/stations.h"

namespace quillmar::gen {

GenerateResult Generate(const GenOptions& options) {
  const StationSet set = BuildStations(options);
  const QsoPlan plan = PlanQsos(options, set.stations);
  const std::vector<Fault> faults = AssignFaults(options, set.stations, plan);
  GenerateResult result;
  result.stations = set.stations.size();
  result.qsos = plan.qsos.size();
  result.calls_from_file = set.calls_from_file;
  result.written = WriteReports(options, set.stations, plan, faults);
  return result;
}

}  // namespace quillmar::gen
