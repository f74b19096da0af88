#pragma once
// review.html: the review aids of a judged contest on one page, for the judges (likely
// busted calls, uniques, report clocks, and the reverse logs of stations without a report).

#include <string_view>

#include "output/html_page.h"
#include "scoring/advice.h"

namespace quillmar::output {

HtmlPage ReviewPage(std::string_view contest_name, const scoring::Advice& advice);

inline constexpr const char* kReviewPageName = "review.html";

}  // namespace quillmar::output
