#pragma once
// The online call book: a service reached over HTTP(S) with the judge's account. A session
// is opened by posting the login, then calls are looked up one by one; replies are texts
// with tagged values (<surname>Иванов</surname>).
//
// The password is handed in by the caller (the desktop keyring, or an environment variable
// for qlm) and kept only in memory: it is sent in the body of the login request and never
// put into an address, an error text, a file or the journal.

#include <string>
#include <string_view>

#include "core/prompter.h"

namespace quillmar::comms {

// The message the judge sees when the account is not filled in.
inline constexpr const char* kNoAccessTitle = "Нет доступа";
inline constexpr const char* kNoAccessText =
    "Не указаны логин/пароль необходимые для доступа к Интернет ресурсу!";
inline constexpr const char* kCallBookAgent = "Quillmar v2.2";

struct OnlineAccount {
  std::string address;   // Online_CallBook/Address, with or without a trailing "/"
  std::string login;     // Online_CallBook/Login
  std::string password;  // from the keyring; never stored by the program
  // Certificates to trust besides the system's (a service with its own authority, tests);
  // empty for the system store. The peer is always verified.
  std::string ca_file;
  long timeout_seconds = 30;
};

enum class BookStatus {
  kFound,
  kNotFound,  // the service answered but knows no such call (or the call was not asked)
  kNoAccess,  // no login or password, or the service refused them
  kError,     // the network or the service failed; see BookAnswer::error
};

struct BookAnswer {
  BookStatus status = BookStatus::kNotFound;
  std::string surname;
  std::string given_name;   // <name>
  std::string middle_name;  // <name2>
  std::string name;         // the non-empty parts above joined by single blanks
  std::string error;        // for kError and kNoAccess: one line for the judge
};

// The value of a tag: the text after the first "<tag>" up to the next "</tag>"; empty when
// the opening tag does not occur. A reply cut off after the opening tag gives the rest.
std::string TagValue(std::string_view reply, std::string_view tag);

// The service address joined with one path step: exactly one "/" between them whether the
// setting ends with one or not.
std::string JoinAddress(std::string_view base, std::string_view step);

class OnlineCallBook {
 public:
  // `prompter` receives the "Нет доступа" message once when the account is incomplete; it
  // may be null (no message, the answer still says kNoAccess).
  explicit OnlineCallBook(OnlineAccount account, core::Prompter* prompter = nullptr);

  // Logs in and returns the session id; empty on failure (LastError says why).
  std::string OpenSession();
  // The reply text (UTF-8; invalid bytes become "?") to a look-up of `call` in a session;
  // empty when the call holds a "," (not a call sign) or the request failed.
  std::string LookUpCall(std::string_view call, std::string_view session_id);

  // A name look-up as the diploma table does it: opens a session when none is open (one
  // session serves a whole batch of look-ups), looks the call up upper-cased and joins the
  // tagged values. A service that reports the session as gone gets one new login.
  BookAnswer Name(std::string_view call);

  const std::string& LastError() const { return last_error_; }
  bool HasAccount() const { return !account_.login.empty() && !account_.password.empty(); }

 private:
  bool CheckAccount();
  // Performs one request; returns false with last_error_ set when no reply came back.
  bool Request(const std::string& url, const std::string* post_body, std::string& reply);

  OnlineAccount account_;
  core::Prompter* prompter_;
  bool told_no_access_ = false;
  bool refused_ = false;  // the last login was answered without a session
  std::string session_;
  std::string last_error_;
};

}  // namespace quillmar::comms
