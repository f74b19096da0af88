#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar::gen {

enum class FileEncoding : uint8_t { kUtf8, kUtf8Bom, kCp1251, kCp866, kUtf16Le };

std::string_view EncodingName(FileEncoding encoding);

// The UTF-8 text in the file encoding, with its byte-order mark where it has one.
// Throws std::runtime_error when a character has no place in the encoding.
std::string EncodeText(std::string_view utf8, FileEncoding encoding);

}  // namespace quillmar::gen
