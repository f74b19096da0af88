#pragma once
// Guessing the encoding of participants' files. Reports come from many loggers in
// Windows-1251, code page 866, UTF-8 or UTF-16, with or without a byte-order mark.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar::core {

// Codes returned by DetectEncoding.
enum class TextEncoding : int {
  kUnknown = 0,  // plain ASCII or undecidable
  kWindows1251 = 1,
  kCp866 = 2,
  kUtf8 = 3,
  kUtf16Le = 4,
  kUtf16Be = 5,
};

const char* EncodingName(TextEncoding e);

// How many bytes of a file take part in the detection.
inline constexpr std::size_t kEncodingSampleBytes = 900000;

// Number of Cyrillic letters (А..я, Ё, ё: the letters Windows-1251 has at 0xC0..0xFF, 0xA8,
// 0xB8) in a UTF-8 text.
int CountCyrillic(std::string_view utf8);
// Number of those letters in a Windows-1251 byte text.
int CountCyrillic1251(std::string_view bytes);

TextEncoding DetectEncoding(std::string_view sample);

// Decodes bytes detected as `code` to UTF-8, as ReadTextFile does with a whole file; a
// byte-order mark at the start is skipped, and characters Windows-1251 lacks become "?".
// A code outside 0 to 5 raises "Незарегистрированный идентификатор кодировки файла!".
std::string DecodeDetected(std::string_view bytes, TextEncoding code);

// Reads a participant's text file whatever its encoding and returns it as UTF-8.
// Unknown and Windows-1251 files are taken as Windows-1251 (plain ASCII stays byte for byte);
// a zero byte in an unknown file becomes "?". Throws FileError naming the file when it
// cannot be opened.
std::string ReadTextFile(const std::filesystem::path& path);
// The same, also telling the detected code.
std::string ReadTextFile(const std::filesystem::path& path, TextEncoding* detected);

// Repairs a short text (a name, an operators list) that reached the program in the wrong
// encoding: when more than 10 % of its characters are unusual, it is re-read as code page
// 866, then as UTF-8, and the first reading that is not damaged is taken.
std::string RepairEncoding(std::string_view utf8);

}  // namespace quillmar::core
