/*
 * Works out how a server is reached from the judge's settings and typed text. SecurityFromSettings
 * derives implicit TLS or STARTTLS from the port, and DefaultPort supplies a port when none was
 * given. ParseHostPort splits "host", "host:port" and "[v6]:port" text and throws
 * std::invalid_argument on anything it cannot read. ParseSecurity maps the three words to a
 * Security value.
 */
#include "comms/mail_connection.h"

#include <charconv>

namespace quillmar::comms {

int DefaultPort(Protocol protocol, Security security) {
  bool implicit = security == Security::kImplicitTls;
  switch (protocol) {
    case Protocol::kSmtp:
      return implicit ? 465 : 25;
    case Protocol::kPop3:
      return implicit ? 995 : 110;
    case Protocol::kFtp:
      return implicit ? 990 : 21;
  }
  // Reached only with a Protocol value outside the three enumerators.
  return 0;
}

std::optional<Security> SecurityFromSettings(Protocol protocol, bool ssl, int method, int port) {
  if (!ssl) return Security::kNone;
  // The method is only range-checked; once it is valid, its value has no effect on the result.
  if (method < 0 || method > 3) return std::nullopt;
  bool plain_port = false;
  switch (protocol) {
    case Protocol::kSmtp:
      // With SSL on, SMTP port 587 gives kStartTls, while 465 or any other port such as 2525 gives
      // kImplicitTls.
      plain_port = port == 25 || port == 587;
      break;
    case Protocol::kPop3:
      plain_port = port == 110;
      break;
    case Protocol::kFtp:
      // FTP over TLS is nearly always AUTH TLS on the control port; implicit only on 990.
      plain_port = port != 990;
      break;
  }
  return plain_port ? Security::kStartTls : Security::kImplicitTls;
}

void ParseHostPort(std::string_view text, std::string& host, int& port) {
  port = 0;
  std::string_view h = text;
  std::string_view p;
  if (!text.empty() && text.front() == '[') {  // [::1]:25
    std::size_t close = text.find(']');
    if (close == std::string_view::npos)
      throw std::invalid_argument("bad server: " + std::string(text));
    // "[::1]:25" gives host "::1" and port text "25"; "[::1]" alone leaves the port text empty, so
    // port stays 0.
    h = text.substr(1, close - 1);
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':') throw std::invalid_argument("bad server: " + std::string(text));
      p = text.substr(close + 2);
    }
  } else if (std::size_t colon = text.rfind(':');
             colon != std::string_view::npos && text.find(':') == colon) {
    // Only a single colon splits off a port: an unbracketed "::1" keeps all its text as the host,
    // and its port stays 0.
    h = text.substr(0, colon);
    p = text.substr(colon + 1);
  }
  if (h.empty() || h.find_first_of(" \t\r\n/@") != std::string_view::npos) {
    throw std::invalid_argument("bad server: " + std::string(text));
  }
  // A trailing ":" as in "host:" leaves p empty, which from_chars refuses, so the call throws
  // instead of falling back to port 0.
  if (!p.empty() || text.ends_with(":")) {
    int value = 0;
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), value);
    // The end check refuses "25x", and the range check refuses 0 and anything above 65535.
    if (ec != std::errc() || end != p.data() + p.size() || value < 1 || value > 65535) {
      throw std::invalid_argument("bad port in " + std::string(text));
    }
    port = value;
  }
  // host is written only after every check has passed; on a throw it keeps its old value, while
  // port has already been set to 0.
  host = std::string(h);
}

std::optional<Security> ParseSecurity(std::string_view text) {
  if (text == "tls") return Security::kImplicitTls;
  if (text == "starttls") return Security::kStartTls;
  if (text == "none") return Security::kNone;
  return std::nullopt;
}

}  // namespace quillmar::comms
