/*
 * Reads the local call book, a Paradox table, through pxlib into an in-memory grid and a map from
 * upper-cased call to grid row, converting text from the table's DOS code page to UTF-8. Open
 * checks the file, finds the first text fields named CALL and NAME, and reads every record into
 * the grid, with the field names as row 0. It ends in the open state or, on any failure, in the
 * broken state with a one-line reason. FindRow and FindName then answer from the map and grid
 * alone, and the pxlib document is closed and freed on every return path of Open.
 */
#include "comms/callbook_local.h"

#include <iconv.h>

// pxlib declares its functions for C only.
extern "C" {
#include <paradox.h>
}

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "core/codepage.h"
#include "core/files.h"
#include "core/text.h"

namespace quillmar::comms {

namespace {

// pxlib reports through a callback; the message of the first error is what the judge sees.
void CollectError(pxdoc_t* /*doc*/, int /*level*/, const char* msg, void* data) {
  auto* out = static_cast<std::string*>(data);
  // Later messages are ignored, so the reason shown is the first one pxlib raised; a null message
  // is skipped.
  if (out->empty() && msg) *out = msg;
}

// pxlib allocates through these callbacks, so memory it hands out, such as the alpha values in
// FieldText, is released with doc->free, which ends in std::free.
void* PxMalloc(pxdoc_t* /*doc*/, std::size_t size, const char* /*caller*/) {
  return std::malloc(size);
}
void* PxRealloc(pxdoc_t* /*doc*/, void* mem, std::size_t size, const char* /*caller*/) {
  return std::realloc(mem, size);
}
void PxFree(pxdoc_t* /*doc*/, void* mem) { std::free(mem); }

struct PxCloser {
  // Closes the file first, then deletes the document.
  void operator()(pxdoc_t* doc) const {
    PX_close(doc);
    PX_delete(doc);
  }
};
using PxDoc = std::unique_ptr<pxdoc_t, PxCloser>;

std::string IconvToUtf8(std::string_view bytes, int code_page) {
  // Any other code page is named for iconv as "CP" plus its number, so 1252 becomes "CP1252"; when
  // iconv does not know the name, the text is decoded as 1251 instead.
  std::string from = "CP" + std::to_string(code_page);
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return core::Cp1251ToUtf8(bytes);
  std::string out;
  // Four output bytes per input byte, plus slack, covers the UTF-8 output of any single-byte code
  // page.
  out.resize(bytes.size() * 4 + 4);
  char* src = const_cast<char*>(bytes.data());
  std::size_t src_left = bytes.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  while (src_left > 0) {
    // A call that succeeds has converted all remaining input, which ends the loop.
    if (iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) break;  // cannot happen with four bytes per input byte
    // A byte the code page does not define is shown as "?" rather than dropping the name.
    *dst++ = '?';
    --dst_left;
    // The offending input byte is skipped, so one bad byte costs one "?" and conversion resumes
    // after it.
    ++src;
    --src_left;
  }
  iconv_close(cd);
  // Trims the buffer to the bytes actually written.
  out.resize(out.size() - dst_left);
  return out;
}

// One field's value as text; types the window has no use for show empty.
std::string FieldText(pxdoc_t* doc, const pxfield_t& field, char* data, int code_page) {
  switch (field.px_ftype) {
    case pxfAlpha: {
      char* value = nullptr;
      // A failed or empty read gives empty text; otherwise the value pxlib allocated is copied and
      // released through the document's free callback.
      if (PX_get_data_alpha(doc, data, field.px_flen, &value) <= 0 || !value) return {};
      std::string bytes(value);
      doc->free(doc, value);
      // Trailing padding is trimmed before decoding, so values come out without the blanks that
      // fill the field width.
      return DecodeCodePage(core::TrimRight(bytes), code_page);
    }
    case pxfShort: {
      short int v = 0;
      // Numeric fields print in decimal; a read that fails gives empty text.
      return PX_get_data_short(doc, data, field.px_flen, &v) > 0 ? std::to_string(v) : "";
    }
    case pxfLong:
    case pxfAutoInc: {
      long v = 0;
      return PX_get_data_long(doc, data, field.px_flen, &v) > 0 ? std::to_string(v) : "";
    }
    default:
      return {};
  }
}

}  // namespace

std::string DecodeCodePage(std::string_view bytes, int code_page) {
  switch (code_page) {
    // Code page 0 is decoded the same as 1251. Input under 65001 is already UTF-8 and is only
    // sanitized.
    case 0:
    case 1251:
      return core::Cp1251ToUtf8(bytes);
    case 866:
      return core::ToUtf8(bytes, core::Codepage::kCp866);
    case 65001:
      return core::SanitizeUtf8(bytes);
    default:
      return IconvToUtf8(bytes, code_page);
  }
}

LocalCallBook LocalCallBook::OpenInFolder(const std::filesystem::path& home) {
  // The folder and file names are matched case-insensitively.
  auto file = core::FindNoCase(home, std::string(kCallBookFolder) + "/" + kCallBookFileName);
  if (!file) {
    LocalCallBook book;
    // A book without a file keeps the path where the file was expected, so messages can name it;
    // the book stays unopened.
    book.file_ = home / kCallBookFolder / kCallBookFileName;
    return book;
  }
  return Open(*file);
}

LocalCallBook LocalCallBook::Open(const std::filesystem::path& file) {
  LocalCallBook book;
  book.file_ = file;
  std::error_code ec;
  // A path that is not a regular file, or cannot be checked, leaves the book missing rather than
  // broken.
  if (!std::filesystem::is_regular_file(file, ec)) return book;  // kMissing

  // Every failure clears what was read so far, so a broken book never answers look-ups, and it
  // records the reason after the file name.
  auto fail = [&book](std::string reason) {
    book.state_ = LocalBookState::kBroken;
    book.error_ = book.file_.string() + ": " + reason;
    book.grid_.Clear();
    book.rows_by_call_.clear();
    return book;
  };

  std::string px_error;
  PxDoc doc(PX_new2(CollectError, PxMalloc, PxRealloc, PxFree));
  if (!doc) return fail("cannot start the Paradox reader");
  // Points CollectError at px_error, so later failures can report pxlib's first message.
  doc->errorhandler_user_data = &px_error;
  if (PX_open_file(doc.get(), file.c_str()) < 0) {
    return fail(px_error.empty() ? "not a Paradox table" : px_error);
  }
  const pxhead_t* head = doc->px_head;
  // Keeps the table's DOS code page; every text field is decoded with it.
  book.code_page_ = head->px_doscodepage;
  const int field_count = PX_get_num_fields(doc.get());
  const pxfield_t* fields = PX_get_fields(doc.get());
  if (field_count <= 0 || !fields) return fail("the table has no fields");

  std::vector<int> offsets(static_cast<std::size_t>(field_count));
  int call_col = -1;
  int name_col = -1;
  int offset = 0;
  for (int i = 0; i < field_count; ++i) {
    // Offsets are running sums of field lengths: fields of 10, 15 and 4 bytes start at 0, 10 and
    // 25, and need 29 bytes of record.
    offsets[static_cast<std::size_t>(i)] = offset;
    offset += fields[i].px_flen;
    // Field names are compared upper-cased, and only text fields count; the first CALL and the
    // first NAME are the ones used.
    std::string name = core::AsciiUpper(fields[i].px_fname ? fields[i].px_fname : "");
    if (fields[i].px_ftype != pxfAlpha) continue;
    if (name == "CALL" && call_col < 0) call_col = i;
    if (name == "NAME" && name_col < 0) name_col = i;
  }
  if (call_col < 0 || name_col < 0) return fail("the table has no text fields CALL and NAME");
  if (offset > PX_get_recordsize(doc.get())) return fail("the fields do not fit the records");

  const int records = PX_get_num_records(doc.get());
  // One extra row holds the field names; a negative record count is treated as zero.
  book.grid_.Resize(static_cast<std::size_t>(records < 0 ? 0 : records) + 1,
                    static_cast<std::size_t>(field_count));
  for (int i = 0; i < field_count; ++i) {
    book.grid_.SetCell(0, static_cast<std::size_t>(i),
                       DecodeCodePage(fields[i].px_fname ? fields[i].px_fname : "", 0));
  }
  std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(doc.get())));
  std::size_t row = 1;
  for (int r = 0; r < records; ++r) {
    // A record that cannot be read breaks the whole book; the reason gives the record's one-based
    // number and pxlib's message when there is one.
    if (!PX_get_record(doc.get(), r, record.data())) {
      return fail("record " + std::to_string(r + 1) + " cannot be read" +
                  (px_error.empty() ? "" : ": " + px_error));
    }
    for (int i = 0; i < field_count; ++i) {
      book.grid_.SetCell(
          row, static_cast<std::size_t>(i),
          FieldText(doc.get(), fields[i], record.data() + offsets[static_cast<std::size_t>(i)],
                    book.code_page_));
    }
    // The key is trimmed and upper-cased, the same way FillRows shapes calls. Rows with an empty
    // call stay in the grid but are not indexed.
    std::string call =
        core::ToUpper(core::Trim(book.grid_.Cell(row, static_cast<std::size_t>(call_col))));
    if (!call.empty()) book.rows_by_call_.emplace(std::move(call), row);  // the first one wins
    ++row;
  }
  // The grid keeps exactly the rows that were filled, row 0 included.
  book.grid_.SetRowCount(row);
  book.name_col_ = static_cast<std::size_t>(name_col);
  book.state_ = LocalBookState::kOpen;
  return book;
}

LocalCallBook OpenLocalCallBookAtStart(const std::filesystem::path& home, core::Journal& journal) {
  LocalCallBook book = LocalCallBook::OpenInFolder(home);
  // Only a broken book goes to the journal; a missing one is silent at start.
  if (book.State() == LocalBookState::kBroken) {
    journal.Line(kCallBookOpenError);
    journal.Line(book.Error());
  }
  return book;
}

std::optional<std::size_t> LocalCallBook::FindRow(std::string_view call) const {
  // Look-ups upper-case the call but do not trim it, so callers pass a trimmed call, as FindName
  // does.
  auto it = rows_by_call_.find(core::ToUpper(call));
  if (it == rows_by_call_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> LocalCallBook::FindName(std::string_view call) const {
  auto row = FindRow(core::Trim(call));
  if (!row) return std::nullopt;
  // The name comes back with trailing blanks removed; it is empty when the record has no name.
  return std::string(core::TrimRight(grid_.Cell(*row, name_col_)));
}

}  // namespace quillmar::comms
