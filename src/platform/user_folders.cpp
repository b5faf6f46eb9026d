/*
 * Finds the user's documents and state folders from XDG environment variables, the user-dirs.dirs
 * file and HOME, makes private folders, and reports the working directory. DocumentsFolder tries
 * its candidates in order and takes the first that exists as a folder, while StateFolder only
 * builds a path and checks nothing on disk.
 */
#include "platform/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in user-dirs.dirs: a quoted path that may start with
// $HOME/ and is otherwise absolute.
std::string FromUserDirsFile(const std::string& home) {
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (config.empty()) return "";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    // Only lines that begin with the key count, and the first such line decides, even when its
    // value is rejected.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return "";
    value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME/", 0) == 0) {
      if (home.empty()) return "";
      // substr(5) keeps the slash: with HOME "/home/ann", "$HOME/Documents" becomes
      // "/home/ann/Documents".
      value = home + value.substr(5);
    }
    return value.starts_with("/") ? value : "";
  }
  return "";
}

}  // namespace

std::string DocumentsFolder() {
  const std::string home = Env("HOME");
  // All three candidates are computed before the first is tested, so the user-dirs file is read
  // even when the variable already names a folder.
  for (const std::string& candidate : {Env("XDG_DOCUMENTS_DIR"), FromUserDirsFile(home),
                                       home.empty() ? "" : home + "/Documents"}) {
    if (IsFolder(candidate)) return candidate;
  }
  return "";
}

std::string StateFolder() {
  const std::string state = Env("XDG_STATE_HOME");
  if (state.starts_with("/")) return state;
  const std::string home = Env("HOME");
  return home.empty() ? "" : home + "/.local/state";
}

bool CreatePrivateFolder(const std::string& path, std::string* error) {
  std::error_code code;
  const fs::path folder(path);
  if (fs::is_directory(folder, code)) return true;
  code.clear();
  // A parent that cannot be made leaves code set, so mkdir is skipped and that reason is returned;
  // a path with no parent part goes straight to mkdir.
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), code);
  // The mode is given at creation, so that the folder is never open to others.
  if (!code && mkdir(path.c_str(), 0700) != 0) {
    const int reason = errno;
    std::error_code ignored;
    // Made meanwhile by another instance: as good as made here.
    if (!(reason == EEXIST && fs::is_directory(folder, ignored))) {
      code = std::error_code(reason, std::generic_category());
    }
  }
  if (code && error != nullptr) *error = code.message();
  return !code;
}

std::string WorkingDirectory() {
  std::error_code error;
  fs::path path = fs::current_path(error);
  return error ? "" : path.string();
}
