#pragma once
// The program's own settings (SOption.ini), as opposed to a contest's configuration and a
// contest's judging settings. The record is what the rest of the program reads; it changes
// only when it is loaded at start and when the judge saves the settings.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ini.h"
#include "core/ini_keys.h"

namespace quillmar::app {

inline constexpr const char* kSettingsFileName = "SOption.ini";
inline constexpr const char* kUserFileName = "pol.ini";

// Key-scrambling byte of the old stored call-book password. The password is no longer
// written to SOption.ini (see ProgramSettings::SaveTo); the byte is kept so that a file
// from an earlier version can be read once and its password moved to the system keyring.
inline constexpr std::uint8_t kDefaultPasswordScramble = 0x5A;

// Which QSOs a UBN file lists (listeners' files aside).
enum class UbnContent { kErrorsOnly = 0, kAllQsos = 1 };
// The language of the error descriptions in UBN files and the judging tables.
enum class Language { kEnglish = 0, kRussian = 1 };
// How the report folder is laid out: one folder whose reports name their subgroups, or one
// sub-folder per subgroup (shown as a tree).
enum class FolderLayout { kFlat = 0, kTree = 1 };
// In a flat folder, whether a participant enters one subgroup or several.
enum class SubgroupEntry { kOne = 0, kSeveral = 1 };
// The TLS/SSL version list of the mail settings, in list order.
enum class SslVersion { kSslV2 = 0, kSslV23 = 1, kSslV3 = 2, kTlsV1 = 3 };
enum class DiplomaFormat { kBmp = 0, kJpeg = 1 };

inline constexpr std::size_t kReportExtensionCount = 5;

struct ProgramSettings {
  // General
  UbnContent ubn_content = UbnContent::kErrorsOnly;
  Language ubn_language = Language::kEnglish;
  bool ubn_with_qrb = false;     // the distance in UBN lines when both locators are known
  bool filter_messages = false;  // the QSO filter reports what it removes
  FolderLayout folder_layout = FolderLayout::kFlat;
  SubgroupEntry subgroup_entry = SubgroupEntry::kOne;
  bool remember_last_contest = true;
  bool manual_judging = false;  // the judging run goes stage by stage
  bool show_max_correspondent_qrb = false;
  bool warn_duplicate_reports = false;    // two loaded reports with the same call sign
  bool rename_report_extensions = false;  // files with these extensions become .CBR
  std::array<std::string, kReportExtensionCount> report_extensions{"LOG", "TXT", "", "",
                                                                   ""};  // without the dot
  bool convert_edi = false;         // EDI reports are converted before a scan
  bool edi_choose_by_mask = false;  // the newest report of a station by the name mask
  std::string edi_name_mask = "CALL_yyyy_MM_dd_hh_mm_ss";
  // A call without a report stays in the missing-report table when it occurs in more
  // reports than this; 0..20, 0 keeps every call.
  int missing_report_min_count = 0;
  std::string last_contest = "STANDART";  // written when a contest is chosen
  bool check_for_updates = true;

  // Mail
  bool smtp_ssl = true;
  SslVersion smtp_ssl_version = SslVersion::kTlsV1;
  int smtp_port = 465;
  int send_pause_seconds = 15;  // 15..120 seconds between two letters of a mailing
  SslVersion pop3_ssl_version = SslVersion::kTlsV1;
  int pop3_port = 995;
  bool pop3_ssl = true;

  // Online call book (the password is kept out of this record: see ReadStoredPassword)
  std::string callbook_login;
  std::string callbook_address = "https://callbook.example/xml";

  // Diplomas
  DiplomaFormat diploma_format = DiplomaFormat::kJpeg;
  int diploma_jpeg_quality = 100;  // 1..100

  // Correspondent window
  bool correspondent_on_top = true;  // it stays above the other windows

  // Reads every key; a missing file or key gives the default, a value out of its range is
  // brought into it.
  static ProgramSettings LoadFrom(const core::IniFile& ini);
  static ProgramSettings Load(const std::filesystem::path& home);
  // Writes every key into the INI (other sections and keys stay as they are).
  void SaveTo(core::IniFile& ini) const;
  // Loads SOption.ini of the folder, writes the record into it and saves it (created when
  // missing).
  void Save(const std::filesystem::path& home) const;

  // The settings written the moment they change, each alone: the file's other keys keep
  // what the judge last saved in the settings window.
  enum class Instant { kLastContest, kCheckForUpdates, kCorrespondentOnTop };
  void SaveInstant(core::IniFile& ini, Instant which) const;

  // Choosing "errors only" in the UBN list unticks the QRB box at once.
  void SetUbnContent(UbnContent value) {
    ubn_content = value;
    if (value == UbnContent::kErrorsOnly) ubn_with_qrb = false;
  }
  // Switching SSL sets the port to the protocol's usual one.
  void SetSmtpSsl(bool on) {
    smtp_ssl = on;
    smtp_port = on ? 465 : 25;
  }
  void SetPop3Ssl(bool on) {
    pop3_ssl = on;
    pop3_port = on ? 995 : 110;
  }
};

// SOption.ini's section and key of every field of ProgramSettings.
const core::IniKeyTable<ProgramSettings>& ProgramSettingsKeys();

// Whether the file holds a password that an earlier version stored there (even an empty
// one: the key is removed all the same).
bool HasStoredPassword(const core::IniFile& ini);
// Reads a password that an earlier version stored scrambled in Online_CallBook/Pass. Empty
// when there is none.
std::string ReadStoredPassword(const core::IniFile& ini,
                               std::uint8_t scramble = kDefaultPasswordScramble);
// Removes the stored password from the file once it has been moved to a safe store.
void EraseStoredPassword(core::IniFile& ini);

// pol.ini, section Polzowatel.
struct UserInfo {
  std::string call;  // CALL, upper case, at most 12 characters
  std::string name;  // Name
  std::string qth;   // QTH

  static bool Exists(const std::filesystem::path& home);
  static UserInfo Load(const std::filesystem::path& home);
  // The first missing field's message ("Введите свой позывной!", ...), or empty when the
  // record may be saved.
  std::string Validate() const;
  // The message of every empty field, in field order (call, name, QTH): the window shows
  // them all at once instead of one per press of "ОК". Empty when the record may be saved.
  std::vector<std::string> Problems() const;
  void Save(const std::filesystem::path& home) const;
};

}  // namespace quillmar::app
