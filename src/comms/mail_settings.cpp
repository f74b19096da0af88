#include "comms/mail_settings.h"

namespace quillmar::comms {

namespace {

// The program folder "without its final path separator".
std::string FolderText(const std::filesystem::path& home) {
  std::string text = home.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

SendMailSettings SendMailSettings::LoadFrom(const core::IniFile& ini) {
  SendMailSettings s;
  s.e_mail = ini.ReadString("Send_Mail", "e_mail", "");
  s.language = ini.ReadInteger("Send_Mail", "Lang_Message", 0) == 1 ? LetterLanguage::kEnglish
                                                                    : LetterLanguage::kRussian;
  return s;
}

void SendMailSettings::SaveTo(core::IniFile& ini) const {
  ini.WriteString("Send_Mail", "e_mail", e_mail);
  ini.WriteInteger("Send_Mail", "Lang_Message", language == LetterLanguage::kEnglish ? 1 : 0);
}

ReceptionSettings ReceptionSettings::LoadFrom(const core::IniFile& ini,
                                              const std::filesystem::path& home) {
  ReceptionSettings s;
  std::string folder = FolderText(home);
  s.e_mail = ini.ReadString("RX_Mail", "e_mail", "");
  s.dir_save_email = ini.ReadString("RX_Mail", "DirSaveEMAIL", folder);
  s.dir_save_ftp = ini.ReadString("RX_Mail", "DirSaveFTP", folder);
  s.ftp_dir = ini.ReadString("RX_Mail", "FTPDir", "/");
  s.ip_url = ini.ReadString("RX_FTP", "IP_URL", "");
  s.login = ini.ReadString("RX_FTP", "Login", "");
  return s;
}

void ReceptionSettings::SaveTo(core::IniFile& ini) const {
  ini.WriteString("RX_Mail", "e_mail", e_mail);
  ini.WriteString("RX_Mail", "DirSaveEMAIL", dir_save_email);
  ini.WriteString("RX_Mail", "DirSaveFTP", dir_save_ftp);
  ini.WriteString("RX_Mail", "FTPDir", ftp_dir);
  ini.WriteString("RX_FTP", "IP_URL", ip_url);
  ini.WriteString("RX_FTP", "Login", login);
}

namespace {

std::optional<ServerConnection> ServerFor(Protocol protocol, bool ssl, int method, int port,
                                          std::string host, std::string login,
                                          std::string password) {
  std::optional<Security> security = SecurityFromSettings(protocol, ssl, method, port);
  if (!security) return std::nullopt;
  ServerConnection server;
  server.host = std::move(host);
  server.port = port;
  server.security = *security;
  server.login = std::move(login);
  server.password = std::move(password);
  return server;
}

}  // namespace

std::optional<ServerConnection> SendingServer(const app::ProgramSettings& settings,
                                              std::string host, std::string login,
                                              std::string password) {
  return ServerFor(Protocol::kSmtp, settings.send_ssl, settings.send_metod, settings.send_port,
                   std::move(host), std::move(login), std::move(password));
}

std::optional<ServerConnection> ReceivingServer(const app::ProgramSettings& settings,
                                                std::string host, std::string login,
                                                std::string password) {
  return ServerFor(Protocol::kPop3, settings.rec_ssl, settings.rec_metod, settings.rec_port,
                   std::move(host), std::move(login), std::move(password));
}

}  // namespace quillmar::comms
