#pragma once
// One letter handed to an SMTP server: connect, log in, MAIL FROM, one RCPT TO, DATA,
// disconnect.

#include <string>
#include <string_view>

#include "comms/mail_connection.h"

namespace quillmar::comms {

// Throws ConnectionError when the server cannot be reached, refuses the login or the
// letter.
void SendByMail(const ServerConnection& server, std::string_view from, std::string_view to,
                std::string_view message);

}  // namespace quillmar::comms
