#pragma once
// Conversions between the program's UTF-8 text and the code pages of the files it reads
// and writes: Windows-1251, code page 866, UTF-16. Windows-1251 runs over every report
// line, so it has its own table-driven fast path; the others go through iconv.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmar::core {

enum class Codepage { kWindows1251, kCp866, kUtf8, kUtf16Le, kUtf16Be };

// Decodes bytes in the given code page to UTF-8. Sequences that cannot be decoded become "?".
std::string ToUtf8(std::string_view bytes, Codepage from);
// Encodes UTF-8 text in the given code page. Characters it cannot represent become "?".
std::string FromUtf8(std::string_view utf8, Codepage to);

std::string Cp1251ToUtf8(std::string_view bytes);
std::string Utf8ToCp1251(std::string_view utf8);
// The same, appending to `out`: a reader converting line by line reuses one buffer.
void AppendCp1251ToUtf8(std::string& out, std::string_view bytes);
void AppendUtf8ToCp1251(std::string& out, std::string_view utf8);
// Keeps the text UTF-8 but makes every character Windows-1251 lacks (and every invalid
// byte) "?": what a text looks like after a trip through the code page, without the trip.
std::string LimitToCp1251(std::string_view utf8);
void LimitToCp1251InPlace(std::string& utf8);

bool IsValidUtf8(std::string_view bytes);
// Replaces every invalid UTF-8 byte by "?", so that the result is always valid UTF-8.
std::string SanitizeUtf8(std::string_view bytes);

// Decodes the character at byte `pos` and moves `pos` past it. An invalid byte gives
// U+FFFD (and *valid false) and moves one byte on.
char32_t DecodeUtf8(std::string_view utf8, std::size_t& pos, bool* valid = nullptr);
std::u32string ToUtf32(std::string_view utf8);
std::string FromUtf32(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace quillmar::core
