#pragma once
// The EDI converter: every EDI report of a folder becomes one Cabrillo report per station,
// laid out by the chosen contest's QSO-line template, so that the Cabrillo reader reads it
// like any other report. Several EDI files of one station (one per band) merge into one
// report; with the file-name mask, only the newest file of a station and band is taken.
//
// The converter window holds one EdiConverter and shows its table; a folder scan converts
// through AutoConvertFolder.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"
#include "contest/contest_config.h"
#include "core/journal.h"
#include "core/table.h"

namespace quillmar::convert {

namespace fs = std::filesystem;

// Columns of the converter table, one row per EDI file.
enum class ConverterCol : std::size_t {
  kEdiFile = 0,  // "Файл EDI": the file name, upper-cased
  kCall,         // "Позывной": the "PCall=" value
  kCbrFile,      // "Файл CBR": the Cabrillo file written (also the work mark "Delete")
  kBandIndex,    // "ID_Bands": band index of the "PBand=" value
  kStamp,        // "Штамп времени": the date and time in the file name
  kCount
};
inline constexpr std::size_t kConverterColumns = static_cast<std::size_t>(ConverterCol::kCount);

inline constexpr std::string_view kConverterCaption =
    "Конвертирование (двойной клик - открытие файла)";
inline constexpr std::string_view kCreatedByLine = "CREATED-BY: Convert with Quillmar v2.2";
inline constexpr std::string_view kConvertTitle = "Конвертирование";
inline constexpr std::string_view kMissingFoldersText = "Укажите папки источника и назначения!";
inline constexpr std::string_view kCheckContestText =
    "Перед конвертированием отчетов, убедитесь в \r\nправильности выбора соревнований!";

class EdiConverter {
 public:
  EdiConverter();

  // The table the window shows: row 0 the heading, one data row per EDI file.
  const core::Table& table() const { return table_; }
  // The EDI file of data row `row`, as it lies in the source folder.
  const fs::path& EdiFile(std::size_t row) const { return entries_.at(row - 1).file; }
  // The Cabrillo file written for data row `row`; nullopt when none was written.
  std::optional<fs::path> CbrFile(std::size_t row, const fs::path& destination) const;

  // Empties the table down to its heading row.
  void Clear();

  // Lists every "*.edi" file of the folder with its station's call sign, sorted by call
  // sign ignoring letter case. A file that starts with the UTF-8 byte-order mark is written
  // back in Windows-1251 when that keeps every character and reads back the same; otherwise
  // it stays as it is. Throws core::FileError for a file that cannot be read.
  void Collect(const fs::path& source);

  // Fills the band-index and time-stamp columns and keeps only the newest file of each
  // station (call sign ignoring letter case) and band, however many files there are. A file
  // whose name does not fit the mask has no stamp and is kept; the journal says so.
  void SelectNewest(std::string_view mask, core::Journal& journal);

  // Converts every row in order into `destination`, writing one Cabrillo report per
  // station (rows whose call signs differ only in letter case are one station); a QSO an
  // earlier file of the station holds already is not added again. A report
  // file that exists and is not an earlier conversion is never overwritten: that station
  // is left out and the journal says so. Throws core::FileError when a file cannot be read
  // or written.
  void Convert(const fs::path& destination, const contest::ContestConfig& config,
               core::Journal& journal);

 private:
  struct Entry {
    fs::path file;
    std::string band;  // the "PBand=" value as written
    std::optional<std::int64_t> stamp;
  };

  void KeepRows(const std::vector<bool>& keep);
  // Converts data rows first..last, the files of one station, into one report.
  void ConvertStation(std::size_t first, std::size_t last, const fs::path& destination,
                      const contest::ContestConfig& config, std::set<std::string>& written,
                      core::Journal& journal);

  core::Table table_;
  std::vector<Entry> entries_;  // parallel to the data rows
};

// The destination file name of a call sign: "/" becomes "-" (a portable station), anything
// else a path could take as a separator or a climb becomes "_", then ".cbr".
std::string CbrFileName(std::string_view call);

// Automatic conversion before a folder scan: collect, select the newest files by the name
// mask when the settings ask for it (edi_choose_by_mask, edi_name_mask), convert into the
// same folder, and empty the converter table. Does nothing without a chosen contest. The
// scan calls it only with convert_edi on. Throws core::FileError, which stops the scan.
void AutoConvertFolder(app::Session& session, const fs::path& folder);

// "Открыть папку (EDI)" after the folder was chosen: collect, then select the newest files
// when the window's mask option is on. Only while a contest is chosen; a file that cannot
// be read is shown to the judge. Returns whether the table was filled.
bool OpenEdiFolder(app::Session& session, EdiConverter& converter, const fs::path& source,
                   bool by_mask, std::string_view mask);

// "КОНВЕРТИРОВАТЬ": converts the collected files into `destination`. A missing folder, no
// chosen contest, or a file that cannot be read or written is shown to the judge with the
// title "Конвертирование". Returns whether the conversion ran to its end.
bool ConvertEdiFiles(app::Session& session, EdiConverter& converter, const fs::path& source,
                     const fs::path& destination);

}  // namespace quillmar::convert
