// The judge's decisions in the judging document, so that a protest can be answered from it.

#include "cli/judging_document.h"

namespace quillmar::cli {

void AddManualMarks(nlohmann::ordered_json& doc, const app::Session& session) {
  if (session.manual_marks.empty()) return;
  nlohmann::ordered_json marks = nlohmann::ordered_json::array();
  for (const app::ManualMark& m : session.manual_marks) {
    marks.push_back({{"call", m.call},
                     {"row", m.row},
                     {"before", m.before},
                     {"after", m.after},
                     {"by", m.by},
                     {"at", m.at}});
  }
  doc["manual_marks"] = std::move(marks);
}

}  // namespace quillmar::cli
