#include "output/json_writer.h"

#include <charconv>

#include "core/codepage.h"

namespace quillmar::output {

namespace {

constexpr std::size_t kFlushAt = 1 << 18;

// Escapes as nlohmann's serializer does with ensure_ascii off: the two-character forms for
// the usual controls, \u00xx (lower-case hex) for the others, everything else as it is.
void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text.data() + plain, text.size() - plain);
}

// What goes into a string as it is: printable ASCII but the quote and the backslash.
bool IsPlain(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

JsonWriter::JsonWriter(std::ostream& out) : out_(&out) { buffer_.reserve(kFlushAt + 4096); }

JsonWriter::JsonWriter(std::size_t depth, bool first, std::string room)
    : out_(nullptr), buffer_(std::move(room)), has_items_(depth, 1), closers_(depth, ']') {
  buffer_.clear();
  if (depth > 0) has_items_.back() = first ? 0 : 1;
}

void JsonWriter::Items(std::string_view text) {
  if (text.empty()) return;
  // Given on whole rather than copied through the buffer: the items are most of a document.
  Flush();
  if (out_) {
    out_->write(text.data(), static_cast<std::streamsize>(text.size()));
  } else {
    buffer_.append(text);
  }
  if (!has_items_.empty()) has_items_.back() = true;
}

std::string JsonWriter::Take() {
  std::string text = std::move(buffer_);
  buffer_.clear();
  return text;
}

JsonWriter::~JsonWriter() { Flush(); }

void JsonWriter::Flush() {
  if (buffer_.empty() || !out_) return;
  out_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

void JsonWriter::MaybeFlush() {
  if (buffer_.size() >= kFlushAt) Flush();
}

void JsonWriter::Indent(std::size_t depth) { buffer_.append(depth, ' '); }

void JsonWriter::BeforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_items_.empty()) return;
  buffer_ += has_items_.back() ? ",\n" : "\n";
  has_items_.back() = true;
  Indent(has_items_.size());
}

void JsonWriter::BeginObject() {
  BeforeValue();
  buffer_ += '{';
  has_items_.push_back(false);
  closers_ += '}';
}

void JsonWriter::BeginArray() {
  BeforeValue();
  buffer_ += '[';
  has_items_.push_back(false);
  closers_ += ']';
}

void JsonWriter::End() {
  bool items = has_items_.back();
  has_items_.pop_back();
  if (items) {
    buffer_ += '\n';
    Indent(has_items_.size());
  }
  buffer_ += closers_.back();
  closers_.pop_back();
  MaybeFlush();
}

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  buffer_ += '"';
  AppendEscaped(buffer_, key);
  buffer_ += "\": ";
  after_key_ = true;
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  buffer_ += '"';
  // Most cells of a report are plain ASCII and go in whole.
  std::size_t plain = 0;
  while (plain < text.size() && IsPlain(text[plain])) ++plain;
  if (plain == text.size()) {
    buffer_.append(text);
  } else if (IsAscii(text.substr(plain))) {
    AppendEscaped(buffer_, text);
  } else {
    AppendEscaped(buffer_, core::SanitizeUtf8(text));
  }
  buffer_ += '"';
  MaybeFlush();
}

void JsonWriter::Int(std::int64_t value) {
  BeforeValue();
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  buffer_.append(digits, end);
}

void JsonWriter::Raw(std::string_view literal) {
  BeforeValue();
  buffer_.append(literal);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  buffer_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  buffer_ += "null";
}

}  // namespace quillmar::output
