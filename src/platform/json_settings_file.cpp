/*
 * Keeps a settings tree in one JSON file. Read opens the file without blocking, accepts only a
 * regular file, and reuses the tree it cached when the file's stamp has not changed; otherwise it
 * reads at most kMaxFileSize bytes and hands them to Parse. Update reads the current tree, applies
 * the caller's change and writes the printed result atomically, first moving a malformed file
 * aside. Values convert through ValueFromJson and ValueToJson: strings and integers within 32 bits
 * map directly, and anything else travels as compact JSON text.
 */
#include "platform/json_settings_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/atomic_file.h"

namespace {

using Json = nlohmann::ordered_json;

// True when no array or object in the text is nested deeper than max_depth. The JSON library
// parses without recursion but prints and compares recursively, so a deeply nested value from
// a hostile file must be refused before it gets that far.
bool NestingWithin(std::string_view text, int max_depth) {
  // Only brackets outside strings count, and escape tracking keeps a \" from ending a string
  // early. For example, "[[1]]" with max_depth 1 fails at the second "[". Whether the text is well
  // formed is left to the parser.
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

SettingsValue ValueFromJson(const Json& json) {
  // Non-negative integers are reported as unsigned, so they are tested first. A value such as
  // 3000000000 exceeds the int32 maximum and falls through to Other.
  if (json.is_number_unsigned()) {
    uint64_t value = json.get<uint64_t>();
    if (value <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      return SettingsValue::Integer(static_cast<int32_t>(value));
    }
  } else if (json.is_number_integer()) {
    int64_t value = json.get<int64_t>();
    if (value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max()) {
      return SettingsValue::Integer(static_cast<int32_t>(value));
    }
  } else if (json.is_string()) {
    return SettingsValue::String(json.get<std::string>());
  }
  // Floats, booleans, null, arrays and out-of-range integers are kept as compact JSON text, with
  // invalid UTF-8 replaced.
  return SettingsValue::Other(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json ValueToJson(const SettingsValue& value) {
  switch (value.kind()) {
    case SettingsValue::Kind::kInteger:
      return Json(value.integer());
    case SettingsValue::Kind::kString:
      return Json(value.text());
    case SettingsValue::Kind::kOther:
      break;
  }
  // An Other value is parsed back without exceptions; text that does not parse is written as JSON
  // null.
  Json parsed = Json::parse(value.text(), nullptr, false);
  return parsed.is_discarded() ? Json() : parsed;
}

// Creates the folder and those above it that are missing, each with mode 0700.
bool MakeFolders(const std::string& folder) {
  // Each prefix that ends just before a "/" is created, then the whole path. Starting at 1 skips
  // the empty prefix of an absolute path: "/a/b" creates "/a", then "/a/b".
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i != folder.size() && folder[i] != '/') continue;
    std::string part = folder.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  // EEXIST is also returned for an existing plain file, so the final check confirms that the path
  // really is a folder.
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  // "settings.json" gives ".", "/x" gives "/", and "/a/b/c" gives "/a/b".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // If the account entry does not fit the fixed buffer, getpwuid_r fails with ERANGE and no home
  // folder is returned.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

JsonSettingsFile::FileStamp JsonSettingsFile::StampOf(const struct stat& info) {
  return FileStamp{{static_cast<int64_t>(info.st_dev), static_cast<int64_t>(info.st_ino),
                    static_cast<int64_t>(info.st_size), int64_t{info.st_mtim.tv_sec},
                    int64_t{info.st_mtim.tv_nsec}, int64_t{info.st_ctim.tv_sec},
                    int64_t{info.st_ctim.tv_nsec}}};
}

JsonSettingsFile::JsonSettingsFile(std::string path, Access access)
    : path_(std::move(path)), access_(access) {}

bool JsonSettingsFile::Parse(std::string_view text, SettingsTree* tree) {
  *tree = SettingsTree();
  // Size and depth are checked before any parsing, so an oversized or deeply nested file is
  // refused cheaply.
  if (text.size() > kMaxFileSize || !NestingWithin(text, kMaxDepth)) return false;
  try {
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return false;
    SettingsTree result;
    for (const auto& [path, key] : json.items()) {
      // A single member that is not an object, or whose path has no canonical form, rejects the
      // whole file.
      if (!key.is_object() || SettingsTree::CanonicalPath(path).empty()) return false;
      SettingsTree::Values values;
      for (const auto& [name, value] : key.items()) values.emplace_back(name, ValueFromJson(value));
      result.SetValues(path, std::move(values));
    }
    *tree = std::move(result);
    return true;
  } catch (const std::exception&) {
    *tree = SettingsTree();
    return false;
  }
}

std::string JsonSettingsFile::Print(const SettingsTree& tree) {
  Json json = Json::object();
  for (const auto& [path, values] : tree.keys()) {
    Json key = Json::object();
    for (const auto& [name, value] : values) key[name] = ValueToJson(value);
    json[path] = std::move(key);
  }
  // The ordered JSON type keeps the keys in the order of tree.keys(). The text is indented by two
  // spaces and ends with a newline.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

JsonSettingsFile::ReadResult JsonSettingsFile::Read(SettingsTree* tree) const {
  *tree = SettingsTree();
  if (path_.empty()) return ReadResult::kMissing;
  // Non-blocking, so that a pipe put in the file's place cannot hang the program.
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // Only a missing file or a missing folder on the way counts as missing. Other failures, such
    // as a refused permission, make the file unreadable, and Update then leaves it alone.
    return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::kMissing : ReadResult::kUnreadable;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    cached_ = false;
    return ReadResult::kUnreadable;
  }
  FileStamp stamp = StampOf(info);
  // The stamp comes from fstat on the open descriptor, so the comparison concerns the very file
  // that would be read.
  if (cached_ && stamp == cached_stamp_) {
    close(fd);
    *tree = cached_tree_;
    return ReadResult::kRead;
  }

  std::string text;
  ReadResult result = ReadResult::kRead;
  char buffer[65536];
  while (result == ReadResult::kRead) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = ReadResult::kUnreadable;
    } else if (n == 0) {
      break;
    } else if (text.size() + static_cast<size_t>(n) > kMaxFileSize) {
      result = ReadResult::kMalformed;
    } else {
      text.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  if (result == ReadResult::kRead && !Parse(text, tree)) result = ReadResult::kMalformed;
  // Only a successful read is cached. After a malformed read the cache is cleared, so the next
  // call reads the file again.
  cached_ = result == ReadResult::kRead;
  cached_stamp_ = stamp;
  cached_tree_ = cached_ ? *tree : SettingsTree();
  return result;
}

bool JsonSettingsFile::Load(SettingsTree* tree) const {
  return Read(tree) == ReadResult::kRead;
}

bool JsonSettingsFile::Update(const std::function<bool(SettingsTree&)>& change) {
  if (access_ != Access::kReadWrite || path_.empty()) return false;
  try {
    SettingsTree tree;
    ReadResult current = Read(&tree);
    // A missing file continues with an empty tree, and a malformed one continues with an empty
    // tree that replaces it.
    if (current == ReadResult::kUnreadable) return false;
    if (!change(tree)) return false;
    // A malformed file is renamed to ".bad" as part of the write, so hand-edited content survives.
    return WriteAtomically(Print(tree), current == ReadResult::kMalformed);
  } catch (...) {
    return false;
  }
}

bool JsonSettingsFile::WriteAtomically(const std::string& text, bool keep_old_aside) const {
  if (!MakeFolders(FolderOf(path_))) return false;
  // The writer names its temporary file after this process, so a save cut short by a kill
  // leaves nothing that the next save does not remove.
  std::unique_ptr<AtomicFileWriter> writer = NewPrivateAtomicFileWriter();
  // The new text is fully written to the temporary file before the old file is touched, so a
  // failure here leaves the target as it was.
  if (!writer->Open(path_) || !writer->Write(text)) return false;
  // A file we could not understand may be the user's own work: keep it.
  if (keep_old_aside && rename(path_.c_str(), (path_ + ".bad").c_str()) != 0) return false;
  return writer->Commit();
}

std::string UserSettingsFilePath() {
  std::string root;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative value of the variable is ignored, as the data-dirs lookup does, and the home folder
  // is used instead.
  if (config != nullptr && config[0] == '/') {
    root = config;
  } else {
    std::string home = HomeFolder();
    if (home.empty()) return {};
    root = home + "/.config";
  }
  return root + "/" + std::string(kSettingsFolder) + "/" + std::string(kSettingsFileName);
}

std::string MachineSettingsFilePath(const std::string& root) {
  return root + "/" + std::string(kSettingsFolder) + "/" + std::string(kSettingsFileName);
}
