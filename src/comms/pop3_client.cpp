/*
 * Talks to a POP3 server through one CurlHandle kept for the client's lifetime. Messages prepares
 * it with an empty request and parses the listing it collects. Retrieve prepares it with the
 * letter number as the request and collects the whole letter into a string.
 */
#include "comms/pop3_client.h"

#include "comms/mail_curl.h"
#include "core/text.h"

namespace quillmar::comms {

Pop3Client::Pop3Client(ServerConnection server)
    : server_(std::move(server)), curl_(std::make_unique<CurlHandle>()) {}

Pop3Client::~Pop3Client() = default;

std::vector<std::size_t> Pop3Client::Messages() {
  std::string listing;
  curl_->Prepare(server_, Protocol::kPop3, "");
  curl_easy_setopt(curl_->get(), CURLOPT_WRITEFUNCTION, AppendToString);
  curl_easy_setopt(curl_->get(), CURLOPT_WRITEDATA, &listing);
  curl_->Perform();
  std::vector<std::size_t> numbers;
  for (const std::string& line : core::SplitLines(listing)) {
    std::string_view text = core::Trim(line);
    // A line's leading digits form the number, e.g. "3 1204" gives 3. Lines without leading
    // digits, or whose number is 0, are skipped.
    std::size_t number = 0, i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      number = number * 10 + static_cast<std::size_t>(text[i] - '0');
    }
    if (i > 0 && number > 0) numbers.push_back(number);
  }
  return numbers;
}

std::string Pop3Client::Retrieve(std::size_t number) {
  std::string message;
  curl_->Prepare(server_, Protocol::kPop3, std::to_string(number));
  curl_easy_setopt(curl_->get(), CURLOPT_WRITEFUNCTION, AppendToString);
  curl_easy_setopt(curl_->get(), CURLOPT_WRITEDATA, &message);
  curl_->Perform();
  return message;
}

}  // namespace quillmar::comms
