/*
 * Wraps one libcurl easy handle per connection for the SMTP, POP3 and FTP clients. The constructor
 * starts libcurl once per process and creates the handle. Prepare must come before every Perform:
 * it resets the options and then sets the URL, timeouts, TLS rules and login from a
 * ServerConnection. Perform turns a failed transfer into a ConnectionError. AppendToString
 * collects a response into a std::string, and EscapePath percent-encodes server paths.
 */
#include "comms/mail_curl.h"

#include <mutex>

namespace quillmar::comms {

namespace {

void GlobalInit() {
  static std::once_flag once;
  // curl_global_init is not thread-safe, so call_once keeps handles created on different threads
  // from racing to run it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

const char* Scheme(Protocol protocol, Security security) {
  bool implicit = security == Security::kImplicitTls;
  switch (protocol) {
    case Protocol::kSmtp:
      return implicit ? "smtps" : "smtp";
    case Protocol::kPop3:
      return implicit ? "pop3s" : "pop3";
    case Protocol::kFtp:
      return implicit ? "ftps" : "ftp";
  }
  return "";
}

// An IPv6 literal goes into a URL in brackets.
std::string UrlHost(const std::string& host) {
  // "::1" becomes "[::1]"; host names, IPv4 addresses and text that is already bracketed pass
  // through unchanged.
  if (host.find(':') != std::string::npos && host.front() != '[') return "[" + host + "]";
  return host;
}

}  // namespace

size_t AppendToString(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  // Returning exactly size * count tells libcurl that all bytes were taken; any other count aborts
  // the transfer.
  return size * count;
}

CurlHandle::CurlHandle() {
  GlobalInit();
  curl_ = curl_easy_init();
  // A constructed CurlHandle therefore always holds a handle, which is what get() and Prepare rely
  // on.
  if (!curl_) throw ConnectionError("the transfer library could not be started");
}

CurlHandle::~CurlHandle() {
  if (curl_) curl_easy_cleanup(curl_);
}

void CurlHandle::Prepare(const ServerConnection& server, Protocol protocol, std::string_view path) {
  // Clears options set through get() for the previous transfer, so none of them leaks into this
  // one.
  curl_easy_reset(curl_);
  // Without this, a failure without its own text would report the previous transfer's message.
  error_[0] = '\0';
  int port = server.port > 0 ? server.port : DefaultPort(protocol, server.security);
  url_ = std::string(Scheme(protocol, server.security)) + "://" + UrlHost(server.host) + ":" +
         std::to_string(port) + "/";
  // Leading slashes are dropped, so "/dir/a" yields ".../dir/a" rather than "...//dir/a".
  std::string_view rest = path;
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  url_ += rest;
  curl_easy_setopt(curl_, CURLOPT_URL, url_.c_str());
  // error_ is a member, so the buffer libcurl writes into lives as long as the handle.
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_);
  // Without this, libcurl may use signals for DNS timeouts, which is unsafe in a multithreaded
  // program.
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(server.timeout.count()));
  // A stalled server ends the transfer instead of holding the run for ever.
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // With the 1-byte limit and a 60-second timeout, a transfer that moves less than 1 byte per
  // second for 60 seconds is aborted.
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, static_cast<long>(server.timeout.count()));
  curl_easy_setopt(curl_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 makes libcurl require that the certificate names the host that was connected to.
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!server.ca_file.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, server.ca_file.c_str());
  switch (server.security) {
    case Security::kNone:
      // With kNone the session stays plain text, even if the server offers an upgrade.
      curl_easy_setopt(curl_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
      break;
    case Security::kStartTls:
    case Security::kImplicitTls:
      // With STARTTLS a server that cannot upgrade is refused: the login must not go out in
      // the clear because the judge asked for TLS.
      curl_easy_setopt(curl_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
      break;
  }
  // An empty login sends no credentials at all, even when a password is filled in.
  if (!server.login.empty()) {
    curl_easy_setopt(curl_, CURLOPT_USERNAME, server.login.c_str());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, server.password.c_str());
  }
}

void CurlHandle::Perform() {
  CURLcode rc = curl_easy_perform(curl_);
  if (rc == CURLE_OK) return;
  // The detailed buffer text is preferred; libcurl's generic text for the code is used only when
  // the buffer is empty.
  std::string text = error_[0] ? std::string(error_) : std::string(curl_easy_strerror(rc));
  throw ConnectionError(text);
}

}  // namespace quillmar::comms

namespace quillmar::comms {

// "a b/c.txt" gives "a%20b/c.txt", and empty components keep their slashes: "/x//y" stays "/x//y".
std::string EscapePath(std::string_view path) {
  std::string out;
  std::size_t start = 0;
  // The "<=" test lets a trailing slash produce a final empty part, so "a/" comes out as "a/".
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string_view part = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!part.empty()) {
      char* escaped = curl_easy_escape(nullptr, part.data(), static_cast<int>(part.size()));
      if (escaped) {
        out += escaped;
        curl_free(escaped);
      }
    }
    if (slash == std::string_view::npos) break;
    out += '/';
    start = slash + 1;
  }
  return out;
}

}  // namespace quillmar::comms
