#pragma once
// Word-processor documents (.docx): WordprocessingML written by hand into a zip package. A
// document is a run of paragraphs and bordered tables on A4 pages, with its properties.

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
  // The width between the page margins, which a table spans until its columns are set.
  double TextWidth() const;

  // One paragraph; line breaks in the text become line breaks within it.
  void AddParagraph(std::string_view text, const DocxText& format = {});
  // A table with single inside and outside borders; column c is widths_pt[c] wide (a column
  // beyond the list takes an even share of the text width). Every cell is written, row 0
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
  std::string body_;  // the body's blocks so far
};

// Text for an XML element or attribute: valid UTF-8, markup characters as references,
// characters XML cannot hold dropped.
std::string EscapeXml(std::string_view text);

}  // namespace quillmar::output
