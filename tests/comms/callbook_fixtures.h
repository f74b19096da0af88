#pragma once
// What the call-book tests build for themselves: a Paradox table written with pxlib's own
// writer, and a small HTTP(S) call-book service on 127.0.0.1 answering from canned replies.

#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/temp_dir.h"

extern char** environ;

namespace quillmar::comms::test {

struct BookField {
  std::string name;
  char type = pxfAlpha;
  int length = 0;
};

// Writes a Paradox table whose header declares `code_page`; every value is given as the
// bytes to store (already in that code page), one vector per record.
inline void WriteParadox(const std::filesystem::path& file, const std::vector<BookField>& fields,
                         const std::vector<std::vector<std::string>>& records, int code_page) {
  pxdoc_t* doc = PX_new();
  // pxlib keeps the field array and frees it with the table, so it comes from pxlib's heap.
  auto* px_fields =
      static_cast<pxfield_t*>(doc->malloc(doc, fields.size() * sizeof(pxfield_t), "test fields"));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    px_fields[i].px_fname = PX_strdup(doc, fields[i].name.c_str());
    px_fields[i].px_ftype = fields[i].type;
    px_fields[i].px_flen = fields[i].length;
    px_fields[i].px_fdc = 0;
  }
  if (PX_create_file(doc, px_fields, static_cast<int>(fields.size()), file.c_str(),
                     pxfFileTypNonIndexDB) < 0) {
    PX_delete(doc);
    throw std::runtime_error("cannot create " + file.string());
  }
  PX_set_value(doc, "codepage", static_cast<float>(code_page));
  std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(doc)));
  for (const auto& values : records) {
    std::fill(record.begin(), record.end(), '\0');
    int offset = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::string value = i < values.size() ? values[i] : "";
      if (fields[i].type == pxfAlpha) {
        PX_put_data_alpha(doc, record.data() + offset, fields[i].length, value.data());
      } else if (fields[i].type == pxfShort) {
        PX_put_data_short(doc, record.data() + offset, fields[i].length,
                          static_cast<short>(std::stoi(value)));
      }
      offset += fields[i].length;
    }
    if (PX_put_record(doc, record.data()) < 0) throw std::runtime_error("cannot write a record");
  }
  PX_close(doc);
  PX_delete(doc);
}

// The service: answers keyed by "METHOD path field=value&field=value" with the fields of
// the query or form body decoded and sorted; "METHOD path *" answers any other request on
// that path; a reply "HTTP 404\n<body>" is sent with that status. Every request line and
// body is logged to requests.log in the folder.
inline constexpr const char* kServiceScript = R"PY(
import http.server, json, os, ssl, sys, urllib.parse
folder, cert, key = sys.argv[1], sys.argv[2], sys.argv[3]
answers = json.load(open(os.path.join(folder, 'answers.json'), encoding='utf-8'))
log = open(os.path.join(folder, 'requests.log'), 'a', encoding='utf-8')
class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, method, body):
        path, _, query = self.path.partition('?')
        fields = urllib.parse.parse_qsl(body if method == 'POST' else query, keep_blank_values=True)
        key = method + ' ' + path + ' ' + '&'.join(k + '=' + v for k, v in sorted(fields))
        log.write(method + ' ' + self.path + '\n' + body + '\n'); log.flush()
        reply = answers.get(key, answers.get(method + ' ' + path + ' *'))
        if reply is None:
            self.send_response(404); self.end_headers(); return
        status = 200
        if reply.startswith('HTTP '):
            head, _, reply = reply.partition('\n')
            status = int(head[5:])
        data = reply.encode('utf-8')
        self.send_response(status)
        self.send_header('Content-Type', 'text/xml; charset=utf-8')
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def do_GET(self):
        self.answer('GET', '')
    def do_POST(self):
        length = int(self.headers.get('Content-Length', '0'))
        self.answer('POST', self.rfile.read(length).decode('utf-8'))
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
if cert:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
with open(os.path.join(folder, 'port.tmp'), 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, 'port.tmp'), os.path.join(folder, 'port'))
server.serve_forever()
)PY";

inline constexpr const char* kPython = "/usr/bin/python3";

class LoopbackService {
 public:
  // `answers`: JSON object text (UTF-8). With `tls` the service speaks HTTPS with a
  // self-signed certificate made by openssl for 127.0.0.1 (cert() gives its file).
  LoopbackService(const std::filesystem::path& folder, const std::string& answers, bool tls)
      : folder_(folder) {
    std::filesystem::create_directories(folder_);
    core::test::PutBytes(folder_ / "service.py", kServiceScript);
    core::test::PutBytes(folder_ / "answers.json", answers);
    std::string cert;
    std::string key;
    if (tls) {
      cert = (folder_ / "cert.pem").string();
      key = (folder_ / "key.pem").string();
      std::string cmd =
          "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
          " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
          key + "' -out '" + cert + "' >/dev/null 2>&1";
      if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl req failed");
      cert_ = cert;
    }
    std::string script = (folder_ / "service.py").string();
    std::string dir = folder_.string();
    std::vector<char*> argv = {
        const_cast<char*>(kPython), script.data(), dir.data(), cert.data(), key.data(), nullptr};
    if (posix_spawn(&pid_, kPython, nullptr, nullptr, argv.data(), environ) != 0) {
      throw std::runtime_error("cannot start the test service");
    }
    for (int i = 0; i < 200 && !std::filesystem::exists(folder_ / "port"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::ifstream in(folder_ / "port");
    if (!(in >> port_)) throw std::runtime_error("the test service did not start");
  }
  ~LoopbackService() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  LoopbackService(const LoopbackService&) = delete;
  LoopbackService& operator=(const LoopbackService&) = delete;

  std::string Address(const std::string& path) const {
    return std::string(cert_.empty() ? "http" : "https") + "://127.0.0.1:" + std::to_string(port_) +
           path;
  }
  const std::string& cert() const { return cert_; }
  std::string Requests() const { return core::test::GetBytes(folder_ / "requests.log"); }

 private:
  std::filesystem::path folder_;
  std::string cert_;
  pid_t pid_ = -1;
  int port_ = 0;
};

inline bool HavePython() { return std::filesystem::exists(kPython); }

}  // namespace quillmar::comms::test
