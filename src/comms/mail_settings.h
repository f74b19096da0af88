#pragma once
// What the mailing and reception windows keep in SOption.ini between runs. Passwords are
// not among them: the desktop keeps them in the system keyring, qlm reads them from an
// environment variable.

#include <filesystem>
#include <optional>
#include <string>

#include "app/settings.h"
#include "comms/letter.h"
#include "comms/mail_connection.h"
#include "core/ini.h"
#include "core/ini_keys.h"

namespace quillmar::comms {

// The mailing window's values.
struct SendMailSettings {
  std::string sender_address;  // written when the window closes
  LetterLanguage language = LetterLanguage::kRussian;

  static SendMailSettings LoadFrom(const core::IniFile& ini);
  void SaveTo(core::IniFile& ini) const;
};
const core::IniKeyTable<SendMailSettings>& SendMailSettingsKeys();

// The report-reception window's values: the mailbox and the FTP server reports are fetched
// from, and the folders they are saved into.
struct ReceptionSettings {
  std::string mail_address;
  std::string mail_save_folder;  // default the program folder
  std::string ftp_save_folder;   // default the program folder
  std::string ftp_server_folder = "/";
  std::string ftp_host;
  std::string ftp_login;

  static ReceptionSettings LoadFrom(const core::IniFile& ini, const std::filesystem::path& home);
  void SaveTo(core::IniFile& ini) const;
};
const core::IniKeyTable<ReceptionSettings>& ReceptionSettingsKeys();

// The SMTP and POP3 servers as the program settings describe them, with the host, login and
// password of the window. nullopt when the SSL method is none of the four: the window then says
// kChooseSslMessage.
std::optional<ServerConnection> SendingServer(const app::ProgramSettings& settings,
                                              std::string host, std::string login,
                                              std::string password);
std::optional<ServerConnection> ReceivingServer(const app::ProgramSettings& settings,
                                                std::string host, std::string login,
                                                std::string password);

}  // namespace quillmar::comms
