/*
 * Gives the running user's full name from the account database: UserFullName looks up the
 * process's user id with the reentrant lookup and hands the entry's comment and login fields to
 * FullNameFromAccount, which does all the parsing.
 */
#include "platform/user_account.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <vector>

std::string FullNameFromAccount(const std::string& comment, const std::string& login) {
  std::string name = comment.substr(0, comment.find(','));
  std::string capitalised = login;
  if (!capitalised.empty()) {
    capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised[0])));
  }
  // Each search resumes after the inserted text, so a login that holds "&" is not replaced again:
  // "& Smith" with login "ann" becomes "Ann Smith".
  for (size_t at = name.find('&'); at != std::string::npos;
       at = name.find('&', at + capitalised.size())) {
    name.replace(at, 1, capitalised);
  }
  const size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return login;
  const size_t last = name.find_last_not_of(" \t");
  return name.substr(first, last - first + 1);
}

std::string UserFullName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  std::vector<char> buffer(static_cast<size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return "";
  }
  return FullNameFromAccount(entry.pw_gecos != nullptr ? entry.pw_gecos : "",
                             entry.pw_name != nullptr ? entry.pw_name : "");
}
