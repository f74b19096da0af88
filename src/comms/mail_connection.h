#pragma once
// How the program reaches a mail or FTP server: host, port, the kind of TLS, the login. The
// password lives only in this record in memory while a run needs it; it is never written
// to a settings file or the journal.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmar::comms {

// kImplicitTls: TLS from the first byte (SMTP 465, POP3 995, FTP 990); kStartTls: a plain
// connection upgraded before the login, and refused when the server cannot upgrade it.
enum class Security { kNone, kImplicitTls, kStartTls };

enum class Protocol { kSmtp, kPop3, kFtp };

// The old settings offered SSL 2, SSL 2/3, SSL 3 and TLS 1.0 (method 0 to 3). All of them
// are broken or retired, so every method now means TLS 1.2 or newer; a method outside the
// four is still the judge's error ("Выберите тип SSL!"), as the settings window knows no
// other. Which TLS follows from the port: the protocol's implicit-TLS port (or any port
// the judge chose that is not a plain-text one) gets implicit TLS, the plain ports (25,
// 587, 110) are upgraded with STARTTLS; FTP uses AUTH TLS on every port but 990.
std::optional<Security> SecurityFromSettings(Protocol protocol, bool ssl, int method, int port);
inline constexpr const char* kChooseSslMessage = "Выберите тип SSL!";

// A server could not be reached, refused the login or the transfer failed. what() holds
// the reason in the transfer library's words, never the password.
class ConnectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ServerConnection {
  std::string host;
  int port = 0;
  Security security = Security::kImplicitTls;
  std::string login;
  std::string password;  // in memory only
  // Certificate authorities to trust besides the system's (a committee's own server with a
  // self-signed certificate); empty: the system store.
  std::string ca_file;
  std::chrono::seconds timeout{60};
};

// "host:port" or "host" (port 0: the protocol's usual one). Throws std::invalid_argument.
void ParseHostPort(std::string_view text, std::string& host, int& port);
// The usual port of a protocol under a kind of TLS.
int DefaultPort(Protocol protocol, Security security);
// "implicit TLS", "STARTTLS", "no TLS"; parsed from "tls", "starttls", "none".
std::optional<Security> ParseSecurity(std::string_view text);

}  // namespace quillmar::comms
