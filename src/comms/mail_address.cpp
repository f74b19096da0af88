/*
 * Checks and splits the mail addresses that go into letter headers and into proposed server names
 * and logins. IsMailAddress first refuses any byte that is a blank, a control character or a
 * separator that could make one text into several addresses. It then requires a single "@", a
 * local part of 1 to 64 bytes and a domain made only of name characters. DomainOf and LocalPartOf
 * split at the last "@", and ProposedServer and LoginFor are built on them.
 */
#include "comms/mail_address.h"

#include <algorithm>
#include <cctype>

namespace quillmar::comms {

bool IsMailAddress(std::string_view address) {
  if (address.empty() || address.size() > 254) return false;
  for (unsigned char c : address) {
    if (c < 0x21 || c == 0x7F) return false;  // blanks, CR, LF and every other control
    if (c == '<' || c == '>' || c == ',' || c == ';' || c == '"' || c == '(' || c == ')' ||
        c == '[' || c == ']' || c == '\\') {
      return false;
    }
  }
  std::size_t at = address.find('@');
  // find and rfind agree only when there is exactly one "@", so "a@b@c" is refused here.
  if (at == std::string_view::npos || at != address.rfind('@')) return false;
  std::string_view local = address.substr(0, at);
  std::string_view domain = address.substr(at + 1);
  if (local.empty() || local.size() > 64 || domain.empty()) return false;
  if (local.front() == '.' || local.back() == '.') return false;
  if (domain.front() == '.' || domain.back() == '.' ||
      domain.find("..") != std::string_view::npos) {
    return false;
  }
  return std::all_of(domain.begin(), domain.end(), [](unsigned char c) {
    // Bytes of 0x80 and above are accepted, so a UTF-8 domain name passes as it is.
    return c >= 0x80 || std::isalnum(c) || c == '-' || c == '.';
  });
}

std::string_view DomainOf(std::string_view address) {
  std::size_t at = address.rfind('@');
  return at == std::string_view::npos ? std::string_view() : address.substr(at + 1);
}

std::string_view LocalPartOf(std::string_view address) {
  std::size_t at = address.rfind('@');
  return at == std::string_view::npos ? address : address.substr(0, at);
}

std::string ProposedServer(std::string_view prefix, std::string_view address) {
  return std::string(prefix) + std::string(DomainOf(address));
}

std::string LoginFor(std::string_view address, LoginForm form) {
  return std::string(form == LoginForm::kWholeAddress ? address : LocalPartOf(address));
}

}  // namespace quillmar::comms
