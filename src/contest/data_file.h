#pragma once
// The contest configuration container (".conf"): a flat run of keyed records, each an
// 88-byte header (magic "HR", 40-byte section, 40-byte key, 32-bit block size) followed by
// its data block. Headers and blocks are obscured each on its own by the same XOR step, so
// the reader and the writer share one routine and one container key.
//
// TDataFile reads a container; DataFileWriter builds one. Names are Windows-1251 on disk and
// UTF-8 here; they are compared ignoring letter case.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmar::contest {

// The key every container is written and read with. A setting may name another one; the
// reader and the writer must then be given the same.
inline constexpr std::string_view kContainerKey =
    "Quillmar.CONF.container:7f3a9c21e8b64d05a1c2e9f04b7d36a8c51e29d4kqWx";
static_assert(kContainerKey.size() == 68);

inline constexpr std::size_t kHeaderSize = 88;
inline constexpr std::size_t kNameSize = 40;
// Asking for this key name gives the first record of the section, whatever its key.
inline constexpr std::string_view kAnyKey = "$Brennik2012";

// The message a damaged or foreign container stops the work with.
inline constexpr std::string_view kBadFormatMessage = "Неизвестный CONF формат!";

// A header whose magic is wrong: what() is the program's message, path() the file.
class ConfFormatError : public std::runtime_error {
 public:
  explicit ConfFormatError(std::filesystem::path path)
      : std::runtime_error(std::string(kBadFormatMessage)), path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Undoes (or applies: the step is its own inverse) the XOR on one header or block.
void TransformBlock(std::string& bytes, std::string_view key);

struct RecordHeader {
  std::string section;  // UTF-8
  std::string key;      // UTF-8
  std::int32_t size = 0;
};

class TDataFile {
 public:
  // Reads the container at `path`. A missing file reads as an empty container (every
  // look-up gives its default); it is not created, so a look-up never leaves a stray file.
  // Throws core::FileError when the file exists but cannot be read.
  explicit TDataFile(std::filesystem::path path,
                     std::string container_key = std::string(kContainerKey));
  // A container held in memory (tests, tools).
  static TDataFile FromBytes(std::string bytes,
                             std::string container_key = std::string(kContainerKey));

  const std::filesystem::path& path() const { return path_; }

  // The first record in file order whose names match (ignoring case); key kAnyKey matches
  // any key of the section. Throws ConfFormatError when the scan reaches a damaged header
  // before finding the record, as a scan from the start of the file would.
  std::optional<RecordHeader> FindRecord(std::string_view section, std::string_view key) const;

  // The decoded block into `buffer`; returns the block size from the header, or -1 when
  // there is no such record. A block cut short by the end of the file is read as far as
  // it goes.
  int ReadBuffer(std::string_view section, std::string_view key, std::string& buffer) const;
  // The decoded block, or nullopt when there is no such record.
  std::optional<std::string> ReadStream(std::string_view section, std::string_view key) const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback = {}) const;
  // A block shorter than 4 bytes counts as absent; bytes after the fourth are ignored.
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  // An empty block counts as absent; any byte other than 0 is true.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  // Every record header in file order, for the dump. Throws ConfFormatError when the file
  // holds a damaged header.
  std::vector<RecordHeader> Records() const;
  // The decoded block of record `index` of Records().
  std::string RecordBlock(std::size_t index) const { return Block(entries_.at(index)); }
  // Number of records of a section before any damaged header.
  std::size_t CountRecords(std::string_view section) const;

 private:
  struct Entry {
    RecordHeader header;
    std::size_t data_offset = 0;
  };

  TDataFile(std::filesystem::path path, std::string bytes, std::string container_key);
  void BuildIndex();
  const Entry* Find(std::string_view section, std::string_view key) const;
  std::string Block(const Entry& entry) const;

  std::filesystem::path path_;
  std::string bytes_;
  std::string container_key_;
  std::vector<Entry> entries_;
  // Upper-cased "section\0key" and "section" to the first entry of each, in file order.
  std::unordered_map<std::string, std::size_t> by_name_;
  std::unordered_map<std::string, std::size_t> by_section_;
  // The scan stops at a header with a wrong magic; every look-up that reaches it fails.
  bool damaged_ = false;
};

// Builds a container record by record: text blocks end with a zero byte, integers take 4
// bytes, booleans 1 byte. Throws std::invalid_argument when a name does not fit its 40
// bytes in Windows-1251.
class DataFileWriter {
 public:
  explicit DataFileWriter(std::string container_key = std::string(kContainerKey))
      : container_key_(std::move(container_key)) {}

  void AddString(std::string_view section, std::string_view key, std::string_view utf8);
  void AddInteger(std::string_view section, std::string_view key, std::int32_t value);
  void AddBool(std::string_view section, std::string_view key, bool value);
  void AddRaw(std::string_view section, std::string_view key, std::string_view bytes);

  const std::string& Bytes() const { return bytes_; }
  // Writes the container through a temporary file. Throws core::FileError.
  void Save(const std::filesystem::path& path) const;

 private:
  std::string container_key_;
  std::string bytes_;
};

// Whether a name fits a header field once encoded in Windows-1251.
bool FitsNameField(std::string_view utf8_name);

}  // namespace quillmar::contest
