/*
 * Looks up the call-book name of each call and prints one line per call, from either of two
 * sources. The local path opens the table in the program folder and fails as a whole when it is
 * missing or cannot be opened. The online path takes the address and login from the program
 * settings and the password only from the environment variable that the options name.
 */
#include <cstdlib>
#include <iostream>

#include "app/settings.h"
#include "cli/callbook_cli.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "comms/callbook_local.h"
#include "comms/callbook_online.h"

namespace quillmar::cli {

int PrintBookNames(const std::filesystem::path& home, const std::vector<std::string>& calls,
                   const BookOptions& options) {
  if (!options.online) {
    comms::LocalCallBook book = comms::LocalCallBook::OpenInFolder(home);
    if (book.State() == comms::LocalBookState::kMissing) {
      throw CommandError(book.File().string() + ": no local call book");
    }
    if (!book.IsOpen()) throw CommandError(book.Error());
    for (const auto& call : calls) {
      auto name = book.FindName(call);
      std::cout << call << ": " << (name ? *name : "not in the call book") << '\n';
    }
    return 0;
  }

  const app::ProgramSettings settings = app::ProgramSettings::Load(home);
  comms::OnlineAccount account;
  account.address = settings.callbook_address;
  account.login = settings.callbook_login;
  // An unset variable leaves the password empty.
  if (const char* pass = std::getenv(options.password_env.c_str())) account.password = pass;
  StderrPrompter prompter;
  comms::OnlineCallBook book(account, &prompter);
  if (!book.HasAccount()) {
    throw CommandError(std::string(comms::kNoAccessText) + " (Online_CallBook/Login in " +
                       app::kSettingsFileName + ", the password in $" + options.password_env + ")");
  }
  int status = 0;
  for (const auto& call : calls) {
    comms::BookAnswer answer = book.Name(call);
    switch (answer.status) {
      case comms::BookStatus::kFound:
        std::cout << call << ": " << answer.name << '\n';
        break;
      case comms::BookStatus::kNotFound:
        std::cout << call << ": not in the call book\n";
        break;
      // Lost access stops the whole run. An error on a single call is reported on stderr and the
      // loop goes on, so the other calls are still printed and the exit status becomes 3.
      case comms::BookStatus::kNoAccess:
        throw CommandError(answer.error);
      case comms::BookStatus::kError:
        std::cerr << "qlm: " << call << ": " << answer.error << '\n';
        status = 3;
        break;
    }
  }
  return status;
}

}  // namespace quillmar::cli
