#pragma once
// A JSON text written as it is produced, laid out as nlohmann's dump(1) lays out a built
// document (one space per level, "key": value, empty containers as [] and {}), so that a
// document of millions of cells never has to be held in memory.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::output {

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out);
  // A writer of items for an array another writer has open (`depth`: its Depth() there;
  // `first`: no item precedes these). It keeps what it writes (Take), as it would stand in
  // the whole document, so that items made on several threads can be given to that writer
  // (Items) in order. It closes nothing it did not open.
  // `room`: a string whose storage it writes into (what an earlier Take gave), so that a
  // writer made for every item does not grow its text anew each time.
  JsonWriter(std::size_t depth, bool first, std::string room = {});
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
  std::string Take();
  // Writes what is buffered to the stream; the stream's state tells whether it worked.
  void Flush();

 private:
  void BeforeValue();
  void Indent(std::size_t depth);
  void MaybeFlush();

  std::ostream* out_;  // nullptr: an item writer, which keeps its text
  std::string buffer_;
  // Per open container: whether it has an item yet.
  std::vector<unsigned char> has_items_;
  // Per open container: the bracket that closes it.
  std::string closers_;
  bool after_key_ = false;
};

}  // namespace quillmar::output
