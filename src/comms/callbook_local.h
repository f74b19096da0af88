#pragma once
// The local call book: the Paradox table DAT/CBook.DB beside the program, a list of call
// signs (field CALL) with the holders' names ready to print (field NAME). It is only read:
// the table belongs to whoever publishes it, and the program never changes it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/journal.h"
#include "core/table.h"

namespace quillmar::comms {

// Where the local call book lives inside the program folder.
inline constexpr const char* kCallBookFolder = "DAT";
inline constexpr const char* kCallBookFileName = "CBook.DB";
// Journalled when the table is there but cannot be read.
inline constexpr const char* kCallBookOpenError = "Ошибка при подключении к БД Колбука!";

enum class LocalBookState {
  kOpen,     // read; look-ups work
  kMissing,  // no table in the program folder: only the online service is offered
  kBroken,   // a table is there but could not be read (see LocalCallBook::Error)
};

class LocalCallBook {
 public:
  // The table of a program folder (DAT/CBook.DB, the name looked up ignoring case).
  static LocalCallBook OpenInFolder(const std::filesystem::path& home);
  // Reads a Paradox table whole. Never throws for a bad file: the state says what happened.
  static LocalCallBook Open(const std::filesystem::path& file);

  LocalBookState State() const { return state_; }
  bool IsOpen() const { return state_ == LocalBookState::kOpen; }
  // For kBroken: the file and the reason, in one line.
  const std::string& Error() const { return error_; }
  const std::filesystem::path& File() const { return file_; }
  // The code page the table's header declares (1251, 866, ...; 0 when it declares none).
  int CodePage() const { return code_page_; }

  // The whole table as text, for the call-book window: row 0 holds the field names, every
  // record one row, every value UTF-8.
  const core::Table& Grid() const { return grid_; }
  // The grid row (from 1) of the first record whose CALL equals `call` exactly after
  // upper-casing it, as the window's search box does; nullopt when there is none.
  std::optional<std::size_t> FindRow(std::string_view call) const;
  // The NAME of that record, trailing blanks removed; nullopt when the call is not there.
  std::optional<std::string> FindName(std::string_view call) const;

 private:
  LocalBookState state_ = LocalBookState::kMissing;
  std::filesystem::path file_;
  std::string error_;
  int code_page_ = 0;
  core::Table grid_;
  std::size_t name_col_ = 0;
  std::unordered_map<std::string, std::size_t> rows_by_call_;
};

// Opens the program folder's table at start: a table that is there but cannot be read is
// journalled ("Ошибка при подключении к БД Колбука!" and the reason), and the windows then
// hide what needs it, as they do when there is no table.
LocalCallBook OpenLocalCallBookAtStart(const std::filesystem::path& home, core::Journal& journal);

// Decodes the bytes of a Paradox alpha field stored in `code_page` to UTF-8. Windows-1251 and
// code page 866 are the program's own; any other page goes through iconv as "CP<n>"; a table
// that declares no page is taken as Windows-1251, the code page these tables are made in.
std::string DecodeCodePage(std::string_view bytes, int code_page);

}  // namespace quillmar::comms
