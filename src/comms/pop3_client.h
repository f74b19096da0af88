#pragma once
// A POP3 mailbox: how many letters it holds, and one letter by its number. One connection
// serves every call of a client; the server sees one session.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "comms/mail_connection.h"

namespace quillmar::comms {

class CurlHandle;

class Pop3Client {
 public:
  explicit Pop3Client(ServerConnection server);
  ~Pop3Client();
  Pop3Client(const Pop3Client&) = delete;
  Pop3Client& operator=(const Pop3Client&) = delete;

  // Connects, logs in and lists the letters' numbers (LIST). Throws ConnectionError.
  std::vector<std::size_t> Messages();
  // The whole letter number `number` (1-based; RETR). Throws ConnectionError.
  std::string Retrieve(std::size_t number);

 private:
  ServerConnection server_;
  std::unique_ptr<CurlHandle> curl_;
};

}  // namespace quillmar::comms
