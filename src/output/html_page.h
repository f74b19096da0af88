#pragma once
// The one frame, section heading and grid table every published page is made of: XHTML
// 1.0 Transitional, UTF-8 without a byte-order mark, CR LF line ends. Every text that comes
// from outside the program (cells, captions, names, notes) is escaped, so a report's text
// can never become markup in a published page.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.h"

namespace quillmar::output {

// Valid UTF-8 with "&", "<" and ">" written as character references.
std::string EscapeHtml(std::string_view text);

// The width value of each column: its width × 100 divided by the base, remainder dropped.
// Columns beyond `widths` take the grid's default width.
std::vector<int> WidthPercents(const std::vector<int>& widths, int base, std::size_t columns);

class HtmlPage {
 public:
  explicit HtmlPage(std::string_view title);

  // The section heading of a text.
  void Heading(std::string_view text);
  // The grid table of a table: row 0 as centred heading cells, the others right-aligned,
  // each column with its width value against `base`.
  void Grid(const core::Table& table, const std::vector<int>& widths, int base);
  // "<p>" + text + "</p>".
  void Paragraph(std::string_view text);
  // The empty paragraph that closes a section.
  void Gap();

  std::vector<std::string> Lines() const;
  // The page's bytes: the lines joined with CR LF.
  std::string Bytes() const;
  // Writes the page, replacing an existing file. Throws core::FileError.
  void Write(const std::filesystem::path& file) const;

 private:
  std::string title_;
  std::vector<std::string> body_;
};

}  // namespace quillmar::output
