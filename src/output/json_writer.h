#pragma once
// A JSON text written as it is produced, laid out as nlohmann's dump(1) lays out a built
// document (one space per level, "key": value, empty containers as [] and {}), so that a
// document of millions of cells never has to be held in memory.

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmar::output {

// The bytes a writer has made. It grows without first clearing the room it will write over,
// so that the many short pieces of a document (a separator, an indent, a cell) each cost a
// copy and nothing more.
class JsonText {
 public:
  JsonText() = default;
  JsonText(JsonText&& other) noexcept { *this = std::move(other); }
  JsonText& operator=(JsonText&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  std::string_view View() const { return {data_.get(), size_}; }
  bool Empty() const { return size_ == 0; }
  void Clear() { size_ = 0; }
  // Room for `n` more bytes at the end; Advance(k) after writing k of them.
  char* Reserve(std::size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return data_.get() + size_;
  }
  void Advance(std::size_t n) { size_ += n; }
  // After writing into what Reserve gave, up to `end`.
  void AdvanceTo(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  void Append(std::string_view text) {
    if (text.empty()) return;
    std::memcpy(Reserve(text.size()), text.data(), text.size());
    size_ += text.size();
  }
  void Append(char c) {
    *Reserve(1) = c;
    ++size_;
  }

 private:
  void Grow(std::size_t n);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out);
  // A writer of items for an array another writer has open (`depth`: its Depth() there;
  // `first`: no item precedes these). It keeps what it writes (Take), as it would stand in
  // the whole document, so that items made on several threads can be given to that writer
  // (Items) in order. It closes nothing it did not open.
  // `room`: storage it writes into (what an earlier Take gave), so that a writer made for
  // every item does not grow its text anew each time.
  JsonWriter(std::size_t depth, bool first, JsonText room = {});
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void BeginObject();
  void BeginArray();
  // Closes the innermost object or array.
  void End();
  // The member name of the next value, inside an object.
  void Key(std::string_view key);
  // Text that is not valid UTF-8 is mended ("?" for a bad byte) rather than lost.
  void String(std::string_view text);
  void Int(std::int64_t value);
  // A number already in JSON form (a fraction from a built value).
  void Raw(std::string_view literal);
  void Bool(bool value);
  void Null();
  // How many objects and arrays are open.
  std::size_t Depth() const { return has_items_.size(); }
  // Items of the innermost open array, as a writer made for it wrote them.
  void Items(std::string_view text);
  // What an item writer wrote, leaving it empty.
  JsonText Take();
  // Writes what is buffered to the stream; the stream's state tells whether it worked.
  void Flush();

 private:
  // Writes what precedes a value (the separator and the indent, unless a key did) into
  // room for `more` bytes after it, and returns where the value goes; Done() after it.
  char* BeforeValue(std::size_t more);
  void Done(char* end);
  void Indent(std::size_t depth);
  void MaybeFlush();

  std::ostream* out_;  // nullptr: an item writer, which keeps its text
  JsonText buffer_;
  // Per open container: whether it has an item yet.
  std::vector<unsigned char> has_items_;
  // Per open container: the bracket that closes it.
  std::string closers_;
  bool after_key_ = false;
};

}  // namespace quillmar::output
