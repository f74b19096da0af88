/*
 * Maps the program's settings and the user record onto INI sections and keys through static key
 * tables, which core::ReadKeys and core::WriteKeys walk to load and save whole records. Load and
 * Save find their file in the program folder by name without regard to letter case. SaveInstant
 * writes a single setting by looking its section and key up in the same table, so the file's other
 * keys keep their stored values. The old call-book password helpers only read, unscramble and
 * delete one key of the call-book section. UserInfo uses its own table for pol.ini and upper-cases
 * and shortens the call when it is saved.
 */
#include "app/settings.h"

#include <algorithm>

#include "core/files.h"
#include "core/text.h"

namespace quillmar::app {
namespace {

// Section names of SOption.ini and pol.ini; each key-table entry pairs one of them with a key
// name.
constexpr const char* kOb = "Nastr_Ob";
constexpr const char* kMail = "Nastr_Mail";
constexpr const char* kBook = "Online_CallBook";
constexpr const char* kDiplom = "Nastr_CDiplom";
constexpr const char* kCorrespondent = "DopOtchet";
constexpr const char* kUser = "Polzowatel";
// Where an earlier version kept the call-book password, scrambled, in section kBook. Only
// read to move it into the password store, then removed.
constexpr const char* kOldPasswordKey = "Pass";

// The longest call sign pol.ini keeps.
constexpr std::size_t kMaxCallLength = 12;

// The function-local static table is built on the first call and shared by every later Load and
// Save of UserInfo.
const core::IniKeyTable<UserInfo>& UserInfoKeys() {
  using U = UserInfo;
  static const core::IniKeyTable<U> table = {
      core::StringKey<U>(kUser, "CALL", &U::call),
      core::StringKey<U>(kUser, "Name", &U::name),
      core::StringKey<U>(kUser, "QTH", &U::qth),
  };
  return table;
}

}  // namespace

const core::IniKeyTable<ProgramSettings>& ProgramSettingsKeys() {
  using S = ProgramSettings;
  // Builds the key of extension slot i: slot 0 is key Tip_otStr1 and slot 4 is Tip_otStr5. The
  // lambda captures i by value, so each key refers to its own array element.
  auto extension = [](std::size_t i) {
    return core::StringKey<S>(
        kOb, "Tip_otStr" + std::to_string(i + 1), [i](auto& s) -> auto& {
          return s.report_extensions[i];
        });
  };
  // SaveInstant finds its keys in this table by comparing section and key strings, so
  // "LastContest", "Obnowlenie_prog" and "DopOtchet_ChOnTop" must stay spelled the same in both
  // places.
  static const core::IniKeyTable<S> table = {
      core::EnumKey<S>(kOb, "UBN_ALLorError", &S::ubn_content, UbnContent::kAllQsos),
      core::EnumKey<S>(kOb, "Variant_UBN_L", &S::ubn_language, Language::kRussian),
      core::BoolKey<S>(kOb, "UBN_ALLorErrorQRB", &S::ubn_with_qrb),
      core::BoolKey<S>(kOb, "Message_Filtr", &S::filter_messages),
      core::EnumKey<S>(kOb, "Metod_Open_Otchet", &S::folder_layout, FolderLayout::kTree),
      core::EnumKey<S>(kOb, "Whod_CALL_PodGroup", &S::subgroup_entry, SubgroupEntry::kSeveral),
      core::BoolKey<S>(kOb, "Dr_options1", &S::remember_last_contest),
      core::BoolKey<S>(kOb, "Dr_options2", &S::manual_judging),
      core::BoolKey<S>(kOb, "QRB_max_korr", &S::show_max_correspondent_qrb),
      core::BoolKey<S>(kOb, "DubleLoad", &S::warn_duplicate_reports),
      core::BoolKey<S>(kOb, "Tip_otchetow", &S::rename_report_extensions),
      extension(0),
      extension(1),
      extension(2),
      extension(3),
      extension(4),
      core::BoolKey<S>(kOb, "AutoEDIConvert", &S::convert_edi),
      core::BoolKey<S>(kOb, "AutoEDIConvert_EnMaska", &S::edi_choose_by_mask),
      core::StringKey<S>(kOb, "AutoEDIConvert_Maska", &S::edi_name_mask),
      core::IntKey<S>(kOb, "KolwoWhodNoLog", &S::missing_report_min_count, 0, 20),
      core::StringKey<S>(kOb, "LastContest", &S::last_contest),
      core::BoolKey<S>(kOb, "Obnowlenie_prog", &S::check_for_updates),

      core::BoolKey<S>(kMail, "SendSSL", &S::smtp_ssl),
      core::EnumKey<S>(kMail, "SendMetod", &S::smtp_ssl_version, SslVersion::kTlsV1),
      core::IntKey<S>(kMail, "SendPort", &S::smtp_port),
      core::IntKey<S>(kMail, "SendTime", &S::send_pause_seconds, 15, 120),
      core::EnumKey<S>(kMail, "RecMetod", &S::pop3_ssl_version, SslVersion::kTlsV1),
      core::IntKey<S>(kMail, "RecPort", &S::pop3_port),
      core::BoolKey<S>(kMail, "RecSSL", &S::pop3_ssl),

      core::StringKey<S>(kBook, "Login", &S::callbook_login),
      core::StringKey<S>(kBook, "Address", &S::callbook_address),

      core::EnumKey<S>(kDiplom, "Format", &S::diploma_format, DiplomaFormat::kJpeg),
      core::IntKey<S>(kDiplom, "Compress", &S::diploma_jpeg_quality, 1, 100),

      core::BoolKey<S>(kCorrespondent, "DopOtchet_ChOnTop", &S::correspondent_on_top),
  };
  return table;
}

ProgramSettings ProgramSettings::LoadFrom(const core::IniFile& ini) {
  ProgramSettings s;
  // A default-constructed record is passed beside the target, so a key the file lacks can take the
  // member initializer's value.
  core::ReadKeys(ini, ProgramSettingsKeys(), ProgramSettings{}, s);
  return s;
}

ProgramSettings ProgramSettings::Load(const std::filesystem::path& home) {
  return LoadFrom(core::IniFile(core::ResolveNoCase(home, kSettingsFileName)));
}

void ProgramSettings::SaveTo(core::IniFile& ini) const {
  core::WriteKeys(ini, ProgramSettingsKeys(), *this);
}

void ProgramSettings::SaveInstant(core::IniFile& ini, Instant which) const {
  // Most instant settings are in the general section; only the correspondent-window key switches
  // it.
  std::string_view section = kOb;
  std::string_view key;
  switch (which) {
    case Instant::kLastContest:
      key = "LastContest";
      break;
    case Instant::kCheckForUpdates:
      key = "Obnowlenie_prog";
      break;
    case Instant::kCorrespondentOnTop:
      section = kCorrespondent;
      key = "DopOtchet_ChOnTop";
      break;
  }
  // Scans the whole table and writes each entry whose section and key both match. An unmatched
  // `which` leaves the key empty, so nothing is written.
  for (const auto& k : ProgramSettingsKeys()) {
    if (k.section == section && k.key == key) k.write(ini, k, *this);
  }
}

// The existing file is opened first, so sections and keys not in the table survive the save.
void ProgramSettings::Save(const std::filesystem::path& home) const {
  core::IniFile ini(core::ResolveNoCase(home, kSettingsFileName));
  SaveTo(ini);
  ini.Save();
}

// Only the key's presence is checked, so an empty stored value still counts and gets erased.
bool HasStoredPassword(const core::IniFile& ini) { return ini.ValueExists(kBook, kOldPasswordKey); }

std::string ReadStoredPassword(const core::IniFile& ini, std::uint8_t scramble) {
  // The value is turned into single-byte code-page text before unscrambling, so the XOR acts on
  // one byte per character; the result is converted back to UTF-8.
  std::string stored = core::Utf8ToCp1251(ini.ReadString(kBook, kOldPasswordKey));
  if (stored.size() > 255) stored.resize(255);
  // Every byte is XORed with the same scramble byte; an empty value gives an empty string.
  for (char& c : stored) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ scramble);
  return core::Cp1251ToUtf8(stored);
}

void EraseStoredPassword(core::IniFile& ini) { ini.DeleteKey(kBook, kOldPasswordKey); }

bool UserInfo::Exists(const std::filesystem::path& home) {
  return core::FindNoCase(home, kUserFileName).has_value();
}

UserInfo UserInfo::Load(const std::filesystem::path& home) {
  core::IniFile ini(core::ResolveNoCase(home, kUserFileName));
  UserInfo info;
  core::ReadKeys(ini, UserInfoKeys(), UserInfo{}, info);
  return info;
}

// Validate returns Problems' first entry, so both report fields in the same order: call, name,
// QTH.
std::string UserInfo::Validate() const {
  std::vector<std::string> problems = Problems();
  return problems.empty() ? std::string() : problems.front();
}

std::vector<std::string> UserInfo::Problems() const {
  std::vector<std::string> out;
  // Trim makes a field of only spaces count as empty.
  if (core::Trim(call).empty()) out.emplace_back("Введите свой позывной!");
  if (core::Trim(name).empty()) out.emplace_back("Введите свое имя!");
  if (core::Trim(qth).empty()) out.emplace_back("Введите свой QTH!");
  return out;
}

void UserInfo::Save(const std::filesystem::path& home) const {
  core::IniFile ini(core::ResolveNoCase(home, kUserFileName));
  // A copy is written, so the record in memory keeps what was typed. Only the stored call is
  // upper-cased and cut to 12 characters: "abc" is written as "ABC".
  UserInfo stored = *this;
  stored.call = core::CharLeft(core::ToUpper(call), kMaxCallLength);
  core::WriteKeys(ini, UserInfoKeys(), stored);
  ini.Save();
}

}  // namespace quillmar::app
