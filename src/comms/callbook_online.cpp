/*
 * Looks names up in the online call book over libcurl. Name trims and upper-cases the call, checks
 * that a login and password are set, opens a session when none is held, looks the call up, and
 * joins the tagged surname, name and middle name. OpenSession posts quoted, percent-encoded fields
 * to "login?" and reads <session_id>; LookUpCall sends a GET to "callsign" with the id and the
 * call in the query. Both go through Request, which forbids redirects, verifies certificates and
 * accepts only 2xx replies. session_, refused_ and last_error_ carry state from one step to the
 * next, and Name reads them right after each call it makes.
 */
#include "comms/callbook_online.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <utility>

#include "core/codepage.h"
#include "core/text.h"

namespace quillmar::comms {

namespace {

// curl_global_init must run before any easy handle is made; call_once runs it exactly once, even
// when several books are built on different threads.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Deleter for unique_ptr, so the easy handle is freed on every return path of its owner.
struct CurlCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// The received bytes are not null-terminated, hence the explicit length. Returning the full
// size*count tells libcurl that everything was taken; any other count would abort the transfer.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// The service wants every value in double quotes; the quotes and the value together are
// percent-encoded so that a blank, "&" or "=" in a login or call cannot change the query.
std::string QuotedField(CURL* curl, std::string_view name, std::string_view value) {
  // Example: the login ab c becomes "ab c" and then u=%22ab%20c%22. When escaping fails, the field
  // is sent with an empty value.
  std::string quoted = "\"" + std::string(value) + "\"";
  char* escaped = curl_easy_escape(curl, quoted.c_str(), static_cast<int>(quoted.size()));
  std::string out = std::string(name) + "=" + (escaped ? escaped : "");
  curl_free(escaped);
  return out;
}

// Upper-casing makes the match ignore case, so "session" appearing anywhere in the error text
// counts.
bool MentionsSession(std::string_view error) {
  return core::AsciiUpper(error).find("SESSION") != std::string::npos;
}

}  // namespace

// Example: "<a>x</a>" with tag "a" gives start 3 and end 4, so the value is "x". Only the first
// exact "<tag>" counts, so an opening tag that carries attributes is never found.
std::string TagValue(std::string_view reply, std::string_view tag) {
  const std::string open = "<" + std::string(tag) + ">";
  const std::string close = "</" + std::string(tag) + ">";
  auto start = reply.find(open);
  if (start == std::string_view::npos) return {};
  start += open.size();
  auto end = reply.find(close, start);
  return std::string(reply.substr(start, end == std::string_view::npos ? end : end - start));
}

std::string JoinAddress(std::string_view base, std::string_view step) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  while (!step.empty() && step.front() == '/') step.remove_prefix(1);
  return std::string(base) + "/" + std::string(step);
}

OnlineCallBook::OnlineCallBook(OnlineAccount account, core::Prompter* prompter)
    : account_(std::move(account)), prompter_(prompter) {
  InitCurlOnce();
}

// The prompter is told only the first time for each object; later calls still set last_error_ and
// return false.
bool OnlineCallBook::CheckAccount() {
  if (HasAccount()) return true;
  last_error_ = kNoAccessText;
  if (prompter_ && !told_no_access_) {
    prompter_->Message(kNoAccessTitle, kNoAccessText, core::MessageIcon::kWarning);
  }
  told_no_access_ = true;
  return false;
}

bool OnlineCallBook::Request(const std::string& url, const std::string* post_body,
                             std::string& reply) {
  reply.clear();
  std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
  if (!curl) {
    last_error_ = "cannot start an HTTP request";
    return false;
  }
  // libcurl writes its message here during perform, so the buffer must live until the result is
  // read below.
  char error_text[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Only http and https are allowed, and redirects are not followed, so the posted login goes to
  // the configured address alone. A 3xx reply then fails the status check.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Without signals, libcurl's timeouts work on worker threads. The connect phase gets its own
  // 10-second limit inside the account's overall timeout.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, account_.timeout_seconds);
  curl_easy_setopt(c, CURLOPT_USERAGENT, kCallBookAgent);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
  // The peer certificate and the host name are always checked; ca_file only changes which
  // authorities are consulted.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!account_.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, account_.ca_file.c_str());
  if (post_body) {
    // Setting the body makes the request a POST; without a body it stays a GET.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, post_body->c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(post_body->size()));
  }
  CURLcode rc = curl_easy_perform(c);
  // The address is named without its query: the query holds the session id.
  const std::string where = url.substr(0, url.find('?'));
  if (rc != CURLE_OK) {
    // libcurl's detailed message is preferred; the generic text for the code is used only when the
    // buffer stayed empty.
    last_error_ = where + ": " + (error_text[0] ? error_text : curl_easy_strerror(rc));
    reply.clear();
    return false;
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status >= 300) {
    last_error_ = where + ": HTTP " + std::to_string(status);
    reply.clear();  // an error page is no reply: its text must not be read as tags
    return false;
  }
  // The reply is made into valid UTF-8 before any tag is read, so the names taken from it are
  // valid text.
  reply = core::SanitizeUtf8(reply);
  return true;
}

std::string OnlineCallBook::OpenSession() {
  // A stale id or refusal flag from an earlier attempt must not survive a failed login.
  session_.clear();
  refused_ = false;
  if (!CheckAccount()) return {};
  std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
  if (!curl) {
    last_error_ = "cannot start an HTTP request";
    return {};
  }
  // The handle here only serves escaping; Request makes its own handle for the transfer.
  const std::string body = QuotedField(curl.get(), "u", account_.login) + "&" +
                           QuotedField(curl.get(), "p", account_.password) + "&" +
                           QuotedField(curl.get(), "agent", kCallBookAgent);
  std::string reply;
  if (!Request(JoinAddress(account_.address, "login?"), &body, reply)) return {};
  std::string id(core::Trim(TagValue(reply, "session_id")));
  // A reply without an id counts as a refusal (refused_, so Name reports kNoAccess). This is
  // unlike a network failure, where Request failed and refused_ stays false.
  if (id.empty()) {
    refused_ = true;
    std::string why(core::Trim(TagValue(reply, "error")));
    last_error_ = std::string(kNoAccessTitle) + (why.empty() ? "" : ": " + why);
  }
  return id;
}

std::string OnlineCallBook::LookUpCall(std::string_view call, std::string_view session_id) {
  // A call holding a comma returns empty without touching last_error_. Name rejects such calls
  // before it gets here.
  if (call.find(',') != std::string_view::npos) return {};
  if (!CheckAccount()) return {};
  std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
  if (!curl) {
    last_error_ = "cannot start an HTTP request";
    return {};
  }
  const std::string url = JoinAddress(account_.address, "callsign") + "?" +
                          QuotedField(curl.get(), "id", session_id) + "&" +
                          QuotedField(curl.get(), "callsign", call);
  std::string reply;
  if (!Request(url, nullptr, reply)) return {};
  return reply;
}

BookAnswer OnlineCallBook::Name(std::string_view call_text) {
  BookAnswer answer;
  // Example: " ua1abc " becomes "UA1ABC".
  const std::string call = core::ToUpper(core::Trim(call_text));
  if (call.empty() || call.find(',') != std::string::npos) return answer;  // kNotFound
  if (!CheckAccount()) {
    answer.status = BookStatus::kNoAccess;
    answer.error = last_error_;
    return answer;
  }
  std::string reply;
  // At most two passes are made, and the second happens only when a reused session was reported
  // gone.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Errors on a session opened in this same pass are not retried, so a service that always
    // complains about the session costs at most one extra login.
    const bool fresh = session_.empty();
    if (fresh) {
      session_ = OpenSession();
      if (session_.empty()) {
        answer.status = refused_ ? BookStatus::kNoAccess : BookStatus::kError;
        answer.error = last_error_;
        return answer;
      }
    }
    // Clearing first lets the test below tell a failed request (empty reply, error set) from a
    // successful but empty reply.
    last_error_.clear();
    reply = LookUpCall(call, session_);
    if (reply.empty() && !last_error_.empty()) {
      answer.status = BookStatus::kError;
      answer.error = last_error_;
      return answer;
    }
    // A session the service has dropped is opened once more; an old one may have timed out.
    if (!fresh && MentionsSession(TagValue(reply, "error"))) {
      session_.clear();
      continue;
    }
    break;
  }
  // Example: surname "Иванов", name "Иван" and an empty name2 give the name "Иванов Иван".
  answer.surname = core::Trim(TagValue(reply, "surname"));
  answer.given_name = core::Trim(TagValue(reply, "name"));
  answer.middle_name = core::Trim(TagValue(reply, "name2"));
  for (const std::string* part : {&answer.surname, &answer.given_name, &answer.middle_name}) {
    if (part->empty()) continue;
    if (!answer.name.empty()) answer.name += ' ';
    answer.name += *part;
  }
  // A session complaint that survives the retry becomes kError. Any other error text, or none,
  // stays kNotFound.
  if (answer.name.empty()) {
    std::string why(core::Trim(TagValue(reply, "error")));
    if (MentionsSession(why)) {
      answer.status = BookStatus::kError;
      answer.error = why;
    }
    return answer;  // kNotFound: the name in the table stays as it was
  }
  answer.status = BookStatus::kFound;
  return answer;
}

}  // namespace quillmar::comms
