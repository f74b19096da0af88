/*
 * Writes a zip package from parts held in memory, through a temporary file that a rename then puts
 * in place, and reads back either the list of part names or one part's bytes. Each function opens
 * its own libzip handle inside a unique_ptr whose deleter discards it, so an exception or early
 * return leaves no handle open and writes nothing through it.
 */
#include "output/zip_package.h"

#include <zip.h>

#include <memory>
#include <system_error>

#include "core/files.h"

namespace quillmar::output {

namespace fs = std::filesystem;

namespace {

struct ZipCloser {
  // zip_discard drops every pending change, so an archive given up on an error path never writes
  // its temporary file.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

std::string OpenError(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

ZipHandle OpenForReading(const fs::path& file) {
  int code = 0;
  // The open error code is not kept; readers only report a null handle.
  return ZipHandle(zip_open(file.c_str(), ZIP_RDONLY, &code));
}

}  // namespace

void WriteZipPackage(const fs::path& file, const std::vector<ZipPart>& parts) {
  fs::path temp = file;
  // ZIP_TRUNCATE below empties any leftover file under this temporary name before the parts are
  // added.
  temp += ".part";
  int code = 0;
  ZipHandle archive(zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!archive) throw core::FileError(file, OpenError(code));
  for (const ZipPart& part : parts) {
    // The buffers stay alive until the archive is closed below.
    zip_source_t* source =
        zip_source_buffer(archive.get(), part.bytes.data(), part.bytes.size(), 0);
    // ZIP_FL_OVERWRITE lets a later part with an earlier part's name replace it. A source that the
    // archive did not take must be freed here.
    if (!source || zip_file_add(archive.get(), part.name.c_str(), source,
                                ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      std::string reason = zip_strerror(archive.get());
      zip_source_free(source);
      throw core::FileError(file, reason);
    }
  }
  if (zip_close(archive.get()) != 0) {
    std::string reason = zip_strerror(archive.get());
    std::error_code ec;
    fs::remove(temp, ec);
    throw core::FileError(file, reason);
  }
  archive.release();  // zip_close freed it
  std::error_code ec;
  fs::rename(temp, file, ec);
  if (ec) {
    std::string reason = ec.message();
    fs::remove(temp, ec);
    throw core::FileError(file, "cannot replace the file: " + reason);
  }
}

std::optional<std::vector<std::string>> ZipPartNames(const fs::path& file) {
  ZipHandle archive = OpenForReading(file);
  if (!archive) return std::nullopt;
  std::vector<std::string> names;
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t k = 0; k < count; ++k) {
    const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(k), 0);
    if (name) names.emplace_back(name);
  }
  return names;
}

// Without ZIP_FL_NOCASE the part name must match in letter case.
std::optional<std::string> ReadZipPart(const fs::path& file, const std::string& name) {
  ZipHandle archive = OpenForReading(file);
  if (!archive) return std::nullopt;
  zip_file_t* part = zip_fopen(archive.get(), name.c_str(), 0);
  if (!part) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  zip_int64_t n = 0;
  // Reads in 64 KiB pieces. A negative count is a read error, and it gives nullopt even when some
  // bytes were already read.
  while ((n = zip_fread(part, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  zip_fclose(part);
  if (n < 0) return std::nullopt;
  return bytes;
}

}  // namespace quillmar::output
