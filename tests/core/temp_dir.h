#pragma once
// A fresh folder per test, removed afterwards, and a way to put exact bytes in a file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace quillmar::core::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::path(::testing::TempDir()) / "qlm-core-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void PutBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string GetBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes a pipe at `fifo`, calls write() (which should write into it) and returns what came
// through. Both ends are opened here first, a write end of our own among them, so that
// neither side waits for the other to open: were the pipe replaced by a file, nothing would
// come and the reader still sees the end once write() has returned.
template <typename Write>
std::string ThroughPipe(const std::filesystem::path& fifo, Write&& write) {
  if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + fifo.string());
  const int keep = ::open(fifo.c_str(), O_RDWR);
  const int end = ::open(fifo.c_str(), O_RDONLY);
  if (keep < 0 || end < 0) throw std::runtime_error("cannot open " + fifo.string());
  std::string received;
  std::thread reader([&] {
    char chunk[4096];
    for (ssize_t got; (got = ::read(end, chunk, sizeof chunk)) > 0;) {
      received.append(chunk, static_cast<std::size_t>(got));
    }
  });
  try {
    write();
  } catch (...) {
    ::close(keep);
    reader.join();
    ::close(end);
    throw;
  }
  ::close(keep);
  reader.join();
  ::close(end);
  return received;
}

}  // namespace quillmar::core::test
