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

namespace quillmar::app {

inline constexpr const char* kSettingsFileName = "SOption.ini";
inline constexpr const char* kUserFileName = "pol.ini";

// Key-scrambling byte of the old stored call-book password. The password is no longer
// written to SOption.ini (see ProgramSettings::SaveTo); the byte is kept so that a file
// from an earlier version can be read once and its password moved to the system keyring.
inline constexpr std::uint8_t kDefaultPasswordScramble = 0x5A;

struct ProgramSettings {
  // Nastr_Ob
  int ubn_all_or_error = 0;              // UBN_ALLorError: 0 errors only, 1 all QSOs
  int variant_ubn_l = 0;                 // Variant_UBN_L: 0 English, 1 Russian
  bool ubn_all_or_error_qrb = false;     // UBN_ALLorErrorQRB
  bool message_filtr = false;            // Message_Filtr
  int metod_open_otchet = 0;             // Metod_Open_Otchet: 0 flat folder, 1 folder tree
  int whod_call_podgroup = 0;            // Whod_CALL_PodGroup: 0 one subgroup, 1 several
  bool dr_options1 = true;               // Dr_options1: remember the last contest
  bool dr_options2 = false;              // Dr_options2: manual judging
  bool qrb_max_korr = false;             // QRB_max_korr
  bool duble_load = false;               // DubleLoad
  bool tip_otchetow = false;             // Tip_otchetow: rename other extensions to .CBR
  std::array<std::string, 5> tip_ot_str{"LOG", "TXT", "", "", ""};  // Tip_otStr1..5
  bool auto_edi_convert = false;         // AutoEDIConvert
  bool auto_edi_convert_en_maska = false;  // AutoEDIConvert_EnMaska
  std::string auto_edi_convert_maska = "CALL_yyyy_MM_dd_hh_mm_ss";  // AutoEDIConvert_Maska
  int kolwo_whod_nolog = 0;              // KolwoWhodNoLog, 0..20
  std::string last_contest = "STANDART";  // LastContest (written when a contest is chosen)
  bool obnowlenie_prog = true;           // Obnowlenie_prog

  // Nastr_Mail
  bool send_ssl = true;   // SendSSL
  int send_metod = 3;     // SendMetod
  int send_port = 465;    // SendPort
  int send_time = 15;     // SendTime, 15..120 seconds between two letters
  int rec_metod = 3;      // RecMetod
  int rec_port = 995;     // RecPort
  bool rec_ssl = true;    // RecSSL

  // Online_CallBook (the password is kept out of this record: see MigrateStoredPassword)
  std::string callbook_login;                                  // Login
  std::string callbook_address = "https://callbook.example/xml";  // Address

  // Nastr_CDiplom
  int diplom_format = 1;      // Format: 0 BMP, 1 JPEG
  int diplom_compress = 100;  // Compress: JPEG quality, from 1

  // DopOtchet: the correspondent window stays above the other windows.
  bool correspondent_on_top = true;  // DopOtchet_ChOnTop

  // Reads every key; a missing file or key gives the default, a value out of its range is
  // brought into it.
  static ProgramSettings LoadFrom(const core::IniFile& ini);
  static ProgramSettings Load(const std::filesystem::path& home);
  // Writes every key into the INI (other sections and keys stay as they are).
  void SaveTo(core::IniFile& ini) const;
  // Loads SOption.ini of the folder, writes the record into it and saves it (created when
  // missing).
  void Save(const std::filesystem::path& home) const;
  // Writes only DopOtchet_ChOnTop (the window's switch is saved the moment it changes).
  static void SaveCorrespondentOnTop(const std::filesystem::path& home, bool on);

  // The repeat-QSO prefix of error texts: "Duplicate [QSO:" or "Повтор [QSO:".
  const char* RepeatPrefix() const { return variant_ubn_l == 1 ? "Повтор [QSO:" : "Duplicate [QSO:"; }

  // Choosing "errors only" in the UBN list unticks the QRB box at once.
  void SetUbnAllOrError(int value) {
    ubn_all_or_error = value;
    if (value == 0) ubn_all_or_error_qrb = false;
  }
  // Switching SSL sets the port to the protocol's usual one.
  void SetSendSsl(bool on) {
    send_ssl = on;
    send_port = on ? 465 : 25;
  }
  void SetRecSsl(bool on) {
    rec_ssl = on;
    rec_port = on ? 995 : 110;
  }
};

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
