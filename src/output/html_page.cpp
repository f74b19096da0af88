/*
 * Builds a published page as a list of lines. Each content method escapes its text and appends one
 * or more markup lines to body_, and Lines wraps them in a fixed XHTML head and closing tags.
 * Bytes joins the lines with CR LF, and Write saves them atomically through core::WriteFileAtomic.
 */
#include "output/html_page.h"

#include "core/codepage.h"
#include "core/files.h"
#include "core/text.h"

namespace quillmar::output {

namespace {

// The width a grid column has until it is given one.
constexpr int kDefaultColumnWidth = 64;

}  // namespace

std::string EscapeHtml(std::string_view text) {
  // The text is made valid UTF-8 first, so the escaping below and everything built on it only sees
  // valid bytes. Quotes are left alone here; EscapeXml adds them.
  std::string valid = core::SanitizeUtf8(text);
  std::string out;
  out.reserve(valid.size());
  for (char c : valid) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::vector<int> WidthPercents(const std::vector<int>& widths, int base, std::size_t columns) {
  std::vector<int> out(columns, 0);
  // A base of 0 or less gives 0 for every column instead of dividing by it.
  if (base <= 0) return out;
  for (std::size_t c = 0; c < columns; ++c) {
    int width = c < widths.size() ? widths[c] : kDefaultColumnWidth;
    // Integer division drops the remainder: widths {65, 45, 58, 240} over base 408 give 15, 11, 14
    // and 58, which sum to 98 rather than 100.
    out[c] = width * 100 / base;
  }
  return out;
}

HtmlPage::HtmlPage(std::string_view title) : title_(EscapeHtml(title)) {}

void HtmlPage::Heading(std::string_view text) {
  body_.push_back("<p><h2><em><div align=\"center\">" + EscapeHtml(text) +
                  "<strong></strong></div></em></h2></p>");
}

void HtmlPage::Grid(const core::Table& table, const std::vector<int>& widths, int base) {
  std::vector<int> percent = WidthPercents(widths, base, table.ColCount());
  body_.emplace_back("<TABLE width=\"100%\" border=\"2\"><TR>");
  auto cell = [&](std::size_t r, std::size_t c, std::string_view align) {
    return "<TD align=\"" + std::string(align) + "\" width=\"" + std::to_string(percent[c]) +
           "%\">" + EscapeHtml(table.Cell(r, c)) + "</TD>";
  };
  // Row 0 becomes the centred heading row. Each body_ entry is one cell, so every cell is its own
  // line in the page.
  for (std::size_t c = 0; c < table.ColCount(); ++c) body_.push_back(cell(0, c, "center"));
  body_.emplace_back("</TR>");
  for (std::size_t r = 1; r < table.RowCount(); ++r) {
    body_.emplace_back("<TR>");
    for (std::size_t c = 0; c < table.ColCount(); ++c) body_.push_back(cell(r, c, "right"));
    body_.emplace_back("</TR>");
  }
  body_.emplace_back("</TABLE>");
}

void HtmlPage::Paragraph(std::string_view text) {
  body_.push_back("<p>" + EscapeHtml(text) + "</p>");
}

void HtmlPage::Gap() { body_.emplace_back("<P></P>"); }

std::vector<std::string> HtmlPage::Lines() const {
  std::vector<std::string> lines = {
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"ru-ru\" lang=\"ru-ru\">",
      "<head>",
      "<title>" + title_ + "</title>",
      "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>",
      "</head>",
      "<body>"};
  lines.insert(lines.end(), body_.begin(), body_.end());
  lines.emplace_back("</body>");
  lines.emplace_back("</html>");
  return lines;
}

std::string HtmlPage::Bytes() const { return core::JoinCrLf(Lines()); }

void HtmlPage::Write(const std::filesystem::path& file) const {
  core::WriteFileAtomic(file, Bytes());
}

}  // namespace quillmar::output
