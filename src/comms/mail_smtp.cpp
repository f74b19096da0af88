/*
 * Sends one letter over SMTP through a CurlHandle. The envelope sender and the single recipient go
 * in angle brackets, and curl pulls the letter body through ReadMessage. ReadMessage hands out the
 * message view piece by piece until nothing is left.
 */
#include "comms/mail_smtp.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "comms/mail_curl.h"

namespace quillmar::comms {

namespace {

struct Reader {
  std::string_view rest;
};

// Curl's read callback copies at most size*count bytes of what is left and drops them from the
// view. Returning 0 once the view is empty tells curl the upload is over.
size_t ReadMessage(char* buffer, size_t size, size_t count, void* data) {
  auto* reader = static_cast<Reader*>(data);
  size_t n = std::min(size * count, reader->rest.size());
  std::memcpy(buffer, reader->rest.data(), n);
  reader->rest.remove_prefix(n);
  return n;
}

}  // namespace

void SendByMail(const ServerConnection& server, std::string_view from, std::string_view to,
                std::string_view message) {
  CurlHandle curl;
  curl.Prepare(server, Protocol::kSmtp, "");
  std::string from_text = "<" + std::string(from) + ">";
  std::string to_text = "<" + std::string(to) + ">";
  // The list is freed however the transfer ends.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
      curl_slist_append(nullptr, to_text.c_str()), &curl_slist_free_all);
  Reader reader{message};
  curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from_text.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, ReadMessage);
  curl_easy_setopt(curl.get(), CURLOPT_READDATA, &reader);
  curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
  // The size is given ahead so curl knows the upload length; it matches exactly what ReadMessage
  // will hand out.
  curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
  curl.Perform();
}

}  // namespace quillmar::comms
