#include "comms/test_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quillmar::comms::testing {

namespace {

const char kPython[] = "/usr/bin/python3";

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteAll(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

bool Accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

bool PythonHas(const std::string& module) {
  if (::access(kPython, X_OK) != 0) return false;
  std::string command = std::string(kPython) + " -c 'import " + module + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

int Run(const std::string& command) { return std::system(command.c_str()); }

const char kSmtpScript[] = R"PY(
import os, sys, time, signal
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword
import ssl

port, folder, tls, cert, key, login, password = sys.argv[1:8]
port = int(port)

class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        reject = os.path.join(folder, 'reject.txt')
        if os.path.exists(reject):
            with open(reject) as f:
                if address in f.read().split():
                    return '550 5.1.1 No such mailbox here'
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        n = len([f for f in os.listdir(folder) if f.endswith('.eml')]) + 1
        user = ''
        if session.auth_data is not None and isinstance(session.auth_data, LoginPassword):
            user = session.auth_data.login.decode()
        with open(os.path.join(folder, '%d.env' % n), 'w') as f:
            f.write(envelope.mail_from + '\n' + ' '.join(envelope.rcpt_tos) + '\n' + user + '\n')
        tmp = os.path.join(folder, '%d.tmp' % n)
        with open(tmp, 'wb') as f:
            f.write(envelope.original_content)
        os.rename(tmp, os.path.join(folder, '%d.eml' % n))
        return '250 Message accepted'

def authenticate(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == login
          and auth_data.password.decode() == password)
    return AuthResult(success=ok, handled=False, auth_data=auth_data)

# aiosmtpd 1.4 does not see TLS that started with the connection and would then hide AUTH;
# the connection is encrypted either way.
kwargs = dict(hostname='127.0.0.1', port=port, authenticator=authenticate,
              auth_require_tls=(tls == 'starttls'), auth_required=True)
if tls != 'none':
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    if tls == 'implicit':
        kwargs['ssl_context'] = context
    else:
        kwargs['tls_context'] = context
        kwargs['require_starttls'] = True
controller = Controller(Handler(), **kwargs)
controller.start()
signal.signal(signal.SIGTERM, lambda *a: (controller.stop(), sys.exit(0)))
while True:
    time.sleep(1)
)PY";

const char kFtpScript[] = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

port, root, tls, cert, key = sys.argv[1:6]
authorizer = DummyAuthorizer()
authorizer.add_user('judge', 'secret', root, perm='elr')
if tls == 'yes':
    from pyftpdlib.handlers import TLS_FTPHandler, TLS_DTPHandler

    # pyftpdlib starts the data channel's TLS only when a transfer begins; a client that
    # greets first (libcurl does) is reset. Answer the greeting at once.
    class EarlyTlsDTP(TLS_DTPHandler):
        def __init__(self, sock, cmd_channel):
            super().__init__(sock, cmd_channel)
            if self._ssl_accepting:
                self._do_ssl_handshake()
                self.modify_ioloop_events(self.ioloop.READ)

    handler = TLS_FTPHandler
    handler.dtp_handler = EarlyTlsDTP
    handler.certfile = cert
    handler.keyfile = key
    handler.tls_control_required = True
    handler.tls_data_required = True
else:
    handler = FTPHandler
handler.authorizer = authorizer
server = FTPServer(('127.0.0.1', int(port)), handler)
server.serve_forever()
)PY";

}  // namespace

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "qlm-comms-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = 0;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("no free port");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

std::string MissingSmtp() {
  return PythonHas("aiosmtpd.controller") ? "" : "python3-aiosmtpd is not installed";
}

std::string MissingFtp(bool tls) {
  if (!PythonHas("pyftpdlib")) return "python3-pyftpdlib is not installed";
  if (tls && !PythonHas("OpenSSL")) return "python3-openssl is not installed";
  return "";
}

std::string MissingPop3() {
  return ::access("/usr/sbin/dovecot", X_OK) == 0 ? "" : "dovecot is not installed";
}

fs::path MakeCertificate(const fs::path& dir) {
  fs::path cert = dir / "cert.pem";
  fs::path key = dir / "key.pem";
  std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
      key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
  if (Run(command) != 0) throw std::runtime_error("openssl could not make a certificate");
  return cert;
}

void ServerProcess::Start(const std::vector<std::string>& argv, const fs::path& log,
                          const std::vector<int>& ports) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ > 0) ::setpgid(pid_, pid_);  // also here, so Stop never races the child's own call
  if (pid_ == 0) {
    ::setpgid(0, 0);
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::close(fd);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int port : ports) {
    while (!Accepts(port)) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        throw std::runtime_error(argv[0] + " ended at start:\n" + ReadAll(log));
      }
      if (std::chrono::steady_clock::now() > deadline) {
        Stop();
        throw std::runtime_error(argv[0] + " did not come up:\n" + ReadAll(log));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
}

void ServerProcess::Stop() {
  if (pid_ <= 1) return;
  const pid_t pid = pid_;
  pid_ = -1;
  // The whole process group (the child made its own): dovecot's and the servers' children
  // go with it.
  ::kill(-pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      ::kill(-pid, SIGKILL);  // children that outlived their parent
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

SmtpServer::SmtpServer(ServerTls tls, std::string login, std::string password) {
  cert_ = MakeCertificate(dir_.path());
  fs::path script = dir_.path() / "smtp_server.py";
  WriteAll(script, kSmtpScript);
  fs::path mail = dir_.path() / "mail";
  fs::create_directories(mail);
  port_ = FreePort();
  const char* mode = tls == ServerTls::kImplicit   ? "implicit"
                     : tls == ServerTls::kStartTls ? "starttls"
                                                   : "none";
  process_.Start({kPython, script.string(), std::to_string(port_), mail.string(), mode,
                  cert_.string(), (dir_.path() / "key.pem").string(), login, password},
                 dir_.path() / "smtp.log", {port_});
}

void SmtpServer::Reject(const std::vector<std::string>& addresses) {
  std::string text;
  for (const std::string& a : addresses) text += a + "\n";
  WriteAll(dir_.path() / "mail" / "reject.txt", text);
}

std::vector<SmtpServer::Received> SmtpServer::Letters() const {
  std::vector<Received> out;
  for (int n = 1;; ++n) {
    fs::path eml = dir_.path() / "mail" / (std::to_string(n) + ".eml");
    if (!fs::exists(eml)) break;
    Received r;
    std::istringstream env(ReadAll(dir_.path() / "mail" / (std::to_string(n) + ".env")));
    std::string to;
    std::getline(env, r.from);
    std::getline(env, to);
    std::getline(env, r.login);
    std::istringstream words(to);
    for (std::string w; words >> w;) r.to.push_back(w);
    r.message = ReadAll(eml);
    out.push_back(std::move(r));
  }
  return out;
}

FtpServer::FtpServer(bool tls) {
  cert_ = MakeCertificate(dir_.path());
  fs::path script = dir_.path() / "ftp_server.py";
  WriteAll(script, kFtpScript);
  fs::create_directories(root());
  port_ = FreePort();
  process_.Start({kPython, script.string(), std::to_string(port_), root().string(),
                  tls ? "yes" : "no", cert_.string(), (dir_.path() / "key.pem").string()},
                 dir_.path() / "ftp.log", {port_});
}

Pop3Server::Pop3Server() {
  const fs::path& d = dir_.path();
  cert_ = MakeCertificate(d);
  port_ = FreePort();
  do {
    tls_port_ = FreePort();
  } while (tls_port_ == port_);
  fs::create_directories(d / "run");
  fs::create_directories(d / "mail" / "new");
  fs::create_directories(d / "mail" / "cur");
  fs::create_directories(d / "mail" / "tmp");
  // dovecot refuses mail access as root: the mailbox belongs to dovecot's own user.
  Run("chown -R dovecot:dovecot '" + (d / "mail").string() + "'");
  Run("chmod 755 '" + d.string() + "'");
  WriteAll(d / "passwd", "judge:{PLAIN}secret:::\n");
  std::ostringstream conf;
  conf << "base_dir = " << (d / "run").string() << "\n"
       << "state_dir = " << (d / "run").string() << "\n"
       << "log_path = " << (d / "dovecot.log").string() << "\n"
       << "protocols = pop3\n"
       << "listen = 127.0.0.1\n"
       << "ssl = yes\n"
       << "ssl_cert = <" << cert_.string() << "\n"
       << "ssl_key = <" << (d / "key.pem").string() << "\n"
       << "ssl_min_protocol = TLSv1.2\n"
       << "disable_plaintext_auth = no\n"
       << "auth_mechanisms = plain login\n"
       << "default_internal_user = dovecot\n"
       << "default_internal_group = dovecot\n"
       << "default_login_user = dovenull\n"
       << "mail_location = maildir:" << (d / "mail").string() << "\n"
       << "pop3_uidl_format = %08Xu%08Xv\n"
       << "first_valid_uid = 1\n"
       << "passdb {\n  driver = passwd-file\n  args = " << (d / "passwd").string() << "\n}\n"
       << "userdb {\n  driver = static\n  args = uid=dovecot gid=dovecot home="
       << (d / "mail").string() << "\n}\n"
       << "service pop3-login {\n"
       << "  inet_listener pop3 {\n    port = " << port_ << "\n  }\n"
       << "  inet_listener pop3s {\n    port = " << tls_port_ << "\n    ssl = yes\n  }\n}\n"
       << "service anvil {\n  chroot =\n}\n"
       << "service stats {\n  unix_listener stats-writer {\n    mode = 0666\n  }\n}\n";
  WriteAll(d / "dovecot.conf", conf.str());
  process_.Start({"/usr/sbin/dovecot", "-F", "-c", (d / "dovecot.conf").string()},
                 d / "dovecot.out", {port_, tls_port_});
}

void Pop3Server::Deliver(const std::string& message) {
  ++count_;
  fs::path tmp = dir_.path() / "mail" / "tmp" / ("msg" + std::to_string(count_));
  fs::path file = dir_.path() / "mail" / "new" / ("1700000000." + std::to_string(count_) + ".test");
  WriteAll(tmp, message);
  Run("chown dovecot:dovecot '" + tmp.string() + "'");
  fs::rename(tmp, file);
}

}  // namespace quillmar::comms::testing
