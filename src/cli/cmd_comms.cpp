// qlm mail / qlm fetch: the mailing of results to participants and the reception of
// reports from a POP3 mailbox or an FTP server, as the two windows do them.

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/session.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "comms/fetch.h"
#include "comms/letter.h"
#include "comms/mail_address.h"
#include "comms/mail_send.h"
#include "comms/mail_settings.h"
#include "comms/mail_table.h"
#include "contest/dates.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/journal.h"
#include "core/text.h"
#include "intake/scan.h"

namespace quillmar::cli {

namespace {

namespace fs = std::filesystem;

// A verb that did its work but not all of it (a letter or a file failed): qlm's status 4.
struct ExitStatus {
  // Thrown to end a verb early; the verb's callback catches it and copies code into ctx.exit_code.
  int code;
};

// pause -1 means the SendTime setting (send_pause_seconds) is used. diploma_ext defaults to "zip".
// The password_env field names an environment variable; it does not hold the password itself.
struct MailOptions {
  std::string home, contest, reports, results, ubn, diplomas, diploma_ext = "zip";
  std::string server, security, from, login, password_env, dry_run;
  std::string language, charset, text, subject, ca_file;
  std::vector<std::string> only;
  int pause = -1;
  bool quiet = false;
};

// since and until are parsed by ParseWhen. home and contest are used only for a POP3 date window.
struct FetchOptions {
  std::string url, to, since, until, contest, home, password_env, ca_file;
  bool only_new = false;
  bool yes = false;
  bool quiet = false;
};

// The password only ever comes from the environment: a command line is visible to every
// user of the machine and is kept in shell histories.
std::string PasswordFrom(const std::string& variable) {
  // An empty variable name means no password: an empty string, and no error. A named but unset
  // variable stops the command.
  if (variable.empty()) return {};
  const char* value = std::getenv(variable.c_str());
  if (!value) throw CommandError("the environment variable " + variable + " is not set");
  return value;
}

void RunMail(const MailOptions& opt) {
  fs::path home = ProgramFolder(opt.home);
  StderrPrompter prompter;
  TerminalProgress progress(!opt.quiet);
  app::Session session(home, prompter, progress);
  PrintJournalLines(session.journal, opt.quiet, progress);
  session.contest = ChooseContestByName(home, opt.contest, session.settings, prompter);

  comms::MailingOptions mailing;
  try {
    // Parsing errors from the server text become a CommandError prefixed with --server.
    comms::ParseHostPort(opt.server, mailing.server.host, mailing.server.port);
  } catch (const std::invalid_argument& e) {
    throw CommandError(std::string("--server: ") + e.what());
  }
  // At registration --security is limited to tls, starttls and none, the only texts this call
  // receives.
  mailing.server.security = *comms::ParseSecurity(opt.security);
  mailing.server.ca_file = opt.ca_file;
  mailing.from = std::string(core::Trim(opt.from));
  if (!comms::IsMailAddress(mailing.from))
    throw CommandError("--from: not a mail address: " + opt.from);
  mailing.server.password = PasswordFrom(opt.password_env);
  // The login is set only when a password variable is given. It defaults to the from address
  // reduced with LoginForm::kLocalPart.
  if (!opt.password_env.empty()) {
    mailing.server.login =
        opt.login.empty() ? comms::LoginFor(mailing.from, comms::LoginForm::kLocalPart) : opt.login;
  }

  core::IniFile ini(core::ResolveNoCase(home, app::kSettingsFileName));
  comms::SendMailSettings send_settings = comms::SendMailSettings::LoadFrom(ini);
  mailing.language = send_settings.language;
  // The language from Send_Mail in the settings file applies unless --language overrides it.
  if (opt.language == "ru") mailing.language = comms::LetterLanguage::kRussian;
  if (opt.language == "en") mailing.language = comms::LetterLanguage::kEnglish;
  mailing.charset = opt.charset;

  using contest::ConfKey;
  const std::string title = session.contest->config.Text(ConfKey::kContest_name);
  const std::string cbr = session.contest->config.Text(ConfKey::kContest_name_cbr);
  app::UserInfo user = app::UserInfo::Exists(home) ? app::UserInfo::Load(home) : app::UserInfo{};
  std::string text;
  if (!opt.text.empty()) {
    try {
      // CRLF line ends in the text file are reduced to LF before the macros are replaced.
      text = core::ReplaceAll(core::ReadTextFile(opt.text), "\r\n", "\n");
    } catch (const core::FileError& e) {
      throw CommandError(e.what());
    }
  } else {
    text = comms::InitialLetterText(home, mailing.language, title, user.name, user.call,
                                    comms::DefaultTextUse::kOpening);
  }
  // Macros are replaced in both the file text and the template text.
  mailing.text = comms::ConvertMacros(text, user.call, title, user.name);
  mailing.subject = opt.subject.empty() ? comms::LetterSubject(cbr) : opt.subject;

  std::error_code ec;
  // Every input is checked before any letter is sent. A filesystem error in ec counts the same as
  // a missing path.
  if (!fs::is_regular_file(opt.results, ec)) throw CommandError(opt.results + ": no such file");
  if (!fs::is_directory(opt.ubn, ec)) throw CommandError(opt.ubn + ": no such folder");
  if (!opt.diplomas.empty() && !fs::is_directory(opt.diplomas, ec)) {
    throw CommandError(opt.diplomas + ": no such folder");
  }
  mailing.results_file = opt.results;
  mailing.ubn_folder = opt.ubn;
  mailing.diploma_folder = opt.diplomas;
  mailing.diploma_extension = opt.diploma_ext;
  // A --pause of 0 is kept as given; only the default of -1 falls back to the settings.
  mailing.pause =
      std::chrono::seconds(opt.pause >= 0 ? opt.pause : session.settings.send_pause_seconds);
  // With a dry-run folder the letters are written there, created if needed, instead of being sent.
  if (!opt.dry_run.empty()) {
    fs::create_directories(opt.dry_run, ec);
    if (ec) throw CommandError(opt.dry_run + ": " + ec.message());
    mailing.dry_run_folder = opt.dry_run;
  }

  if (!fs::is_directory(opt.reports, ec))
    throw CommandError(opt.reports + ": no such report folder");
  // The scan fills the session from this folder. Only kFolderError stops the command; other scan
  // results continue.
  session.report_folder = fs::absolute(opt.reports);
  if (intake::ScanFolder(session) == intake::ScanStatus::kFolderError) {
    throw CommandError(opt.reports + ": the report folder could not be read");
  }
  comms::MailTable table = comms::MailTable::FromSession(session);
  // --only narrows the ticked rows to the given report names or calls.
  if (!opt.only.empty()) table.TickOnly(opt.only);

  comms::MailingSummary summary =
      comms::SendLetters(table, mailing, session.journal, progress, prompter);
  // The journal is saved before the summary checks, so it is kept even when nothing was sent.
  core::SaveJournal(session.journal, home, cbr);
  if (!summary.started) throw CommandError("no letter was sent");
  std::cout << "Letters " << (opt.dry_run.empty() ? "sent" : "written") << ": " << summary.sent
            << ", failed: " << summary.failed
            << ", not ticked: " << table.Count() - table.Selected() - summary.sent << '\n';
  if (summary.failed > 0) {
    std::string names;
    for (const comms::MailRecipient& row : table.rows()) {
      // Both failed and refused rows are listed, with their errors, and their names are gathered
      // for the retry hint.
      if (row.state == comms::SendState::kFailed || row.state == comms::SendState::kRefused) {
        names += " " + row.name;
        std::cerr << "qlm: " << row.name << ": " << row.error << '\n';
      }
    }
    std::cerr << "qlm: to retry only these, add: --only" << names << '\n';
    // Counts are already printed when the exit status is set to 4.
    throw ExitStatus{4};
  }
}

// "2024-03-05", "2024-03-05 13:45", "2024-03-05T13:45", "05.03.2024 13:45" (UTC). A date
// alone is the start of its day, or its last second for the end of a window.
std::int64_t ParseWhen(const std::string& text, bool end_of_day) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  char sep = 0;
  int n = std::sscanf(text.c_str(), "%d-%d-%d%c%d:%d", &y, &mo, &d, &sep, &h, &mi);
  if (n < 3) {
    n = std::sscanf(text.c_str(), "%d.%d.%d %d:%d", &d, &mo, &y, &h, &mi);
    if (n >= 4) n = 6;
  }
  // A time needs at least the hour. "2024-03-05T13" gives n=5 and counts as 13:00.
  bool time = n >= 5;
  auto stamp = contest::MinuteStamp(y, mo, d, time ? h : 0, time ? mi : 0);
  if (n < 3 || !stamp) throw CommandError("not a date: " + text);
  // With end_of_day, a date alone gets 86399 seconds added (23:59:59), and a time gets 59, so
  // 13:45 becomes 13:45:59 and the until bound stays inclusive.
  return *stamp * 60 + (time ? (end_of_day ? 59 : 0) : (end_of_day ? 86399 : 0));
}

struct FetchUrl {
  std::string scheme, login, host, path;
  int port = 0;
};

FetchUrl ParseFetchUrl(const std::string& url) {
  FetchUrl out;
  std::size_t colon = url.find("://");
  if (colon == std::string::npos) throw CommandError("not a URL: " + url);
  out.scheme = core::ToLower(url.substr(0, colon));
  std::string rest = url.substr(colon + 3);
  std::size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  out.path = slash == std::string::npos ? "/" : rest.substr(slash);
  if (std::size_t at = authority.rfind('@'); at != std::string::npos) {
    std::string user = authority.substr(0, at);
    if (user.find(':') != std::string::npos) {
      throw CommandError("a password in the URL is not taken: give it with --password-env");
    }
    int length = 0;
    char* decoded =
        curl_easy_unescape(nullptr, user.c_str(), static_cast<int>(user.size()), &length);
    // The login is percent-decoded; a null result from curl leaves it empty.
    out.login.assign(decoded ? decoded : "", decoded ? static_cast<std::size_t>(length) : 0);
    curl_free(decoded);
    authority = authority.substr(at + 1);
  }
  try {
    comms::ParseHostPort(authority, out.host, out.port);
  } catch (const std::invalid_argument& e) {
    throw CommandError(e.what());
  }
  return out;
}

void RunFetch(const FetchOptions& opt) {
  FetchUrl url = ParseFetchUrl(opt.url);
  comms::ServerConnection server;
  server.host = url.host;
  server.port = url.port;
  server.login = url.login;
  server.password = PasswordFrom(opt.password_env);
  server.ca_file = opt.ca_file;
  bool pop3 = url.scheme == "pop3" || url.scheme == "pop3s";
  bool ftp = url.scheme == "ftp" || url.scheme == "ftps";
  if (!pop3 && !ftp) throw CommandError("only pop3://, pop3s://, ftp:// and ftps:// are fetched");
  comms::Protocol protocol = pop3 ? comms::Protocol::kPop3 : comms::Protocol::kFtp;
  // pop3s:// is implicit TLS unless the port is the plain one; ftps:// is AUTH TLS unless
  // the port is the implicit one (990).
  bool tls = url.scheme.back() == 's';
  comms::Security usual = !tls   ? comms::Security::kNone
                          : pop3 ? comms::Security::kImplicitTls
                                 : comms::Security::kStartTls;
  // A port missing from the URL (0) becomes the default for the protocol and its usual security.
  server.port = url.port ? url.port : comms::DefaultPort(protocol, usual);
  server.security = *comms::SecurityFromSettings(protocol, tls, 3, server.port);
  // FTP without a user in the URL logs in as anonymous.
  if (ftp && server.login.empty()) server.login = "anonymous";

  // This journal is local to the run and is printed to the terminal; nothing here saves it to a
  // file.
  core::Journal journal;
  TerminalProgress progress(!opt.quiet);
  PrintJournalLines(journal, opt.quiet, progress);
  StderrPrompter prompter(opt.yes);
  fs::path to = opt.to;
  comms::ReceptionSummary summary;
  try {
    if (pop3) {
      comms::MailReceptionOptions options;
      options.server = server;
      options.folder = to;
      options.only_new = opt.only_new;
      // The window needs both bounds: since starts at the beginning of its day or minute, and
      // until ends at the last second.
      if (!opt.since.empty() || !opt.until.empty()) {
        if (opt.since.empty() || opt.until.empty())
          throw CommandError("give both --since and --until");
        options.window = {ParseWhen(opt.since, false), ParseWhen(opt.until, true)};
      } else if (!opt.contest.empty()) {
        fs::path home = ProgramFolder(opt.home);
        app::ProgramSettings settings = app::ProgramSettings::Load(home);
        contest::ContestSetup setup = ChooseContestByName(home, opt.contest, settings, prompter);
        try {
          options.window = comms::ContestDateWindow(setup.dates);
        } catch (const contest::DatesError& e) {
          throw CommandError(e.what());
        }
      } else {
        throw CommandError(
            "mail needs a date window: --since and --until, or --contest and --home");
      }
      // The window is printed before any connection so that a wrong window is visible at once.
      std::cerr << "qlm: letters sent from " << comms::FormatWindowTime(options.window.from)
                << " to " << comms::FormatWindowTime(options.window.to) << " UTC\n";
      summary = comms::ReceiveMail(options, journal, progress);
      if (!summary.connected) throw CommandError(url.host + ": the mail server cannot be reached");
    } else {
      comms::FtpReception reception(server);
      std::string folder = url.path.empty() ? "/" : url.path;
      try {
        // The folder is listed first, so a connection error stops the command with the host in its
        // message before anything is saved.
        reception.ListFolder(folder);
      } catch (const comms::ConnectionError& e) {
        throw CommandError(url.host + ": " + e.what());
      }
      summary = reception.ReceiveAll(to, opt.only_new, comms::AskThrough(prompter), journal,
                                     progress, prompter);
      if (!summary.connected) throw CommandError(url.host + ": the FTP server cannot be reached");
    }
  } catch (const core::FileError& e) {
    throw CommandError(e.what());
  }
  std::cout << "Files saved: " << summary.saved.size() << ", already there: " << summary.skipped
            << ", errors: " << summary.errors << '\n';
  // Counts are printed first; any error then sets exit status 4.
  if (summary.errors > 0) throw ExitStatus{4};
}

}  // namespace

// Each verb's options sit in a shared_ptr captured by its callback. ctx is captured by reference,
// so it must outlive the parse.
void AddCommsCommands(CLI::App& app, Context& ctx) {
  auto mail_opt = std::make_shared<MailOptions>();
  CLI::App* mail = app.add_subcommand("mail", "Mail the results to the participants");
  mail->add_option("--home", mail_opt->home, "Program folder");
  mail->add_option("--contest", mail_opt->contest, "Contest (Contest_name_cbr)")->required();
  mail->add_option("--reports", mail_opt->reports, "Report folder (EMAIL lines)")->required();
  mail->add_option("--results", mail_opt->results, "Results file attached to every letter")
      ->required();
  mail->add_option("--ubn", mail_opt->ubn, "Folder of UBN files")->required();
  mail->add_option("--diplomas", mail_opt->diplomas, "Folder of diplomas");
  mail->add_option("--diploma-ext", mail_opt->diploma_ext, "Extension of the diplomas (zip)");
  mail->add_option("--server", mail_opt->server, "SMTP server HOST:PORT")->required();
  mail->add_option("--security", mail_opt->security, "tls (implicit), starttls or none")
      ->required()
      ->check(CLI::IsMember({"tls", "starttls", "none"}));
  mail->add_option("--from", mail_opt->from, "The judge's address")->required();
  mail->add_option("--login", mail_opt->login, "Login (default: the address before the @)");
  mail->add_option("--password-env", mail_opt->password_env,
                   "Environment variable holding the password");
  mail->add_option("--dry-run", mail_opt->dry_run, "Write the letters as .eml files here");
  mail->add_option("--language", mail_opt->language, "ru or en (default Send_Mail/Lang_Message)")
      ->check(CLI::IsMember({"ru", "en"}));
  mail->add_option("--charset", mail_opt->charset, "Charset of the letter text (default UTF-8)");
  mail->add_option("--text", mail_opt->text, "Letter text file (default: the template)");
  mail->add_option("--subject", mail_opt->subject, "Subject (default RESULTS CONTEST <cbr>)");
  mail->add_option("--pause", mail_opt->pause, "Seconds between letters (default SendTime)")
      ->check(CLI::Range(0, 3600));
  mail->add_option("--only", mail_opt->only, "Send only to these report names or calls");
  mail->add_option("--ca-file", mail_opt->ca_file, "Extra certificate authorities to trust");
  mail->add_flag("--quiet", mail_opt->quiet, "Do not print the journal");
  // Only ExitStatus is caught here; CommandError and other exceptions pass on to the caller.
  mail->callback([mail_opt, &ctx] {
    try {
      RunMail(*mail_opt);
    } catch (const ExitStatus& status) {
      ctx.exit_code = status.code;
    }
  });

  auto fetch_opt = std::make_shared<FetchOptions>();
  CLI::App* fetch =
      app.add_subcommand("fetch", "Fetch reports from a POP3 mailbox or an FTP server");
  fetch
      ->add_option("url", fetch_opt->url,
                   "pop3://, pop3s://, ftp:// or ftps:// [user@]host[:port][/folder]")
      ->required();
  fetch->add_option("--to", fetch_opt->to, "Folder the reports are saved into")->required();
  fetch->add_option("--since", fetch_opt->since, "Mail sent from (UTC, 2024-03-05 12:00)");
  fetch->add_option("--until", fetch_opt->until, "Mail sent until (UTC, inclusive)");
  fetch->add_option("--contest", fetch_opt->contest, "Date window of this contest");
  fetch->add_option("--home", fetch_opt->home, "Program folder");
  fetch->add_flag("--only-new", fetch_opt->only_new, "Skip files already in the folder");
  fetch->add_flag("--yes", fetch_opt->yes, "Overwrite an existing file (else resume it)");
  fetch->add_option("--password-env", fetch_opt->password_env,
                    "Environment variable holding the password");
  fetch->add_option("--ca-file", fetch_opt->ca_file, "Extra certificate authorities to trust");
  fetch->add_flag("--quiet", fetch_opt->quiet, "Do not print the journal");
  fetch->callback([fetch_opt, &ctx] {
    try {
      RunFetch(*fetch_opt);
    } catch (const ExitStatus& status) {
      ctx.exit_code = status.code;
    }
  });
}

}  // namespace quillmar::cli
