#pragma once
// Word-processor documents (.docx): WordprocessingML written by hand into a zip package. A
// document is a run of paragraphs and bordered tables on A4 pages, with its properties. It is
// made of sections, each on portrait or landscape pages, so a wide table can have a page
// turned for it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.h"

namespace quillmar::output {

struct DocxProperties {
  std::string title;
  std::string subject;
  std::string author;
  std::string comments;
};

enum class DocxAlign { kLeft, kCenter };
enum class DocxOrientation { kPortrait, kLandscape };

struct DocxText {
  DocxAlign align = DocxAlign::kLeft;
  bool bold = false;
  double size_pt = 0;  // 0: the document's font size
};

class DocxWriter {
 public:
  DocxWriter();

  void SetProperties(DocxProperties properties) { properties_ = std::move(properties); }
  void SetFont(std::string name, double size_pt);
  void SetMargins(double left_pt, double top_pt);
  // The width between the page margins of the current section, which a table spans until
  // its columns are set.
  double TextWidth() const;
  double TextWidth(DocxOrientation orientation) const;
  // What follows goes on pages of this orientation; a change starts a new section on a new
  // page. The first section takes the orientation given before any text.
  void SetOrientation(DocxOrientation orientation);
  DocxOrientation Orientation() const { return orientation_; }

  // One paragraph; line breaks in the text become line breaks within it.
  void AddParagraph(std::string_view text, const DocxText& format = {});
  // A table with single inside and outside borders; column c is widths_pt[c] wide (a column
  // beyond the list takes an even share of the text width); a table wider than the text
  // width has all its columns narrowed in proportion to fit it. Every cell is written, row 0
  // included.
  void AddTable(const core::Table& table, const std::vector<double>& widths_pt);

  // The package's parts: [Content_Types].xml, _rels/.rels, word/document.xml,
  // word/styles.xml, word/_rels/document.xml.rels, docProps/core.xml, docProps/app.xml.
  std::string DocumentXml() const;
  std::string StylesXml() const;
  std::string CoreXml() const;
  // Writes the document, replacing an existing file. Throws core::FileError.
  void Save(const std::filesystem::path& file) const;

 private:
  DocxProperties properties_;
  std::string font_ = "Times New Roman";
  double font_size_pt_ = 11;
  double left_margin_pt_ = 85.05;
  double top_margin_pt_ = 56.7;
  DocxOrientation orientation_ = DocxOrientation::kPortrait;
  std::string body_;  // the body's blocks so far

  std::string SectionXml() const;
};

// Text for an XML element or attribute: valid UTF-8, markup characters as references,
// characters XML cannot hold dropped.
std::string EscapeXml(std::string_view text);

}  // namespace quillmar::output
