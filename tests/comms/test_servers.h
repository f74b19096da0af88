#pragma once
// Real servers for the communication tests, started on 127.0.0.1 with free ports and
// stopped when the test ends: an SMTP server (aiosmtpd) that saves every letter it accepts,
// an FTP server (pyftpdlib, with AUTH TLS when asked), and a POP3 server (dovecot in the
// foreground with its own configuration). Each lives in its own temporary folder.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillmar::comms::testing {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A TCP port on 127.0.0.1 that nothing listens on now.
int FreePort();

// Why a server cannot be started here (its program or module is missing), or empty.
std::string MissingSmtp();
std::string MissingFtp(bool tls);
std::string MissingPop3();

// cert.pem and key.pem for 127.0.0.1 (self-signed) in `dir`; returns cert.pem.
fs::path MakeCertificate(const fs::path& dir);

// A child process killed and reaped on destruction.
class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  // Starts argv with output to `log`, then waits until 127.0.0.1:port accepts connections.
  // Throws std::runtime_error with the log's tail when it does not come up.
  void Start(const std::vector<std::string>& argv, const fs::path& log,
             const std::vector<int>& ports);
  void Stop();

 private:
  pid_t pid_ = -1;
};

enum class ServerTls { kNone, kImplicit, kStartTls };

// Letters accepted are saved as <n>.eml with <n>.env beside (MAIL FROM, RCPT TO lines and
// the login). Addresses listed in the file reject_file() (one per line) are refused at
// RCPT TO with 550 until they are taken out of it.
class SmtpServer {
 public:
  SmtpServer(ServerTls tls, std::string login = "judge", std::string password = "secret");
  int port() const { return port_; }
  const fs::path& ca_file() const { return cert_; }
  fs::path reject_file() const { return dir_.path() / "reject.txt"; }
  void Reject(const std::vector<std::string>& addresses);
  // The saved letters in the order they came.
  struct Received {
    std::string from;
    std::vector<std::string> to;
    std::string login;
    std::string message;
  };
  std::vector<Received> Letters() const;

 private:
  TempDir dir_;
  fs::path cert_;
  int port_ = 0;
  ServerProcess process_;
};

// Serves root() to the user judge/secret (read and list only).
class FtpServer {
 public:
  explicit FtpServer(bool tls);
  int port() const { return port_; }
  const fs::path& ca_file() const { return cert_; }
  fs::path root() const { return dir_.path() / "root"; }

 private:
  TempDir dir_;
  fs::path cert_;
  int port_ = 0;
  ServerProcess process_;
};

// A POP3 server with the mailbox of judge/secret; pop3 on port(), pop3s on tls_port().
class Pop3Server {
 public:
  Pop3Server();
  int port() const { return port_; }
  int tls_port() const { return tls_port_; }
  const fs::path& ca_file() const { return cert_; }
  // Puts a letter into the mailbox.
  void Deliver(const std::string& message);

 private:
  TempDir dir_;
  fs::path cert_;
  int port_ = 0;
  int tls_port_ = 0;
  int count_ = 0;
  ServerProcess process_;
};

}  // namespace quillmar::comms::testing
