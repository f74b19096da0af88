#pragma once
// What the SMTP, POP3 and FTP clients share over libcurl: one easy handle per connection,
// TLS 1.2 or newer with the peer checked, the login, timeouts, and the error text.

#include <curl/curl.h>

#include <string>
#include <string_view>

#include "comms/mail_connection.h"

namespace quillmar::comms {

class CurlHandle {
 public:
  CurlHandle();
  ~CurlHandle();
  CurlHandle(const CurlHandle&) = delete;
  CurlHandle& operator=(const CurlHandle&) = delete;

  CURL* get() const { return curl_; }
  // Resets the per-transfer options and sets what every transfer of `server` needs. The
  // connection itself stays open between transfers of one handle.
  void Prepare(const ServerConnection& server, Protocol protocol, std::string_view path);
  // Runs the transfer; throws ConnectionError with libcurl's words.
  void Perform();
  // The URL Prepare built (no login in it), for messages.
  const std::string& url() const { return url_; }

 private:
  CURL* curl_ = nullptr;
  std::string url_;
  char error_[CURL_ERROR_SIZE] = {};
};

// libcurl writes into a std::string through this callback (CURLOPT_WRITEDATA: the string).
size_t AppendToString(char* data, size_t size, size_t count, void* target);

}  // namespace quillmar::comms

namespace quillmar::comms {
// A server path with each component percent-encoded for a URL, "/" kept.
std::string EscapePath(std::string_view path);
}  // namespace quillmar::comms
