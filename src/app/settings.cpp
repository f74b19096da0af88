#include "app/settings.h"

#include <algorithm>

#include "core/files.h"
#include "core/text.h"

namespace quillmar::app {
namespace {

constexpr const char* kOb = "Nastr_Ob";
constexpr const char* kMail = "Nastr_Mail";
constexpr const char* kBook = "Online_CallBook";
constexpr const char* kDiplom = "Nastr_CDiplom";
constexpr const char* kCorrespondent = "DopOtchet";
constexpr const char* kOnTopKey = "DopOtchet_ChOnTop";

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

ProgramSettings ProgramSettings::LoadFrom(const core::IniFile& ini) {
  ProgramSettings s;
  s.ubn_all_or_error = Clamp(ini.ReadInteger(kOb, "UBN_ALLorError", s.ubn_all_or_error), 0, 1);
  s.variant_ubn_l = Clamp(ini.ReadInteger(kOb, "Variant_UBN_L", s.variant_ubn_l), 0, 1);
  s.ubn_all_or_error_qrb = ini.ReadBool(kOb, "UBN_ALLorErrorQRB", s.ubn_all_or_error_qrb);
  s.message_filtr = ini.ReadBool(kOb, "Message_Filtr", s.message_filtr);
  s.metod_open_otchet = Clamp(ini.ReadInteger(kOb, "Metod_Open_Otchet", s.metod_open_otchet), 0, 1);
  s.whod_call_podgroup =
      Clamp(ini.ReadInteger(kOb, "Whod_CALL_PodGroup", s.whod_call_podgroup), 0, 1);
  s.dr_options1 = ini.ReadBool(kOb, "Dr_options1", s.dr_options1);
  s.dr_options2 = ini.ReadBool(kOb, "Dr_options2", s.dr_options2);
  s.qrb_max_korr = ini.ReadBool(kOb, "QRB_max_korr", s.qrb_max_korr);
  s.duble_load = ini.ReadBool(kOb, "DubleLoad", s.duble_load);
  s.tip_otchetow = ini.ReadBool(kOb, "Tip_otchetow", s.tip_otchetow);
  for (std::size_t i = 0; i < s.tip_ot_str.size(); ++i) {
    std::string key = "Tip_otStr" + std::to_string(i + 1);
    s.tip_ot_str[i] = ini.ReadString(kOb, key, s.tip_ot_str[i]);
  }
  s.auto_edi_convert = ini.ReadBool(kOb, "AutoEDIConvert", s.auto_edi_convert);
  s.auto_edi_convert_en_maska =
      ini.ReadBool(kOb, "AutoEDIConvert_EnMaska", s.auto_edi_convert_en_maska);
  s.auto_edi_convert_maska =
      ini.ReadString(kOb, "AutoEDIConvert_Maska", s.auto_edi_convert_maska);
  s.kolwo_whod_nolog = Clamp(ini.ReadInteger(kOb, "KolwoWhodNoLog", s.kolwo_whod_nolog), 0, 20);
  s.last_contest = ini.ReadString(kOb, "LastContest", s.last_contest);
  s.obnowlenie_prog = ini.ReadBool(kOb, "Obnowlenie_prog", s.obnowlenie_prog);

  s.send_ssl = ini.ReadBool(kMail, "SendSSL", s.send_ssl);
  s.send_metod = Clamp(ini.ReadInteger(kMail, "SendMetod", s.send_metod), 0, 3);
  s.send_port = ini.ReadInteger(kMail, "SendPort", s.send_port);
  s.send_time = Clamp(ini.ReadInteger(kMail, "SendTime", s.send_time), 15, 120);
  s.rec_metod = Clamp(ini.ReadInteger(kMail, "RecMetod", s.rec_metod), 0, 3);
  s.rec_port = ini.ReadInteger(kMail, "RecPort", s.rec_port);
  s.rec_ssl = ini.ReadBool(kMail, "RecSSL", s.rec_ssl);

  s.callbook_login = ini.ReadString(kBook, "Login", s.callbook_login);
  s.callbook_address = ini.ReadString(kBook, "Address", s.callbook_address);

  s.diplom_format = Clamp(ini.ReadInteger(kDiplom, "Format", s.diplom_format), 0, 1);
  s.diplom_compress = Clamp(ini.ReadInteger(kDiplom, "Compress", s.diplom_compress), 1, 100);
  s.correspondent_on_top = ini.ReadBool(kCorrespondent, kOnTopKey, s.correspondent_on_top);
  return s;
}

ProgramSettings ProgramSettings::Load(const std::filesystem::path& home) {
  return LoadFrom(core::IniFile(core::ResolveNoCase(home, kSettingsFileName)));
}

void ProgramSettings::SaveTo(core::IniFile& ini) const {
  ini.WriteInteger(kOb, "UBN_ALLorError", ubn_all_or_error);
  ini.WriteInteger(kOb, "Variant_UBN_L", variant_ubn_l);
  ini.WriteBool(kOb, "UBN_ALLorErrorQRB", ubn_all_or_error_qrb);
  ini.WriteBool(kOb, "Message_Filtr", message_filtr);
  ini.WriteInteger(kOb, "Metod_Open_Otchet", metod_open_otchet);
  ini.WriteInteger(kOb, "Whod_CALL_PodGroup", whod_call_podgroup);
  ini.WriteBool(kOb, "Dr_options1", dr_options1);
  ini.WriteBool(kOb, "Dr_options2", dr_options2);
  ini.WriteBool(kOb, "QRB_max_korr", qrb_max_korr);
  ini.WriteBool(kOb, "DubleLoad", duble_load);
  ini.WriteBool(kOb, "Tip_otchetow", tip_otchetow);
  for (std::size_t i = 0; i < tip_ot_str.size(); ++i) {
    ini.WriteString(kOb, "Tip_otStr" + std::to_string(i + 1), tip_ot_str[i]);
  }
  ini.WriteBool(kOb, "AutoEDIConvert", auto_edi_convert);
  ini.WriteBool(kOb, "AutoEDIConvert_EnMaska", auto_edi_convert_en_maska);
  ini.WriteString(kOb, "AutoEDIConvert_Maska", auto_edi_convert_maska);
  ini.WriteInteger(kOb, "KolwoWhodNoLog", kolwo_whod_nolog);
  ini.WriteString(kOb, "LastContest", last_contest);
  ini.WriteBool(kOb, "Obnowlenie_prog", obnowlenie_prog);

  ini.WriteBool(kMail, "SendSSL", send_ssl);
  ini.WriteInteger(kMail, "SendMetod", send_metod);
  ini.WriteInteger(kMail, "SendPort", send_port);
  ini.WriteInteger(kMail, "SendTime", send_time);
  ini.WriteInteger(kMail, "RecMetod", rec_metod);
  ini.WriteInteger(kMail, "RecPort", rec_port);
  ini.WriteBool(kMail, "RecSSL", rec_ssl);

  ini.WriteString(kBook, "Login", callbook_login);
  ini.WriteString(kBook, "Address", callbook_address);

  ini.WriteInteger(kDiplom, "Format", diplom_format);
  ini.WriteInteger(kDiplom, "Compress", diplom_compress);
  ini.WriteBool(kCorrespondent, kOnTopKey, correspondent_on_top);
}

void ProgramSettings::SaveCorrespondentOnTop(const std::filesystem::path& home, bool on) {
  core::IniFile ini(core::ResolveNoCase(home, kSettingsFileName));
  ini.WriteBool(kCorrespondent, kOnTopKey, on);
  ini.Save();
}

void ProgramSettings::Save(const std::filesystem::path& home) const {
  core::IniFile ini(core::ResolveNoCase(home, kSettingsFileName));
  SaveTo(ini);
  ini.Save();
}

std::string ReadStoredPassword(const core::IniFile& ini, std::uint8_t scramble) {
  std::string stored = core::Utf8ToCp1251(ini.ReadString(kBook, "Pass"));
  if (stored.size() > 255) stored.resize(255);
  for (char& c : stored) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ scramble);
  return core::Cp1251ToUtf8(stored);
}

void EraseStoredPassword(core::IniFile& ini) { ini.DeleteKey(kBook, "Pass"); }

bool UserInfo::Exists(const std::filesystem::path& home) {
  return core::FindNoCase(home, kUserFileName).has_value();
}

UserInfo UserInfo::Load(const std::filesystem::path& home) {
  core::IniFile ini(core::ResolveNoCase(home, kUserFileName));
  return {ini.ReadString("Polzowatel", "CALL"), ini.ReadString("Polzowatel", "Name"),
          ini.ReadString("Polzowatel", "QTH")};
}

std::string UserInfo::Validate() const {
  std::vector<std::string> problems = Problems();
  return problems.empty() ? std::string() : problems.front();
}

std::vector<std::string> UserInfo::Problems() const {
  std::vector<std::string> out;
  if (core::Trim(call).empty()) out.emplace_back("Введите свой позывной!");
  if (core::Trim(name).empty()) out.emplace_back("Введите свое имя!");
  if (core::Trim(qth).empty()) out.emplace_back("Введите свой QTH!");
  return out;
}

void UserInfo::Save(const std::filesystem::path& home) const {
  core::IniFile ini(core::ResolveNoCase(home, kUserFileName));
  ini.WriteString("Polzowatel", "CALL", core::CharLeft(core::ToUpper(call), 12));
  ini.WriteString("Polzowatel", "Name", name);
  ini.WriteString("Polzowatel", "QTH", qth);
  ini.Save();
}

}  // namespace quillmar::app
