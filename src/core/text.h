#pragma once
// Text helpers. Inside the program every text is UTF-8; bytes from outside are decoded at
// the edge (codepage.h, encoding.h). Rules that count characters, cut at a position or
// compare ignoring case do so on code points, with Cyrillic case mapping included.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/codepage.h"

namespace quillmar::core {

char32_t UpperChar(char32_t c);
char32_t LowerChar(char32_t c);
std::string ToUpper(std::string_view utf8);
std::string ToLower(std::string_view utf8);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Byte-wise ASCII-only variants for hot paths over call signs and keywords.
std::string AsciiUpper(std::string_view text);
bool AsciiEqualsNoCase(std::string_view a, std::string_view b);

// Character-based length and cuts. Positions are 0-based characters.
std::size_t CharLength(std::string_view utf8);
std::string CharLeft(std::string_view utf8, std::size_t count);
std::string CharRight(std::string_view utf8, std::size_t count);
std::string CharMid(std::string_view utf8, std::size_t start, std::size_t count);

std::string_view Trim(std::string_view text);
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// Splits at every occurrence of sep; empty fields are kept.
std::vector<std::string> Split(std::string_view text, char sep);
// Splits at runs of blanks and tabs; no empty fields.
std::vector<std::string> SplitWords(std::string_view text);
// Splits a text into lines at CR LF, LF or CR; the line breaks are dropped.
std::vector<std::string> SplitLines(std::string_view text);
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
// Joins lines ending each with CR LF, as written text files do.
std::string JoinCrLf(const std::vector<std::string>& lines);

}  // namespace quillmar::core
