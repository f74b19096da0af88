/*
 * Builds a .docx package from strings. Each AddParagraph or AddTable call appends WordprocessingML
 * to body_, and each orientation change closes the current section inside a final empty paragraph
 * that carries its page size and margins. DocumentXml wraps the body, ends it with a paragraph
 * when needed and appends the last section's properties from the writer's state at that moment, so
 * settings made after the last orientation change govern the last section. StylesXml turns the
 * font and size into document defaults, CoreXml turns the properties into core metadata, and Save
 * zips these with fixed content-type and relationship parts.
 */
#include "output/docx_writer.h"

#include <cmath>

#include "core/codepage.h"
#include "core/text.h"
#include "output/html_page.h"
#include "output/zip_package.h"

namespace quillmar::output {

namespace {

// A4 in points, and the right and bottom margins of a new document.
constexpr double kPageWidthPt = 595.3;
constexpr double kPageHeightPt = 841.9;
constexpr double kRightMarginPt = 42.55;
constexpr double kBottomMarginPt = 56.7;

// Every part begins with this declaration, and the CR LF after it becomes part of each part's
// bytes.
constexpr std::string_view kXmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr std::string_view kWordNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// Page sizes and margins are written in twentieths of a point and font sizes in half-points, both
// rounded to the nearest whole: Twips(595.3) is 11906, HalfPoints(11) is 22 and HalfPoints(10.3)
// is 21.
long Twips(double points) { return std::lround(points * 20); }
long HalfPoints(double points) { return std::lround(points * 2); }

// Makes one run holding the whole text. Bold sets both the regular and the complex-script flag,
// and a size above 0 overrides the document default for both scripts (12 pt becomes 24). Each line
// from core::SplitLines becomes its own text element, with a break before every one but the first,
// so "a\nb" yields a, break, b inside one paragraph.
std::string Runs(std::string_view text, const DocxText& format) {
  std::string props;
  if (format.bold) props += "<w:b/><w:bCs/>";
  if (format.size_pt > 0) {
    std::string half = std::to_string(HalfPoints(format.size_pt));
    props += "<w:sz w:val=\"" + half + "\"/><w:szCs w:val=\"" + half + "\"/>";
  }
  std::string out = "<w:r>";
  if (!props.empty()) out += "<w:rPr>" + props + "</w:rPr>";
  std::vector<std::string> lines = core::SplitLines(text);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) out += "<w:br/>";
    // xml:space="preserve" keeps a line's leading and trailing spaces, which would otherwise be
    // dropped.
    out += "<w:t xml:space=\"preserve\">" + EscapeXml(lines[k]) + "</w:t>";
  }
  return out + "</w:r>";
}

// A left-aligned paragraph writes no paragraph properties, and an empty text writes no run, giving
// an empty paragraph element.
std::string Paragraph(std::string_view text, const DocxText& format) {
  std::string out = "<w:p>";
  if (format.align == DocxAlign::kCenter) out += "<w:pPr><w:jc w:val=\"center\"/></w:pPr>";
  if (!text.empty()) out += Runs(text, format);
  return out + "</w:p>";
}

// One edge of a table border, drawn as a single black line; AddTable writes one for each outer
// edge and for the inside horizontal and vertical lines.
std::string Border(std::string_view side) {
  return "<w:" + std::string(side) +
         " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>";
}

}  // namespace

std::string EscapeXml(std::string_view text) {
  // The page escaping plus what XML adds: quotes inside attributes, and the control
  // characters an XML document cannot hold at all.
  std::string html = EscapeHtml(text);
  std::string out;
  out.reserve(html.size());
  // Each byte is read as unsigned so that the bytes of multi-byte UTF-8 characters, all 0x80 or
  // above, pass through. Only bytes below 0x20 other than tab, LF and CR are dropped; for example,
  // a 0x07 byte vanishes.
  for (char c : html) {
    auto b = static_cast<unsigned char>(c);
    // Quotes become &quot; because every attribute value written in this file is delimited by
    // double quotes; the &, < and > references were already made by EscapeHtml.
    if (c == '"') {
      out += "&quot;";
    } else if (b >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
      out.push_back(c);
    }
  }
  return out;
}

DocxWriter::DocxWriter() = default;

void DocxWriter::SetFont(std::string name, double size_pt) {
  font_ = std::move(name);
  font_size_pt_ = size_pt;
}

// Only the left and top margins can be set, while right and bottom stay the constants above. A
// section takes the values current when SectionXml writes it, so a change reaches every section
// not yet closed.
void DocxWriter::SetMargins(double left_pt, double top_pt) {
  left_margin_pt_ = left_pt;
  top_margin_pt_ = top_pt;
}

double DocxWriter::TextWidth() const { return TextWidth(orientation_); }

double DocxWriter::TextWidth(DocxOrientation orientation) const {
  double page = orientation == DocxOrientation::kLandscape ? kPageHeightPt : kPageWidthPt;
  return page - left_margin_pt_ - kRightMarginPt;
}

void DocxWriter::SetOrientation(DocxOrientation orientation) {
  if (orientation == orientation_) return;
  // A section's properties close it from inside its last paragraph.
  if (!body_.empty()) body_ += "<w:p><w:pPr>" + SectionXml() + "</w:pPr></w:p>";
  orientation_ = orientation;
}

// Landscape swaps the page's width and height and marks the orientation, giving a width of 16838
// and a height of 11906 twips. The margins are the current top and left settings plus the fixed
// right and bottom ones.
std::string DocxWriter::SectionXml() const {
  const bool landscape = orientation_ == DocxOrientation::kLandscape;
  std::string out = "<w:sectPr><w:pgSz w:w=\"" +
                    std::to_string(Twips(landscape ? kPageHeightPt : kPageWidthPt)) + "\" w:h=\"" +
                    std::to_string(Twips(landscape ? kPageWidthPt : kPageHeightPt)) + "\"";
  if (landscape) out += " w:orient=\"landscape\"";
  out += "/><w:pgMar w:top=\"" + std::to_string(Twips(top_margin_pt_)) + "\" w:right=\"" +
         std::to_string(Twips(kRightMarginPt)) + "\" w:bottom=\"" +
         std::to_string(Twips(kBottomMarginPt)) + "\" w:left=\"" +
         std::to_string(Twips(left_margin_pt_)) +
         "\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>";
  return out;
}

void DocxWriter::AddParagraph(std::string_view text, const DocxText& format) {
  body_ += Paragraph(text, format);
}

void DocxWriter::AddTable(const core::Table& table, const std::vector<double>& widths_pt) {
  const std::size_t cols = table.ColCount();
  // A table with no columns or no rows adds nothing to the body.
  if (cols == 0 || table.RowCount() == 0) return;
  std::vector<double> points(cols);
  double total = 0;
  for (std::size_t c = 0; c < cols; ++c) {
    // Columns without a given width share the text width evenly, so a table with an empty width
    // list spans it exactly.
    points[c] = c < widths_pt.size() ? widths_pt[c] : TextWidth() / static_cast<double>(cols);
    total += points[c];
  }
  // A fixed-layout table wider than the text runs off the page and cuts its last columns.
  const double scale = total > TextWidth() ? TextWidth() / total : 1;
  // For example, two columns given 300 pt each total 600 pt, which exceeds the portrait width of
  // 467.7 pt. The scale is then 0.7795, and each column becomes 233.85 pt, or 4677 twips. Each
  // column is rounded on its own, so the sum can differ from the text width by a few twips.
  std::vector<long> twips(cols);
  for (std::size_t c = 0; c < cols; ++c) twips[c] = Twips(points[c] * scale);
  // The table width is left automatic, and the fixed layout makes the grid and cell widths below,
  // not the cell contents, decide the column widths.
  std::string out = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
  for (std::string_view side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
    out += Border(side);
  }
  out += "</w:tblBorders><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
  for (long w : twips) out += "<w:gridCol w:w=\"" + std::to_string(w) + "\"/>";
  out += "</w:tblGrid>";
  // Row 0 is written like every other row, with no heading formatting. Each cell is one paragraph
  // in the default format, so line breaks in a cell become breaks inside it.
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    out += "<w:tr>";
    for (std::size_t c = 0; c < cols; ++c) {
      out += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(twips[c]) +
             "\" w:type=\"dxa\"/></w:tcPr>" + Paragraph(table.Cell(r, c), {}) + "</w:tc>";
    }
    out += "</w:tr>";
  }
  body_ += out + "</w:tbl>";
}

std::string DocxWriter::DocumentXml() const {
  std::string out(kXmlHead);
  out += "<w:document " + std::string(kWordNs) + "><w:body>";
  out += body_;
  // A body ends with a paragraph, also after a table.
  if (body_.size() < 6 || body_.compare(body_.size() - 6, 6, "</w:p>") != 0) out += "<w:p/>";
  // The last section's properties sit directly in the body rather than in a paragraph, and they
  // use the orientation and margins current when DocumentXml is called.
  out += SectionXml();
  return out + "</w:body></w:document>";
}

std::string DocxWriter::StylesXml() const {
  // The font name is escaped because it lands in attribute values, and it fills all four script
  // slots so that every kind of text uses it.
  std::string font = EscapeXml(font_);
  std::string half = std::to_string(HalfPoints(font_size_pt_));
  std::string out(kXmlHead);
  out += "<w:styles " + std::string(kWordNs) + "><w:docDefaults><w:rPrDefault><w:rPr>";
  out += "<w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font + "\" w:cs=\"" + font +
         "\" w:eastAsia=\"" + font + "\"/>";
  // The default size is written in half-points (11 pt as 22) and applies to every run that Runs
  // did not give its own size.
  out += "<w:color w:val=\"000000\"/><w:sz w:val=\"" + half + "\"/><w:szCs w:val=\"" + half +
         "\"/><w:lang w:val=\"ru-RU\"/></w:rPr></w:rPrDefault>";
  out +=
      "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
      "</w:pPr></w:pPrDefault></w:docDefaults>";
  out +=
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
      "<w:name w:val=\"Normal\"/><w:qFormat/></w:style>";
  return out + "</w:styles>";
}

std::string DocxWriter::CoreXml() const {
  std::string out(kXmlHead);
  out +=
      "<cp:coreProperties "
      "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
      "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
  // Each property is escaped, and an empty one writes an empty element.
  out += "<dc:title>" + EscapeXml(properties_.title) + "</dc:title>";
  out += "<dc:subject>" + EscapeXml(properties_.subject) + "</dc:subject>";
  out += "<dc:creator>" + EscapeXml(properties_.author) + "</dc:creator>";
  out += "<dc:description>" + EscapeXml(properties_.comments) + "</dc:description>";
  return out + "</cp:coreProperties>";
}

void DocxWriter::Save(const std::filesystem::path& file) const {
  std::string content_types(kXmlHead);
  content_types +=
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
      "<Override PartName=\"/docProps/core.xml\" "
      "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
      "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.extended-properties+xml\"/></Types>";
  std::string package_rels(kXmlHead);
  package_rels +=
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/officeDocument\" Target=\"word/document.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/"
      "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";
  std::string document_rels(kXmlHead);
  document_rels +=
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/styles\" Target=\"styles.xml\"/></Relationships>";
  std::string app(kXmlHead);
  app +=
      "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "extended-properties\"><Application>Quillmar</Application></Properties>";
  // The rels files tie the parts together: the package relationships point at the document body
  // and both property parts, and the document's relationships point at styles.xml. The part names
  // here must therefore match those targets and the content-type overrides.
  WriteZipPackage(file, {{"[Content_Types].xml", content_types},
                         {"_rels/.rels", package_rels},
                         {"word/document.xml", DocumentXml()},
                         {"word/styles.xml", StylesXml()},
                         {"word/_rels/document.xml.rels", document_rels},
                         {"docProps/core.xml", CoreXml()},
                         {"docProps/app.xml", app}});
}

}  // namespace quillmar::output
