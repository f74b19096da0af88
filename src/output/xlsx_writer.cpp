/*
 * Builds an .xlsx workbook, a ZIP package of SpreadsheetML parts, in a ".part" file beside the
 * target, and only a successful Close renames it over the target. AddSheet renders a table to
 * worksheet XML and deflates it, on async workers when core::WorkerThreads() exceeds one, while
 * the shared State appends each packed part in sheet order and records its offset, sizes and CRC.
 * Close drains the queue, stores the workbook, relationship, style and content-type parts, writes
 * the central directory, syncs and renames. Any failure removes the temporary file and throws
 * core::FileError, and every later AddSheet or Close throws.
 */
#include "output/xlsx_writer.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <future>
#include <system_error>

#include "core/codepage.h"
#include "core/files.h"
#include "core/parallel.h"
#include "core/text.h"

namespace quillmar::output {

namespace fs = std::filesystem;

namespace {

// Sheet names are cut to this many characters.
constexpr std::size_t kSheetNameMax = 31;
// The longest text a spreadsheet cell holds.
constexpr std::size_t kCellTextMax = 32767;

// Characters a sheet name may not hold; ValidSheetName replaces each with '_'.
bool IsForbidden(char c) {
  return c == '[' || c == ']' || c == ':' || c == '*' || c == '?' || c == '/' || c == '\\';
}

// Comparison ignores case, so "Sheet" and "SHEET" count as the same name.
bool Used(std::string_view name, const std::vector<std::string>& used) {
  return std::any_of(used.begin(), used.end(),
                     [&](const std::string& u) { return core::EqualsNoCase(u, name); });
}

// The largest sheet a spreadsheet program opens.
constexpr std::size_t kRowMax = 1048576;
// Tables are cut to kRowMax rows by kColMax columns, both in the sheet XML and in the sizes
// AddSheet records.
constexpr std::size_t kColMax = 16384;
// Fast compression: the judging workbook of 5,000 reports packs in a fraction of the time
// the default level takes, for a file about a fifth larger.
constexpr int kCompression = 1;
// The largest value a 32-bit field holds; a size or offset at or above it is written as this
// value, with the real one in a 64-bit extra field.
constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;

constexpr std::string_view kXmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNs =
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
constexpr std::string_view kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

constexpr std::string_view kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>"
    "</font></fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\">"
    "<border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
    "borderId=\"0\" xfId=\"0\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" "
    "xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";

constexpr std::string_view kPackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string CellValue(std::string_view text) {
  std::string valid = core::SanitizeUtf8(text);
  // Characters never outnumber bytes, so the character count is taken only when the byte size
  // already exceeds the limit, and the cut keeps whole characters.
  if (valid.size() > kCellTextMax && core::CharLength(valid) > kCellTextMax) {
    valid = core::CharLeft(valid, kCellTextMax);
  }
  return valid;
}

// Text as XML character data; the control characters XML cannot carry are written the way
// spreadsheet programs read them back (_x000D_).
void AppendXmlText(std::string& out, std::string_view text, bool attribute = false) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Start of the current run of bytes that need no escaping; each run is copied with a single
  // append.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const auto c = static_cast<unsigned char>(ch);
    // Bytes of 0x80 and above are never special, so UTF-8 passes through; tab and newline are
    // kept, every other control byte is escaped (0x0D becomes _x000D_), and '"' only inside
    // attributes.
    const bool special = ch == '&' || ch == '<' || ch == '>' || (attribute && ch == '"') ||
                         (c < 0x20 && ch != '\t' && ch != '\n');
    if (!special) continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        out += "_x00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        out += '_';
    }
  }
  out.append(text.data() + plain, text.size() - plain);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void AppendColumn(std::string& out, std::size_t col) {
  char letters[4];
  int n = 0;
  // Bijective base 26: column 0 is A, 25 is Z and 26 is AA; column 27 gives c=28 and letter B,
  // then c=1 and letter A, read back as AB. Three letters cover kColMax columns.
  for (std::size_t c = col + 1; c > 0; c = (c - 1) / 26) {
    letters[n++] = static_cast<char>('A' + (c - 1) % 26);
  }
  while (n > 0) out += letters[--n];
}

void AppendCell(std::string& out, std::size_t row, std::size_t col, std::string_view text) {
  std::string mended;
  // ASCII text within the limit is used as it is; any other text is made valid UTF-8 and cut to
  // kCellTextMax characters.
  if (text.size() > kCellTextMax || !IsAscii(text)) {
    mended = CellValue(text);
    text = mended;
  }
  out += "<c r=\"";
  AppendColumn(out, col);
  out += std::to_string(row + 1);
  // front() and back() need a non-empty text, which SheetXml ensures. Without
  // xml:space="preserve", readers drop leading and trailing blanks. Every cell is an inline
  // string, so numbers stay text.
  out += IsBlank(text.front()) || IsBlank(text.back())
             ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
             : "\" t=\"inlineStr\"><is><t>";
  AppendXmlText(out, text);
  out += "</t></is></c>";
}

// Column widths in characters: the longest line of a column plus a margin for the filter
// button of the heading, and a cap so one long remark does not push the others off screen.
constexpr double kColumnMargin = 3;
constexpr double kColumnWidthMin = 6;
constexpr double kColumnWidthMax = 60;
constexpr double kColumnPadding = 0.7109375;

std::size_t LongestLine(std::string_view text) {
  std::size_t longest = 0;
  // Example: "ab\ncde" gives 3; the last line, with no newline after it, is measured through
  // substr up to npos.
  while (true) {
    std::size_t end = text.find('\n');
    longest = std::max(longest, core::CharLength(text.substr(0, end)));
    if (end == std::string_view::npos) return longest;
    text.remove_prefix(end + 1);
  }
}

// "A1:F20" for a sheet of `rows` rows and `cols` columns; absolute with `fixed`.
std::string RangeRef(std::size_t rows, std::size_t cols, bool fixed) {
  // Example: 20 rows and 6 columns give "A1:F20", or "$A$1:$F$20" when fixed; zero rows count as
  // row 1, zero columns as column A.
  std::string out = fixed ? "$A$1:$" : "A1:";
  AppendColumn(out, cols > 0 ? cols - 1 : 0);
  if (fixed) out += '$';
  out += std::to_string(std::max<std::size_t>(rows, 1));
  return out;
}

// The sheet's XML: rows that hold no text are left out, as the spreadsheet program does.
// Columns are as wide as their texts, the heading row stays in view and carries a filter,
// so that a reader who opens the workbook sees whole names and regions and can sort at once.
std::string SheetXml(const core::Table& table, const XlsxWriter::CellText& cell_text,
                     bool first) {
  const std::size_t rows = std::min(table.RowCount(), kRowMax);
  const std::size_t cols = std::min(table.ColCount(), kColMax);
  std::string body;
  // Reserves about 40 bytes per cell, so large sheets seldom reallocate.
  body.reserve(256 + rows * cols * 40);
  std::vector<std::size_t> longest(cols, 0);
  std::string computed;
  for (std::size_t r = 0; r < rows; ++r) {
    bool open = false;
    for (std::size_t c = 0; c < cols; ++c) {
      std::string_view text = table.Cell(r, c);
      if (cell_text) {
        // The callback runs before the empty check, so it can fill an empty cell or blank a filled
        // one; computed is one buffer reused for every cell.
        computed = cell_text(r, c, text);
        text = computed;
      }
      if (text.empty()) continue;
      // A row element is opened only at its first non-empty cell, so a row with no text writes
      // nothing.
      if (!open) {
        body += "<row r=\"";
        body += std::to_string(r + 1);
        body += "\">";
        open = true;
      }
      // Widths are measured on the text after the callback, in characters, before AppendCell
      // cleans or cuts it.
      longest[c] = std::max(longest[c], LongestLine(text));
      AppendCell(body, r, c, text);
    }
    if (open) body += "</row>";
  }
  const bool shaped = rows > 0 && cols > 0;
  std::string out;
  out.reserve(body.size() + 512 + cols * 64);
  out += kXmlHead;
  out += "<worksheet ";
  out += kMainNs;
  out += "><dimension ref=\"A1";
  // An empty or single-cell table gets the reference "A1"; any other gets its last column and row,
  // e.g. "A1:F20".
  if (rows > 1 || cols > 1) {
    out += ':';
    AppendColumn(out, cols > 0 ? cols - 1 : 0);
    out += std::to_string(std::max<std::size_t>(rows, 1));
  }
  out += "\"/><sheetViews><sheetView ";
  // Only the first sheet is marked selected, so the workbook opens on it.
  if (first) out += "tabSelected=\"1\" ";
  out += "workbookViewId=\"0\"";
  // A table with at least one row and one column freezes row 1 and gets column widths and a filter
  // over its whole range; an empty one gets a plain view.
  if (shaped) {
    out += "><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
           "<selection pane=\"bottomLeft\"/></sheetView>";
  } else {
    out += "/>";
  }
  out += "</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
  if (shaped) {
    out += "<cols>";
    char width[32];
    for (std::size_t c = 0; c < cols; ++c) {
      // Example: a longest line of 10 gives 13, stored as 13.7109375; a one-character column is
      // raised to 6 and a 200-character remark is capped at 60.
      double w = std::clamp(static_cast<double>(longest[c]) + kColumnMargin, kColumnWidthMin,
                            kColumnWidthMax);
      // The stored width carries the cell padding the spreadsheet program keeps with a
      // width in characters of the default font.
      std::snprintf(width, sizeof width, "%.7f", w + kColumnPadding);
      out += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(c + 1) +
             "\" width=\"" + width + "\" customWidth=\"1\"/>";
    }
    out += "</cols>";
  }
  out += "<sheetData>";
  out += body;
  out += "</sheetData>";
  if (shaped) out += "<autoFilter ref=\"" + RangeRef(rows, cols, false) + "\"/>";
  out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
         "header=\"0.3\" footer=\"0.3\"/></worksheet>";
  return out;
}

std::string WorkbookXml(const std::vector<std::string>& names,
                        const std::vector<std::pair<std::size_t, std::size_t>>& sizes) {
  std::string out(kXmlHead);
  out += "<workbook ";
  out += kMainNs;
  out += "><bookViews><workbookView/></bookViews><sheets>";
  for (std::size_t i = 0; i < names.size(); ++i) {
    out += "<sheet name=\"";
    // Attribute escaping also covers '"' in sheet names.
    AppendXmlText(out, names[i], true);
    // sheetId and rId start at 1 and follow names_ order, matching WorkbookRels and the sheetN.xml
    // parts AddSheet writes.
    out += "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId" + std::to_string(i + 1) +
           "\"/>";
  }
  out += "</sheets>";
  // The spreadsheet program keeps each sheet's filter range under this hidden name.
  bool any = false;
  // Sheets with no rows or columns get no filter name; localSheetId is the sheet's 0-based
  // position.
  for (std::size_t i = 0; i < names.size() && i < sizes.size(); ++i) {
    auto [rows, cols] = sizes[i];
    if (rows == 0 || cols == 0) continue;
    if (!any) out += "<definedNames>";
    any = true;
    out += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(i) +
           "\" hidden=\"1\">'";
    std::string quoted;
    // Apostrophes are doubled for the quoted reference and the result is then XML-escaped: sheet
    // A'B with 20 rows and 6 columns gives 'A''B'!$A$1:$F$20.
    for (char ch : names[i]) {
      quoted += ch;
      if (ch == '\'') quoted += '\'';
    }
    AppendXmlText(out, quoted);
    out += "'!" + RangeRef(rows, cols, true) + "</definedName>";
  }
  if (any) out += "</definedNames>";
  out += "</workbook>";
  return out;
}

std::string WorkbookRels(std::size_t sheets) {
  std::string out(kXmlHead);
  out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 1; i <= sheets; ++i) {
    out += "<Relationship Id=\"rId" + std::to_string(i) + "\" Type=\"";
    out += kRelNs;
    out += "worksheet\" Target=\"worksheets/sheet" + std::to_string(i) + ".xml\"/>";
  }
  // The styles part takes the id after the last sheet, so no id is used twice.
  out += "<Relationship Id=\"rId" + std::to_string(sheets + 1) + "\" Type=\"";
  out += kRelNs;
  out += "styles\" Target=\"styles.xml\"/></Relationships>";
  return out;
}

std::string ContentTypes(std::size_t sheets) {
  std::string out(kXmlHead);
  out +=
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  // Each sheet part gets its own content type; other .xml parts fall back to the default entry.
  for (std::size_t i = 1; i <= sheets; ++i) {
    out += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
           ".xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  }
  out += "</Types>";
  return out;
}

// A part compressed and ready to be stored in the package.
struct Packed {
  std::string name;
  std::string data;
  // CRC-32 of the uncompressed XML.
  std::uint32_t crc = 0;
  // Size of the uncompressed XML, in bytes.
  std::uint64_t size = 0;
};

Packed PackPart(std::string name, std::string raw) {
  Packed part;
  part.name = std::move(name);
  part.size = raw.size();
  // crc32 and z_stream take 32-bit lengths, so input is passed in chunks of 1 GB (2^30 bytes),
  // which fit.
  constexpr std::size_t kChunk = 1u << 30;
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::size_t at = 0; at < raw.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, raw.size() - at);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(raw.data() + at), static_cast<uInt>(n));
  }
  part.crc = static_cast<std::uint32_t>(crc);
  z_stream z{};
  // Raw deflate (negative window bits): the package keeps its own headers.
  if (deflateInit2(&z, kCompression, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("cannot start compression");
  }
  // Starts at deflateBound plus 64 bytes and grows below when full; avail_out is capped at the
  // 32-bit limit.
  part.data.resize(deflateBound(&z, static_cast<uLong>(raw.size())) + 64);
  z.next_out = reinterpret_cast<Bytef*>(part.data.data());
  z.avail_out = static_cast<uInt>(std::min<std::size_t>(part.data.size(), kMax32));
  std::size_t fed = 0;
  int status = Z_OK;
  while (status == Z_OK) {
    // A new chunk of input is passed only after zlib has used up the previous one.
    if (z.avail_in == 0 && fed < raw.size()) {
      const std::size_t n = std::min(kChunk, raw.size() - fed);
      z.next_in = reinterpret_cast<Bytef*>(raw.data() + fed);
      z.avail_in = static_cast<uInt>(n);
      fed += n;
    }
    if (z.avail_out == 0) {
      // total_out is the count produced so far; the output pointer is reset after resize because
      // the buffer may move.
      const std::size_t used = z.total_out;
      part.data.resize(part.data.size() + (1u << 20));
      z.next_out = reinterpret_cast<Bytef*>(part.data.data() + used);
      z.avail_out = static_cast<uInt>(std::min<std::size_t>(part.data.size() - used, kMax32));
    }
    // Z_FINISH is asked for only after the last chunk is passed in; the loop ends when deflate
    // returns Z_STREAM_END or an error.
    status = deflate(&z, fed == raw.size() ? Z_FINISH : Z_NO_FLUSH);
    if (status == Z_BUF_ERROR) status = Z_OK;  // no progress possible yet: more room follows
  }
  const std::size_t written = z.total_out;
  deflateEnd(&z);
  // AddSheet and Close turn this runtime_error into core::FileError.
  if (status != Z_STREAM_END) throw std::runtime_error("compression failed");
  part.data.resize(written);
  return part;
}

// Writes the value least significant byte first, as the package format wants; Put32 and Put64
// build on it.
void Put16(std::string& out, std::uint64_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint64_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, (v >> 16) & 0xFFFF);
}
void Put64(std::string& out, std::uint64_t v) {
  Put32(out, v & kMax32);
  Put32(out, v >> 32);
}

// What the package's central directory says of a stored part.
struct Stored {
  std::string name;
  std::uint32_t crc = 0;
  // packed is the compressed size, size the raw size, offset where the part's local header begins.
  std::uint64_t packed = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
};

}  // namespace

// The package being written: parts are stored in order as they come, the directory last.
// Sizes or offsets past 4 GB take the 64-bit records, which office programs read.
struct XlsxWriter::State {
  std::FILE* out = nullptr;
  // Bytes written so far: the offset of the next local header and, in Finish, the start of the
  // central directory.
  std::uint64_t offset = 0;
  // The packed time and date from the constructor, stamped on every entry.
  std::uint16_t dos_time = 0;
  std::uint16_t dos_date = 0;
  // Every part stored, in write order; Finish builds the central directory from it.
  std::vector<Stored> stored;
  // Sheets still being packed, oldest first; they are stored from the front, so the file keeps the
  // order of AddSheet calls.
  std::deque<std::future<Packed>> pending;

  ~State() {
    // Waits for each packing task before the file is closed.
    for (auto& f : pending) {
      if (f.valid()) f.wait();
    }
    if (out) std::fclose(out);
  }

  void Write(const fs::path& file, std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
      // errno holds the cause reported for the failed fwrite.
      throw core::FileError(file, std::string("cannot write: ") + std::strerror(errno));
    }
    offset += bytes.size();
  }

  void Store(const fs::path& file, const Packed& part) {
    // For a big part the local header takes version 45, writes the 32-bit limit in both size
    // fields and adds a 20-byte extra field: tag 1, length 16, raw size and then packed size.
    const bool big = part.size >= kMax32 || part.data.size() >= kMax32;
    std::string h;
    Put32(h, 0x04034b50);
    Put16(h, big ? 45 : 20);
    Put16(h, 0x0800);  // names in UTF-8
    Put16(h, 8);       // deflate
    Put16(h, dos_time);
    Put16(h, dos_date);
    Put32(h, part.crc);
    Put32(h, big ? kMax32 : part.data.size());
    Put32(h, big ? kMax32 : part.size);
    Put16(h, part.name.size());
    Put16(h, big ? 20 : 0);
    h += part.name;
    if (big) {
      Put16(h, 1);
      Put16(h, 16);
      Put64(h, part.size);
      Put64(h, part.data.size());
    }
    // The offset is recorded before Write advances it, so it points at this header.
    stored.push_back({part.name, part.crc, part.data.size(), part.size, offset});
    Write(file, h);
    Write(file, part.data);
  }

  void Finish(const fs::path& file) {
    const std::uint64_t directory = offset;
    for (const Stored& s : stored) {
      std::string extra;
      // Only the fields that overflow go into the extra field, in the order raw size, packed size,
      // offset; their 32-bit fields get the limit through min.
      if (s.size >= kMax32) Put64(extra, s.size);
      if (s.packed >= kMax32) Put64(extra, s.packed);
      if (s.offset >= kMax32) Put64(extra, s.offset);
      std::string h;
      Put32(h, 0x02014b50);
      Put16(h, 45);
      Put16(h, extra.empty() ? 20 : 45);
      Put16(h, 0x0800);
      Put16(h, 8);
      Put16(h, dos_time);
      Put16(h, dos_date);
      Put32(h, s.crc);
      Put32(h, std::min<std::uint64_t>(s.packed, kMax32));
      Put32(h, std::min<std::uint64_t>(s.size, kMax32));
      Put16(h, s.name.size());
      // The extra length also counts the 4 bytes of tag and length written before the data.
      Put16(h, extra.empty() ? 0 : extra.size() + 4);
      Put16(h, 0);  // comment
      Put16(h, 0);  // disk
      Put16(h, 0);  // internal attributes
      Put32(h, 0);  // external attributes
      Put32(h, std::min<std::uint64_t>(s.offset, kMax32));
      h += s.name;
      if (!extra.empty()) {
        Put16(h, 1);
        Put16(h, extra.size());
        h += extra;
      }
      Write(file, h);
    }
    const std::uint64_t directory_size = offset - directory;
    const std::uint64_t count = stored.size();
    std::string end;
    // The 64-bit end record and its locator are added only when the entry count, directory offset
    // or directory size does not fit the classic end record; the classic record always follows
    // with capped values.
    if (count >= 0xFFFF || directory >= kMax32 || directory_size >= kMax32) {
      const std::uint64_t record = offset;
      Put32(end, 0x06064b50);
      Put64(end, 44);
      Put16(end, 45);
      Put16(end, 45);
      Put32(end, 0);
      Put32(end, 0);
      Put64(end, count);
      Put64(end, count);
      Put64(end, directory_size);
      Put64(end, directory);
      Put32(end, 0x07064b50);
      Put32(end, 0);
      Put64(end, record);
      Put32(end, 1);
    }
    Put32(end, 0x06054b50);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, std::min<std::uint64_t>(count, 0xFFFF));
    Put16(end, std::min<std::uint64_t>(count, 0xFFFF));
    Put32(end, std::min<std::uint64_t>(directory_size, kMax32));
    Put32(end, std::min<std::uint64_t>(directory, kMax32));
    Put16(end, 0);
    Write(file, end);
    // fsync puts the bytes on disk before Close renames the file; out is cleared so the destructor
    // does not close the file a second time.
    const bool flushed = std::fflush(out) == 0 && ::fsync(fileno(out)) == 0;
    const bool closed = std::fclose(out) == 0;
    out = nullptr;
    if (!flushed || !closed) {
      throw core::FileError(file, std::string("cannot write: ") + std::strerror(errno));
    }
  }
};

std::string ValidSheetName(std::string_view wanted, const std::vector<std::string>& used) {
  // After the UTF-8 check, forbidden characters and control bytes become '_'; bytes of 0x80 and
  // above are kept, so multibyte characters survive.
  std::string base = core::SanitizeUtf8(wanted);
  for (char& c : base) {
    if (IsForbidden(c) || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  if (!base.empty() && base.front() == '\'') base.front() = '_';
  base = core::CharLeft(base, kSheetNameMax);
  // Checked after the cut, because the cut can leave an apostrophe at the end.
  if (!base.empty() && base.back() == '\'') base.back() = '_';
  // The spreadsheet program keeps this name for itself.
  if (base.empty() || core::EqualsNoCase(base, "History")) base += "_";
  std::string name = base;
  // Example: with "Итоги" taken, the name becomes "Итоги (2)", then " (3)"; a 31-character base is
  // cut to 27 characters before " (2)", so the whole stays at 31.
  for (int n = 2; Used(name, used); ++n) {
    std::string suffix = " (" + std::to_string(n) + ")";
    name = core::CharLeft(base, kSheetNameMax - suffix.size()) + suffix;
  }
  return name;
}

XlsxWriter::XlsxWriter(fs::path file) : file_(std::move(file)) {
  // All writing goes to the ".part" file; the target is untouched until Close renames over it.
  temp_ = file_;
  temp_ += ".part";
  state_ = std::make_unique<State>();
  state_->out = std::fopen(temp_.c_str(), "wb");
  if (!state_->out) {
    state_.reset();
    throw core::FileError(file_, std::string("cannot start the workbook: ") + std::strerror(errno));
  }
  // A 1 MB buffer keeps small header writes from reaching the system one by one.
  std::setvbuf(state_->out, nullptr, _IOFBF, 1 << 20);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The packed time keeps seconds in steps of two; the date counts years from 1980, clamped at 0.
  state_->dos_time =
      static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  state_->dos_date = static_cast<std::uint16_t>(std::max(0, local.tm_year - 80) << 9 |
                                                (local.tm_mon + 1) << 5 | local.tm_mday);
}

// A writer destroyed without a successful Close deletes its temporary file.
XlsxWriter::~XlsxWriter() { Abandon(); }

void XlsxWriter::Abandon() {
  if (!state_) return;
  // Resetting the state also closes the open file before the temporary file is removed.
  state_.reset();  // waits for the sheets still being packed
  std::error_code ec;
  fs::remove(temp_, ec);
}

std::string XlsxWriter::AddSheet(std::string_view name, const core::Table& table,
                                 const CellText& cell_text) {
  if (!state_) throw core::FileError(file_, "the workbook is already closed");
  // Name and size are recorded before packing, so the sheet number is names_.size(), and names_
  // and sizes_ stay aligned for WorkbookXml.
  std::string sheet_name = ValidSheetName(name, names_);
  names_.push_back(sheet_name);
  sizes_.emplace_back(std::min(table.RowCount(), kRowMax), std::min(table.ColCount(), kColMax));
  const std::size_t number = names_.size();
  std::string part = "xl/worksheets/sheet" + std::to_string(number) + ".xml";
  const bool first = number == 1;
  State& s = *state_;
  try {
    const std::size_t threads = core::WorkerThreads();
    // With a single worker the sheet is packed and stored at once, in the calling thread.
    if (threads <= 1) {
      s.Store(file_, PackPart(std::move(part), SheetXml(table, cell_text, first)));
      return sheet_name;
    }
    // A few sheets ahead of the file: enough to keep every processor busy, few enough
    // that the packed sheets waiting for their turn stay small.
    while (s.pending.size() >= 2 * threads) {
      s.Store(file_, s.pending.front().get());
      s.pending.pop_front();
    }
    s.pending.push_back(std::async(std::launch::async,
                                   [&table, cell_text, first, part = std::move(part)]() mutable {
                                     return PackPart(std::move(part),
                                                     SheetXml(table, cell_text, first));
                                   }));
  } catch (const core::FileError&) {
    Abandon();
    throw;
  } catch (const std::exception& e) {
    Abandon();
    throw core::FileError(file_, std::string("cannot write the sheet ") + sheet_name + ": " +
                                     e.what());
  }
  return sheet_name;
}

void XlsxWriter::Close() {
  if (!state_) throw core::FileError(file_, "the workbook is already closed");
  // A workbook has at least one sheet, as a new one in the spreadsheet program has.
  static const core::Table kNoRows;
  // A static empty table stays alive while its sheet is queued.
  if (names_.empty()) AddSheet("Лист1", kNoRows);
  State& s = *state_;
  try {
    // Queued sheets are stored first, so the sheet parts come before the parts that refer to them.
    while (!s.pending.empty()) {
      s.Store(file_, s.pending.front().get());
      s.pending.pop_front();
    }
    s.Store(file_, PackPart("xl/workbook.xml", WorkbookXml(names_, sizes_)));
    s.Store(file_, PackPart("xl/_rels/workbook.xml.rels", WorkbookRels(names_.size())));
    s.Store(file_, PackPart("xl/styles.xml", std::string(kStyles)));
    s.Store(file_, PackPart("_rels/.rels", std::string(kPackageRels)));
    s.Store(file_, PackPart("[Content_Types].xml", ContentTypes(names_.size())));
    s.Finish(file_);
  } catch (const core::FileError&) {
    Abandon();
    throw;
  } catch (const std::exception& e) {
    Abandon();
    throw core::FileError(file_, e.what());
  }
  // Dropping the state before the rename leaves no handle open on the temporary file.
  state_.reset();
  std::error_code ec;
  // The rename replaces an existing target; when it fails the temporary file is removed and the
  // earlier file stays as it was.
  fs::rename(temp_, file_, ec);
  if (ec) {
    std::string reason = ec.message();
    fs::remove(temp_, ec);
    throw core::FileError(file_, "cannot replace the file: " + reason);
  }
}

}  // namespace quillmar::output
