/*
 * Maps the mailing and reception settings to ini keys through static key tables, so load and save
 * share one list of sections and names. None of the keys in these tables holds a password. The
 * reception defaults put both save folders in the program folder. SendingServer and
 * ReceivingServer build a ServerConnection from the SMTP or POP3 settings and return nullopt when
 * SecurityFromSettings refuses the SSL method.
 */
#include "comms/mail_settings.h"

namespace quillmar::comms {

namespace {

constexpr std::string_view kSendMail = "Send_Mail";
constexpr std::string_view kRxMail = "RX_Mail";
constexpr std::string_view kRxFtp = "RX_FTP";

// The program folder "without its final path separator".
std::string FolderText(const std::filesystem::path& home) {
  std::string text = home.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

const core::IniKeyTable<SendMailSettings>& SendMailSettingsKeys() {
  using S = SendMailSettings;
  // The function-local static is built once, on first use, and every later call returns the same
  // table.
  static const core::IniKeyTable<S> table = {
      core::StringKey<S>(kSendMail, "e_mail", &S::sender_address),
      // Lang_Message is 1 for English; any other number has always meant Russian.
      core::EnumKey<S>(kSendMail, "Lang_Message", &S::language, LetterLanguage::kEnglish,
                       core::OutOfRange::kFallback),
  };
  return table;
}

SendMailSettings SendMailSettings::LoadFrom(const core::IniFile& ini) {
  SendMailSettings s;
  // The third argument is the record of default values; here it is a default-constructed
  // SendMailSettings.
  core::ReadKeys(ini, SendMailSettingsKeys(), SendMailSettings{}, s);
  return s;
}

void SendMailSettings::SaveTo(core::IniFile& ini) const {
  core::WriteKeys(ini, SendMailSettingsKeys(), *this);
}

const core::IniKeyTable<ReceptionSettings>& ReceptionSettingsKeys() {
  using S = ReceptionSettings;
  static const core::IniKeyTable<S> table = {
      core::StringKey<S>(kRxMail, "e_mail", &S::mail_address),
      core::StringKey<S>(kRxMail, "DirSaveEMAIL", &S::mail_save_folder),
      core::StringKey<S>(kRxMail, "DirSaveFTP", &S::ftp_save_folder),
      core::StringKey<S>(kRxMail, "FTPDir", &S::ftp_server_folder),
      core::StringKey<S>(kRxFtp, "IP_URL", &S::ftp_host),
      core::StringKey<S>(kRxFtp, "Login", &S::ftp_login),
  };
  return table;
}

ReceptionSettings ReceptionSettings::LoadFrom(const core::IniFile& ini,
                                              const std::filesystem::path& home) {
  ReceptionSettings defaults;
  // Unlike the sending settings, the reception defaults depend on the program folder, so they are
  // built for each load.
  defaults.mail_save_folder = FolderText(home);
  // Both save folders start as the same program folder.
  defaults.ftp_save_folder = defaults.mail_save_folder;
  ReceptionSettings s;
  core::ReadKeys(ini, ReceptionSettingsKeys(), defaults, s);
  return s;
}

void ReceptionSettings::SaveTo(core::IniFile& ini) const {
  core::WriteKeys(ini, ReceptionSettingsKeys(), *this);
}

namespace {

std::optional<ServerConnection> ServerFor(Protocol protocol, bool ssl, int method, int port,
                                          std::string host, std::string login,
                                          std::string password) {
  std::optional<Security> security = SecurityFromSettings(protocol, ssl, method, port);
  if (!security) return std::nullopt;
  ServerConnection server;
  server.host = std::move(host);
  // The port is kept as given; 0 stays 0, and CurlHandle::Prepare later replaces it with the
  // protocol's usual port.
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
  // The SSL version is passed as its integer value, and SecurityFromSettings checks that it lies
  // in the range 0 to 3.
  return ServerFor(Protocol::kSmtp, settings.smtp_ssl, static_cast<int>(settings.smtp_ssl_version),
                   settings.smtp_port, std::move(host), std::move(login), std::move(password));
}

std::optional<ServerConnection> ReceivingServer(const app::ProgramSettings& settings,
                                                std::string host, std::string login,
                                                std::string password) {
  return ServerFor(Protocol::kPop3, settings.pop3_ssl, static_cast<int>(settings.pop3_ssl_version),
                   settings.pop3_port, std::move(host), std::move(login), std::move(password));
}

}  // namespace quillmar::comms
