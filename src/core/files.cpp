#include "core/files.h"

#include <fcntl.h>
#include <unistd.h>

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
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw FileError(path, "cannot open: is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError(path, std::string("cannot open: ") + std::strerror(errno));
  std::string data;
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  if (size < 0) throw FileError(path, "cannot read");
  if (size > 0) {
    data.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(data.data(), size);
    // A file cut short while we read it gives what was there.
    data.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw FileError(path, "read error");
  return data;
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes all bytes to a new file and flushes them to the disk, so that the rename that
// follows never exposes an empty or partial file, even after a power loss.
bool WriteDurably(const fs::path& file, std::string_view bytes) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// Writes all bytes into what already stands at `file` (a device, a pipe): nothing to sync.
bool WriteInPlace(const fs::path& file, std::string_view bytes) {
  int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, bytes);
  return ::close(fd) == 0 && ok;
}

// Where writing `path` lands: a link is followed, so that the link stays and the file it
// names is replaced; `in_place` when what stands there is neither a file nor a folder (a
// device, a pipe), which is written into rather than replaced by a temporary renamed over
// it. A link that leads nowhere is replaced.
struct WriteTarget {
  fs::path path;
  bool in_place = false;
};

WriteTarget WriteTargetOf(const fs::path& path) {
  std::error_code ec;
  WriteTarget target{path, false};
  if (fs::is_symlink(path, ec)) {
    fs::path resolved = fs::canonical(path, ec);
    if (!ec) target.path = std::move(resolved);
  }
  const fs::file_status status = fs::status(target.path, ec);
  target.in_place =
      fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
  return target;
}

// A name beside `path` ("NAME.tmpNNNNNN") that nothing holds yet.
fs::path TemporaryBeside(const fs::path& path) {
  std::random_device rd;
  std::error_code ec;
  for (int attempt = 0; attempt <= 100; ++attempt) {
    fs::path tmp = path;
    tmp += ".tmp" + std::to_string(rd() % 1000000);
    if (!fs::exists(tmp, ec)) return tmp;
  }
  throw FileError(path, "cannot make a temporary file");
}

// Writes a whole file by `put(file, in_place)`, which returns false with errno set when it
// fails: into a temporary beside the target, renamed over it once complete, or straight
// into a device or a pipe standing there (in_place). Throws FileError naming `path`.
template <typename Put>
void ReplaceWhole(const fs::path& path, Put&& put) {
  fs::path dir = path.parent_path();
  std::error_code ec;
  if (!dir.empty()) fs::create_directories(dir, ec);
  if (fs::is_directory(path, ec)) throw FileError(path, "cannot write: is a folder");
  const WriteTarget target = WriteTargetOf(path);
  if (target.in_place) {
    if (!put(target.path, true)) {
      throw FileError(path, std::string("cannot write: ") + std::strerror(errno));
    }
    return;
  }
  const fs::path tmp = TemporaryBeside(target.path);
  if (!put(tmp, false)) {
    int err = errno;
    fs::remove(tmp, ec);
    throw FileError(path, std::string("cannot write: ") + std::strerror(err));
  }
  fs::rename(tmp, target.path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(tmp, ignored);
    throw FileError(path, "cannot replace: " + ec.message());
  }
}

}  // namespace

void WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  ReplaceWhole(path, [&](const fs::path& file, bool in_place) {
    return in_place ? WriteInPlace(file, bytes) : WriteDurably(file, bytes);
  });
}

void WriteFileStreamed(const fs::path& path, const std::function<void(std::ostream&)>& write) {
  ReplaceWhole(path, [&](const fs::path& file, bool) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    write(out);
    out.flush();
    return static_cast<bool>(out);
  });
}

std::optional<fs::path> FindNoCase(const fs::path& dir, std::string_view name) {
  fs::path current = dir;
  std::string parts(name);
  // A name written the Windows way ("CONF\\rdxc.sud") is looked up all the same.
  std::replace(parts.begin(), parts.end(), '\\', '/');
  for (const std::string& part : Split(parts, '/')) {
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;  // a look-up stays inside its folder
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

namespace {
constexpr std::size_t kMaxNameBytes = 200;
}  // namespace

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
  // File systems take 255 bytes a name; leave room for the extension a caller appends.
  if (out.size() > kMaxNameBytes) {
    std::size_t cut = kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  if (out.empty() || out == "." || out == "..") return "_";
  // A name made only of dots would climb; keep it a plain name.
  if (out.find_first_not_of('.') == std::string::npos) return std::string(out.size(), '_');
  return out;
}

}  // namespace quillmar::core
