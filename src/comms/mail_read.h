#pragma once
// A received letter as the reception needs it: when it was sent (in UTC), who sent it, and
// the files attached to it wherever they sit (nested multiparts, forwarded letters).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::comms {

struct ReceivedFile {
  std::string name;   // as the sender named it (RFC 2231 and RFC 2047 decoded), UTF-8
  std::string bytes;  // decoded content
};

struct ReceivedMail {
  // Seconds since 1970-01-01 00:00 UTC of the Date header, its zone applied; nullopt when
  // the letter has no date that can be read.
  std::optional<std::int64_t> date_utc;
  std::string sender;  // the From address, one line
  std::string subject;
  std::vector<ReceivedFile> files;
};

// Parses a whole message (RFC 5322 with MIME). A message that is not one gives an empty
// record without a date.
ReceivedMail ParseMail(std::string_view bytes);

}  // namespace quillmar::comms
