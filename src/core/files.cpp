#include "core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "core/text.h"

namespace quillmar::core {

FileError::FileError(const fs::path& path, const std::string& what)
    : std::runtime_error(path.string() + ": " + what), path_(path) {}

std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError(path, std::string("cannot open: ") + std::strerror(errno));
  std::string data;
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  if (size > 0) {
    data.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(data.data(), size);
  }
  if (in.bad()) throw FileError(path, "read error");
  return data;
}

void WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  fs::path dir = path.parent_path();
  if (!dir.empty()) {
    std::error_code ec;
    fs::create_directories(dir, ec);
  }
  std::random_device rd;
  fs::path tmp = path;
  tmp += ".tmp" + std::to_string(rd() % 1000000);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw FileError(path, std::string("cannot write: ") + std::strerror(errno));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::error_code ec;
      fs::remove(tmp, ec);
      throw FileError(path, "write error");
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    throw FileError(path, "cannot replace: " + ec.message());
  }
}

std::optional<fs::path> FindNoCase(const fs::path& dir, std::string_view name) {
  fs::path current = dir;
  for (const std::string& part : Split(name, '/')) {
    if (part.empty() || part == ".") continue;
    fs::path exact = current / part;
    std::error_code ec;
    if (fs::exists(exact, ec)) {
      current = exact;
      continue;
    }
    std::optional<fs::path> found;
    for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
      if (EqualsNoCase(it->path().filename().string(), part)) {
        found = it->path();
        break;
      }
    }
    if (!found) return std::nullopt;
    current = *found;
  }
  return current;
}

fs::path ResolveNoCase(const fs::path& dir, std::string_view name) {
  if (auto p = FindNoCase(dir, name)) return *p;
  return dir / std::string(name);
}

bool MatchMask(std::string_view name, std::string_view mask) {
  std::u32string n = ToUtf32(name), m = ToUtf32(mask);
  // Iterative wildcard match with backtracking to the last "*".
  std::size_t i = 0, j = 0, star = std::u32string::npos, mark = 0;
  while (i < n.size()) {
    if (j < m.size() && (m[j] == U'?' || UpperChar(m[j]) == UpperChar(n[i]))) {
      ++i;
      ++j;
    } else if (j < m.size() && m[j] == U'*') {
      star = j++;
      mark = i;
    } else if (star != std::u32string::npos) {
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < m.size() && m[j] == U'*') ++j;
  // "*.*" matches names without a dot too, as it does on Windows.
  if (j < m.size() && m.substr(j) == U".*") j = m.size();
  return j == m.size();
}

std::vector<fs::path> ListFiles(const fs::path& dir, std::string_view mask) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (MatchMask(it->path().filename().string(), mask)) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<fs::path> ListDirs(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec)) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string SafeFileName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|' || b < 0x20) {
      out.push_back('_');
    } else {
      out.push_back(c);
    }
  }
  out = SanitizeUtf8(out);
  if (out.empty() || out == "." || out == "..") return "_";
  // A name made only of dots would climb; keep it a plain name.
  if (out.find_first_not_of('.') == std::string::npos) return std::string(out.size(), '_');
  return out;
}

}  // namespace quillmar::core
