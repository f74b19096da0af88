#include "output/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "core/codepage.h"

namespace quillmar::output {

namespace {

constexpr std::size_t kFlushAt = 1 << 18;

// Escapes as nlohmann's serializer does with ensure_ascii off: the two-character forms for
// the usual controls, \u00xx (lower-case hex) for the others, everything else as it is.
void AppendEscaped(JsonText& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.Append(text.substr(plain, i - plain));
    plain = i + 1;
    switch (c) {
      case '"': out.Append("\\\""); break;
      case '\\': out.Append("\\\\"); break;
      case '\b': out.Append("\\b"); break;
      case '\f': out.Append("\\f"); break;
      case '\n': out.Append("\\n"); break;
      case '\r': out.Append("\\r"); break;
      case '\t': out.Append("\\t"); break;
      default: {
        const char code[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.Append(std::string_view(code, sizeof code));
      }
    }
  }
  out.Append(text.substr(plain));
}

// What goes into a string as it is: printable ASCII but the quote and the backslash. A
// table, since every byte of every cell is asked.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

bool IsPlain(char c) { return kPlain[static_cast<unsigned char>(c)]; }

// An indent is written as eight spaces at once, of which `depth` count, when it is no
// deeper: a cell of a report's QSO row stands five deep.
constexpr std::size_t kIndentRoom = 8;

char* PutIndent(char* p, std::size_t depth) {
  if (depth <= kIndentRoom) {
    std::memcpy(p, "        ", kIndentRoom);
    return p + depth;
  }
  std::memset(p, ' ', depth);
  return p + depth;
}

}  // namespace

void JsonText::Grow(std::size_t n) {
  const std::size_t capacity = std::max({capacity_ * 2, size_ + n, std::size_t{4096}});
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

JsonWriter::JsonWriter(std::ostream& out) : out_(&out) { buffer_.Reserve(kFlushAt + 4096); }

JsonWriter::JsonWriter(std::size_t depth, bool first, JsonText room)
    : out_(nullptr), buffer_(std::move(room)), has_items_(depth, 1), closers_(depth, ']') {
  buffer_.Clear();
  if (depth > 0) has_items_.back() = first ? 0 : 1;
}

void JsonWriter::Items(std::string_view text) {
  if (text.empty()) return;
  // Given on whole rather than copied through the buffer: the items are most of a document.
  Flush();
  if (out_) {
    out_->write(text.data(), static_cast<std::streamsize>(text.size()));
  } else {
    buffer_.Append(text);
  }
  if (!has_items_.empty()) has_items_.back() = true;
}

JsonText JsonWriter::Take() {
  JsonText text = std::move(buffer_);
  buffer_ = JsonText();
  return text;
}

JsonWriter::~JsonWriter() { Flush(); }

void JsonWriter::Flush() {
  if (buffer_.Empty() || !out_) return;
  const std::string_view text = buffer_.View();
  out_->write(text.data(), static_cast<std::streamsize>(text.size()));
  buffer_.Clear();
}

void JsonWriter::MaybeFlush() {
  if (buffer_.View().size() >= kFlushAt) Flush();
}

char* JsonWriter::BeforeValue(std::size_t more) {
  const std::size_t depth = has_items_.size();
  char* p = buffer_.Reserve(2 + std::max(depth, kIndentRoom) + more);
  if (after_key_) {
    after_key_ = false;
    return p;
  }
  if (depth == 0) return p;
  if (has_items_.back()) *p++ = ',';
  *p++ = '\n';
  has_items_.back() = true;
  return PutIndent(p, depth);
}

void JsonWriter::Done(char* end) { buffer_.AdvanceTo(end); }

void JsonWriter::BeginObject() {
  char* p = BeforeValue(1);
  *p++ = '{';
  Done(p);
  has_items_.push_back(false);
  closers_ += '}';
}

void JsonWriter::BeginArray() {
  char* p = BeforeValue(1);
  *p++ = '[';
  Done(p);
  has_items_.push_back(false);
  closers_ += ']';
}

void JsonWriter::End() {
  const bool items = has_items_.back();
  has_items_.pop_back();
  const std::size_t depth = has_items_.size();
  char* p = buffer_.Reserve(2 + std::max(depth, kIndentRoom));
  if (items) {
    *p++ = '\n';
    p = PutIndent(p, depth);
  }
  *p++ = closers_.back();
  Done(p);
  closers_.pop_back();
  MaybeFlush();
}

void JsonWriter::Key(std::string_view key) {
  Done(BeforeValue(0));
  buffer_.Append('"');
  AppendEscaped(buffer_, key);
  buffer_.Append("\": ");
  after_key_ = true;
}

void JsonWriter::String(std::string_view text) {
  // Most cells of a report are plain ASCII and go in whole.
  std::size_t plain = 0;
  while (plain < text.size() && IsPlain(text[plain])) ++plain;
  if (plain == text.size()) {
    char* p = BeforeValue(text.size() + 2);
    *p++ = '"';
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    p += text.size();
    *p++ = '"';
    Done(p);
  } else {
    Done(BeforeValue(0));
    buffer_.Append('"');
    if (core::IsValidUtf8(text)) {
      AppendEscaped(buffer_, text);
    } else {
      AppendEscaped(buffer_, core::SanitizeUtf8(text));
    }
    buffer_.Append('"');
  }
  MaybeFlush();
}

void JsonWriter::Int(std::int64_t value) {
  constexpr std::size_t kDigits = 24;
  char* p = BeforeValue(kDigits);
  Done(std::to_chars(p, p + kDigits, value).ptr);
}

void JsonWriter::Raw(std::string_view literal) {
  Done(BeforeValue(0));
  buffer_.Append(literal);
}

void JsonWriter::Bool(bool value) {
  Done(BeforeValue(0));
  buffer_.Append(value ? "true" : "false");
}

void JsonWriter::Null() {
  Done(BeforeValue(0));
  buffer_.Append("null");
}

}  // namespace quillmar::output
