#pragma once
// Mail addresses as they come from participants' reports and the judge's fields. An
// address goes into a letter's header only after IsMailAddress said yes: a line break in it
// would let a report add headers or recipients of its own.

#include <string>
#include <string_view>

namespace quillmar::comms {

// One address "local@domain": exactly one "@" with text on both sides, a domain with a
// dot-separated name, no blank, no control character (CR and LF above all), no angle
// bracket, comma or semicolon that would make it several addresses.
bool IsMailAddress(std::string_view address);

// The part after the last "@" (empty without one) and the part before it (the whole text
// without one).
std::string_view DomainOf(std::string_view address);
std::string_view LocalPartOf(std::string_view address);

// The server the windows propose for an address: "smtp." / "pop." + its domain.
std::string ProposedServer(std::string_view prefix, std::string_view address);

// Which login the server wants: the part before the "@" (the old default) or the whole
// address (most providers today).
enum class LoginForm { kLocalPart, kWholeAddress };
std::string LoginFor(std::string_view address, LoginForm form);

}  // namespace quillmar::comms
