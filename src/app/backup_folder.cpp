#include "app/backup_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "file/icf_file.h"
#include "platform/atomic_file.h"
#include "platform/user_folders.h"
#include "radio/memory_map.h"
#include "radio/model_types.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgramFolder = "ps-t58a";
constexpr const char* kBackupsFolder = "backups";
constexpr const char* kExtension = ".icf";

// The clone comment in the image, as the clone file's comment line holds it.
constexpr int32_t kCloneComment = 0x0D3B;
constexpr int32_t kCloneCommentLength = 16;

// "YYYY-MM-DD_HHMMSS": the part of a name that orders the backups.
constexpr size_t kStampLength = 17;

// More reads within one second than any radio can give.
constexpr int kMaxSequence = 1000;

std::string CloneCommentOf(const EepromImage& image) {
  std::string comment;
  for (int32_t i = 0; i < kCloneCommentLength; ++i) {
    if (!image.IsValidAddress(kCloneComment + i)) break;
    const uint8_t byte = image.GetByte(kCloneComment + i);
    comment.push_back(byte >= 32 && byte <= 126 ? static_cast<char>(byte) : ' ');
  }
  comment.erase(comment.find_last_not_of(' ') + 1);
  return comment;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether the characters at `at` are `count` digits.
bool DigitsAt(const std::string& text, size_t at, size_t count) {
  if (at + count > text.size()) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                     text.begin() + static_cast<std::ptrdiff_t>(at + count), IsDigit);
}

// The order of a backup's name: its time stamp and sequence number; nothing for a file that
// is not named as a backup (which is then never listed nor removed).
std::optional<std::pair<std::string, int>> OrderOf(const std::string& name) {
  // "2026-12-12_143005" ["-n"] "_typeMM" ["_COMMENT"] ".icf"
  if (name.size() < kStampLength + 11 || !name.ends_with(kExtension)) return std::nullopt;
  if (!DigitsAt(name, 0, 4) || name[4] != '-' || !DigitsAt(name, 5, 2) || name[7] != '-' ||
      !DigitsAt(name, 8, 2) || name[10] != '_' || !DigitsAt(name, 11, 6)) {
    return std::nullopt;
  }
  size_t at = kStampLength;
  int sequence = 1;
  if (name[at] == '-') {
    size_t end = at + 1;
    while (end < name.size() && IsDigit(name[end])) ++end;
    if (end == at + 1 || end - at > 5) return std::nullopt;
    sequence = std::stoi(name.substr(at + 1, end - at - 1));
    // Only the numbers Save gives: 2 and up, without leading zeros.
    if (sequence < 2 || name[at + 1] == '0') return std::nullopt;
    at = end;
  }
  if (name.compare(at, 5, "_type") != 0 || !DigitsAt(name, at + 5, 2)) return std::nullopt;
  at += 7;
  // The comment, when there is one, exactly as SafeName makes it: a copy a file manager named
  // "... (2).icf", or anything else the user put there, is no backup and is never removed.
  const size_t comment_end = name.size() - std::string_view(kExtension).size();
  if (at != comment_end) {
    if (name[at] != '_') return std::nullopt;
    const std::string comment = name.substr(at + 1, comment_end - at - 1);
    if (comment.empty() || BackupFolder::SafeName(comment) != comment) return std::nullopt;
  }
  return std::make_pair(name.substr(0, kStampLength), sequence);
}

}  // namespace

std::string BackupFolder::DefaultPath() {
  const std::string state = StateFolder();
  if (state.empty()) return "";
  return (fs::path(state) / kProgramFolder / kBackupsFolder).string();
}

BackupFolder::BackupFolder(std::string folder, int keep)
    : folder_(std::move(folder)), keep_(keep) {}

bool BackupFolder::IsBackupName(const std::string& name) {
  return OrderOf(name).has_value();
}

std::string BackupFolder::SafeName(const std::string& comment) {
  std::string name;
  bool gap = false;
  for (const char c : comment) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 128 && std::isalnum(u)) {
      if (gap && !name.empty()) name.push_back('-');
      name.push_back(c);
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

std::string BackupFolder::FileName(std::time_t when, int sequence, int model_type,
                                   const std::string& comment) {
  std::tm local{};
  if (const std::tm* converted = std::localtime(&when)) local = *converted;
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
  std::string name = stamp;
  if (sequence > 1) name += "-" + std::to_string(sequence);
  char type[16];
  std::snprintf(type, sizeof type, "_type%02d", std::clamp(model_type, 0, 99));
  name += type;
  const std::string safe = SafeName(comment);
  if (!safe.empty()) name += "_" + safe;
  return name + kExtension;
}

BackupResult BackupFolder::Save(const EepromImage& image, std::time_t when) const {
  BackupResult result;
  if (keep_ <= 0) return result;
  if (folder_.empty()) {
    result.error = "there is no folder for backups (HOME is not set)";
    return result;
  }
  std::string reason;
  if (!CreatePrivateFolder(folder_, &reason)) {
    result.error = "cannot make the folder " + folder_ + ": " + reason;
    return result;
  }

  const int model_type =
      image.IsValidAddress(memory_map::kModelByte) ? image.GetByte(memory_map::kModelByte) : 0;
  const std::string comment = CloneCommentOf(image);
  std::string path;
  std::error_code error;
  for (int sequence = 1; sequence <= kMaxSequence; ++sequence) {
    const std::string candidate =
        (fs::path(folder_) / FileName(when, sequence, model_type, comment)).string();
    if (!fs::exists(candidate, error)) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) {
    result.error = "too many backups for one second in " + folder_;
    return result;
  }

  // The file holds the bytes as they are: a copy, since the writer binds a mutable image.
  EepromImage copy;
  copy.CopyFrom(image);
  IcfFile file;
  file.Attach(&copy);
  file.SetMapRevision(kIcfMapRevision);
  file.SetComment(comment);
  file.SetWriterFactory([] { return NewPrivateAtomicFileWriter(); });
  if (file.Write(path, kIcfFileRanges) != IcfResult::kOk) {
    result.error = "cannot write " + path;
    return result;
  }
  result.saved = true;
  result.path = path;
  RemoveOldest();
  return result;
}

std::vector<std::string> BackupFolder::List() const {
  struct Entry {
    std::pair<std::string, int> order;
    std::string path;
  };
  std::vector<Entry> entries;
  std::error_code error;
  for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const std::string name = it->path().filename().string();
    if (std::optional<std::pair<std::string, int>> order = OrderOf(name)) {
      entries.push_back({*order, it->path().string()});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.path < b.path;
  });
  std::vector<std::string> paths;
  paths.reserve(entries.size());
  for (Entry& entry : entries) paths.push_back(std::move(entry.path));
  return paths;
}

void BackupFolder::RemoveOldest() const {
  const std::vector<std::string> backups = List();
  if (backups.size() <= static_cast<size_t>(keep_)) return;
  const size_t excess = backups.size() - static_cast<size_t>(keep_);
  std::error_code error;
  for (size_t i = 0; i < excess; ++i) fs::remove(backups[i], error);
}
