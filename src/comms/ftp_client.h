#pragma once
// An FTP server's folders and files: the listing of a folder with name, size, kind and
// modification time, and the download of one file (binary, passive mode).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comms/mail_connection.h"

namespace quillmar::comms {

class CurlHandle;

enum class FtpEntryKind { kFile, kDirectory };

struct FtpEntry {
  std::string name;
  std::uint64_t size = 0;
  FtpEntryKind kind = FtpEntryKind::kFile;
  std::optional<std::int64_t> modified;  // seconds since 1970 UTC, when the server says
};

// "Тип" column: "File" or "Directory"; "Изменен": "dd/mm/yyyy hh:mm" (empty when unknown).
const char* KindText(FtpEntryKind kind);
std::string FormatFtpTime(std::optional<std::int64_t> seconds);

// Listing parsers: the machine listing (MLSD) and the usual "ls -l" lines of LIST (Unix
// and DOS forms). "." and ".." are left out by name, as is a "total" line.
std::vector<FtpEntry> ParseMlsd(std::string_view text);
std::vector<FtpEntry> ParseList(std::string_view text, int current_year);

// Joins a folder and a name into a server path ("/" + "a" → "/a").
std::string JoinFtpPath(std::string_view folder, std::string_view name);

class FtpClient {
 public:
  explicit FtpClient(ServerConnection server);
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  // The entries of a server folder ("/" the login folder's root). Throws ConnectionError.
  std::vector<FtpEntry> List(const std::string& folder);
  // The bytes of a file from `offset` on. Throws ConnectionError.
  std::string Download(const std::string& path, std::uint64_t offset = 0);

 private:
  ServerConnection server_;
  std::unique_ptr<CurlHandle> curl_;
  bool mlsd_ = true;  // cleared when the server does not know MLSD
};

}  // namespace quillmar::comms
