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

namespace quillmar::comms {

// Section Send_Mail.
struct SendMailSettings {
  std::string e_mail;                                  // e_mail, written when the window closes
  LetterLanguage language = LetterLanguage::kRussian;  // Lang_Message 0 / 1

  static SendMailSettings LoadFrom(const core::IniFile& ini);
  void SaveTo(core::IniFile& ini) const;
};

// Sections RX_Mail and RX_FTP.
struct ReceptionSettings {
  std::string e_mail;          // RX_Mail/e_mail
  std::string dir_save_email;  // RX_Mail/DirSaveEMAIL, default the program folder
  std::string dir_save_ftp;    // RX_Mail/DirSaveFTP, default the program folder
  std::string ftp_dir = "/";   // RX_Mail/FTPDir
  std::string ip_url;          // RX_FTP/IP_URL
  std::string login;           // RX_FTP/Login

  static ReceptionSettings LoadFrom(const core::IniFile& ini, const std::filesystem::path& home);
  void SaveTo(core::IniFile& ini) const;
};

// The SMTP (SendSSL, SendMetod, SendPort) and POP3 (RecSSL, RecMetod, RecPort) servers as
// the program settings describe them, with the host, login and password of the window.
// nullopt when the SSL method is none of the four: the window then says kChooseSslMessage.
std::optional<ServerConnection> SendingServer(const app::ProgramSettings& settings,
                                              std::string host, std::string login,
                                              std::string password);
std::optional<ServerConnection> ReceivingServer(const app::ProgramSettings& settings,
                                                std::string host, std::string login,
                                                std::string password);

}  // namespace quillmar::comms
