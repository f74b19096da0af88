#pragma once
// Where a received file goes. Its name comes from outside (a mail part, an FTP listing), so
// it is made one plain name first, and a file already in the folder is never overwritten:
// a second "log.cbr" becomes "log_2.cbr", a third "log_3.cbr".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar::comms {

// The received name as one safe file-name component ("attachment" when nothing is left).
std::string ReceivedFileName(std::string_view name);

// Writes `bytes` into `folder` under the safe form of `name`, or under the first free
// numbered form of it; names are compared ignoring letter case, as the report folder's
// scan does. Returns the file written. Throws core::FileError.
std::filesystem::path SaveNewFile(const std::filesystem::path& folder, std::string_view name,
                                  std::string_view bytes);

// A file of `folder` under the safe form of `name` or one of its numbered forms whose
// bytes are exactly `bytes`, when there is one.
std::optional<std::filesystem::path> FindSameFile(const std::filesystem::path& folder,
                                                  std::string_view name, std::string_view bytes);

}  // namespace quillmar::comms
