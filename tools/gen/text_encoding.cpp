/*
 * Turns UTF-8 text into the bytes of a chosen file encoding. Plain UTF-8 passes through unchanged,
 * and UTF-8 with a mark gets its byte-order mark added. UTF-16LE gets a mark and an iconv
 * conversion; CP1251 and CP866 go through iconv only when the text holds a non-ASCII byte.
 * EncodeText picks the route for each encoding, and Convert does the iconv work, growing its
 * buffer until all the input fits. EncodingName gives the lowercase label for an encoding.
 */
#include "gen/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace quillmar::gen {
namespace {

// kUtf8 and kUtf8Bom fall to the default. EncodeText asks for a name only for kUtf16Le, kCp1251
// and kCp866.
const char* IconvName(FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::kCp1251:
      return "CP1251";
    case FileEncoding::kCp866:
      return "CP866";
    case FileEncoding::kUtf16Le:
      return "UTF-16LE";
    default:
      return "UTF-8";
  }
}

std::string Convert(std::string_view utf8, const char* to) {
  iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1))) {
    throw std::runtime_error(std::string("no conversion to ") + to);
  }
  // Starts at twice the input plus 16 bytes, so 10 input bytes give 36. The E2BIG branch below
  // doubles the buffer when that is too small.
  std::string out(utf8.size() * 2 + 16, '\0');
  std::string in(utf8);
  char* in_ptr = in.data();
  size_t in_left = in.size();
  char* out_ptr = out.data();
  size_t out_left = out.size();
  while (in_left > 0) {
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        // resize may move the buffer, so out_ptr is rebuilt from the count of bytes already
        // written rather than kept.
        const size_t done = out.size() - out_left;
        out.resize(out.size() * 2);
        out_ptr = out.data() + done;
        out_left = out.size() - done;
        continue;
      }
      // Any error other than E2BIG means the input cannot be converted, so the descriptor is
      // closed before the throw.
      iconv_close(cd);
      throw std::runtime_error(std::string("text does not fit ") + to);
    }
  }
  iconv_close(cd);
  // Drops the unused tail of the buffer, leaving only converted bytes.
  out.resize(out.size() - out_left);
  return out;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string_view EncodingName(FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::kUtf8:
      return "utf-8";
    case FileEncoding::kUtf8Bom:
      return "utf-8-bom";
    case FileEncoding::kCp1251:
      return "cp1251";
    case FileEncoding::kCp866:
      return "cp866";
    case FileEncoding::kUtf16Le:
      return "utf-16le-bom";
  }
  return "utf-8";
}

std::string EncodeText(std::string_view utf8, FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::kUtf8:
      return std::string(utf8);
    case FileEncoding::kUtf8Bom:
      return "\xEF\xBB\xBF" + std::string(utf8);
    case FileEncoding::kUtf16Le:
      return "\xFF\xFE" + Convert(utf8, IconvName(encoding));
    case FileEncoding::kCp1251:
    case FileEncoding::kCp866:
      // Both code pages keep ASCII as is, so pure-ASCII text skips iconv entirely.
      return IsAscii(utf8) ? std::string(utf8) : Convert(utf8, IconvName(encoding));
  }
  return std::string(utf8);
}

}  // namespace quillmar::gen
