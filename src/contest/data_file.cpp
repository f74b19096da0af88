/*
 * Reads and writes the keyed-record container. The reader loads the whole file and walks its
 * headers once in BuildIndex, keeping each record's names, size and data offset along with two
 * case-insensitive maps. Later look-ups search only these maps and decode one block when it is
 * asked for. The writer appends transformed headers and blocks to a byte string and saves it
 * whole. Both sides use TransformBlock with the container key, so a container reads back only
 * under the key it was written with.
 */
#include "contest/data_file.h"

#include <stdexcept>

#include "core/files.h"
#include "core/text.h"

namespace quillmar::contest {

namespace {

constexpr unsigned char kMagic[4] = {0x48, 0x00, 0x52, 0x00};

std::string TextUpToZero(std::string_view field) {
  auto zero = field.find('\0');
  // The text stops at the first zero byte, or takes the whole field when there is none, and is
  // converted from Windows-1251 to UTF-8.
  return core::Cp1251ToUtf8(field.substr(0, zero));
}

// Little-endian: bytes 01 02 00 00 give 0x0201 = 513. The caller must pass at least four bytes.
std::int32_t ReadLe32(std::string_view bytes) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) {
    v = (v << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  }
  return static_cast<std::int32_t>(v);
}

void AppendLe32(std::string& out, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The zero byte keeps the parts apart, so section "AB" with key "C" and section "A" with key "BC"
// give different index keys.
std::string IndexKey(std::string_view section, std::string_view key) {
  std::string k = core::ToUpper(section);
  k.push_back('\0');
  k += core::ToUpper(key);
  return k;
}

}  // namespace

void TransformBlock(std::string& bytes, std::string_view key) {
  if (key.empty()) return;
  // Byte 0 stays as it is, and byte k is XORed with key byte (k - 1) mod key length. With a
  // 68-byte key, byte 69 uses key byte 0 again. Applying the step twice restores the input.
  for (std::size_t k = 1; k < bytes.size(); ++k) {
    bytes[k] = static_cast<char>(bytes[k] ^ key[(k - 1) % key.size()]);
  }
}

TDataFile::TDataFile(std::filesystem::path path, std::string container_key)
    : path_(std::move(path)), container_key_(std::move(container_key)) {
  std::error_code ec;
  // A missing path, or a failed check, leaves bytes_ empty, so the index is empty and no file is
  // created.
  if (std::filesystem::is_regular_file(path_, ec)) bytes_ = core::ReadFileBytes(path_);
  BuildIndex();
}

TDataFile::TDataFile(std::filesystem::path path, std::string bytes, std::string container_key)
    : path_(std::move(path)), bytes_(std::move(bytes)), container_key_(std::move(container_key)) {
  BuildIndex();
}

TDataFile TDataFile::FromBytes(std::string bytes, std::string container_key) {
  return TDataFile({}, std::move(bytes), std::move(container_key));
}

void TDataFile::BuildIndex() {
  std::size_t pos = 0;
  // The scan stops when fewer than 88 bytes remain, and such trailing bytes do not mark damage. A
  // size that runs past the end moves pos beyond the data, which also ends the loop.
  while (bytes_.size() >= kHeaderSize && pos <= bytes_.size() - kHeaderSize) {
    std::string header = bytes_.substr(pos, kHeaderSize);
    TransformBlock(header, container_key_);
    for (int i = 0; i < 4; ++i) {
      if (static_cast<unsigned char>(header[static_cast<std::size_t>(i)]) != kMagic[i]) {
        damaged_ = true;
        return;
      }
    }
    Entry e;
    std::string_view h(header);
    e.header.section = TextUpToZero(h.substr(4, kNameSize));
    e.header.key = TextUpToZero(h.substr(4 + kNameSize, kNameSize));
    e.header.size = ReadLe32(h.substr(4 + 2 * kNameSize, 4));
    e.data_offset = pos + kHeaderSize;
    std::size_t index = entries_.size();
    // emplace keeps an existing key, so with duplicates the first record in file order wins.
    by_name_.emplace(IndexKey(e.header.section, e.header.key), index);
    by_section_.emplace(core::ToUpper(e.header.section), index);
    std::int32_t size = e.header.size;
    entries_.push_back(std::move(e));
    // A negative size would step the scan backwards, onto bytes that are no header: the
    // record itself is still found, the scan past it is not.
    if (size < 0) {
      damaged_ = true;
      return;
    }
    pos = entries_.back().data_offset + static_cast<std::size_t>(size);
  }
}

const TDataFile::Entry* TDataFile::Find(std::string_view section, std::string_view key) const {
  const std::unordered_map<std::string, std::size_t>* map = &by_name_;
  std::string wanted;
  if (key == kAnyKey) {
    map = &by_section_;
    wanted = core::ToUpper(section);
  } else {
    wanted = IndexKey(section, key);
  }
  auto it = map->find(wanted);
  // A record indexed before the damage is still found. Only a miss is reported, because the record
  // could lie beyond the bad header.
  if (it != map->end()) return &entries_[it->second];
  if (damaged_) throw ConfFormatError(path_);
  return nullptr;
}

std::string TDataFile::Block(const Entry& entry) const {
  // A zero or negative size, or an offset at or past the end, gives an empty block; substr cuts
  // short a block that runs past the end.
  if (entry.header.size <= 0 || entry.data_offset >= bytes_.size()) return {};
  std::string block =
      bytes_.substr(entry.data_offset, static_cast<std::size_t>(entry.header.size));
  TransformBlock(block, container_key_);
  return block;
}

std::optional<RecordHeader> TDataFile::FindRecord(std::string_view section,
                                                  std::string_view key) const {
  const Entry* e = Find(section, key);
  if (!e) return std::nullopt;
  return e->header;
}

int TDataFile::ReadBuffer(std::string_view section, std::string_view key,
                          std::string& buffer) const {
  const Entry* e = Find(section, key);
  if (!e) return -1;
  buffer = Block(*e);
  // The returned size comes from the header, so it can exceed buffer.size() when the block was cut
  // short.
  return e->header.size;
}

std::optional<std::string> TDataFile::ReadStream(std::string_view section,
                                                 std::string_view key) const {
  std::string block;
  if (ReadBuffer(section, key, block) < 0) return std::nullopt;
  return block;
}

std::string TDataFile::ReadString(std::string_view section, std::string_view key,
                                  std::string_view fallback) const {
  auto block = ReadStream(section, key);
  if (!block) return std::string(fallback);
  return TextUpToZero(*block);
}

int TDataFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  auto block = ReadStream(section, key);
  if (!block || block->size() < 4) return fallback;
  return ReadLe32(*block);
}

bool TDataFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  auto block = ReadStream(section, key);
  if (!block || block->empty()) return fallback;
  return (*block)[0] != '\0';
}

std::vector<RecordHeader> TDataFile::Records() const {
  if (damaged_) throw ConfFormatError(path_);
  std::vector<RecordHeader> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.header);
  return out;
}

// Counts only the records indexed before any damage, and, unlike Records, does not throw.
std::size_t TDataFile::CountRecords(std::string_view section) const {
  std::size_t n = 0;
  for (const auto& e : entries_) {
    if (core::EqualsNoCase(e.header.section, section)) ++n;
  }
  return n;
}

bool FitsNameField(std::string_view utf8_name) {
  return core::Utf8ToCp1251(utf8_name).size() <= kNameSize;
}

void DataFileWriter::AddRaw(std::string_view section, std::string_view key,
                            std::string_view bytes) {
  std::string sec = core::Utf8ToCp1251(section);
  std::string k = core::Utf8ToCp1251(key);
  // The lengths are checked after conversion, where each Cyrillic letter takes one byte.
  if (sec.size() > kNameSize || k.size() > kNameSize) {
    throw std::invalid_argument("name longer than 40 bytes: [" + std::string(section) + "] " +
                                std::string(key));
  }
  std::string header(reinterpret_cast<const char*>(kMagic), 4);
  // Names are padded with zero bytes to exactly 40, and TextUpToZero cuts the padding off again on
  // reading.
  sec.resize(kNameSize, '\0');
  k.resize(kNameSize, '\0');
  header += sec;
  header += k;
  AppendLe32(header, static_cast<std::int32_t>(bytes.size()));
  // The header and the block are each transformed from key byte 0, matching the reader, which
  // decodes each on its own.
  TransformBlock(header, container_key_);
  std::string block(bytes);
  TransformBlock(block, container_key_);
  bytes_ += header;
  bytes_ += block;
}

void DataFileWriter::AddString(std::string_view section, std::string_view key,
                               std::string_view utf8) {
  std::string block = core::Utf8ToCp1251(utf8);
  // The terminating zero counts in the block size and marks where ReadString stops.
  block.push_back('\0');
  AddRaw(section, key, block);
}

void DataFileWriter::AddInteger(std::string_view section, std::string_view key,
                                std::int32_t value) {
  std::string block;
  AppendLe32(block, value);
  AddRaw(section, key, block);
}

void DataFileWriter::AddBool(std::string_view section, std::string_view key, bool value) {
  AddRaw(section, key, std::string(1, value ? '\x01' : '\x00'));
}

void DataFileWriter::Save(const std::filesystem::path& path) const {
  core::WriteFileAtomic(path, bytes_);
}

}  // namespace quillmar::contest
