// Feeds arbitrary clone comments, times, sequence numbers and model types to the naming of the
// automatic backups, and arbitrary foreign file names to the test of what the backup folder
// lists (and so prunes).
//
// A backup's name must stay inside the backup folder and be one the folder lists (else it
// would never be pruned): it is a single non-empty path component, holds no "/", no "..", no
// control character, does not start with a dot, and reads back in the documented form
// "YYYY-MM-DD_HHMMSS[-n]_typeMM[_COMMENT].icf" with the sequence number, the clamped model
// type and the comment's letters and digits in order. A file that is not named so is never
// taken for a backup.
//
// Input: 8 bytes of time, 2 of sequence number, 1 of model type, then the comment up to a
// NUL byte and after it a foreign file name.

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "app/backup_folder.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsAlnum(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 128 && std::isalnum(u);
}

bool Digits(std::string_view text, size_t at, size_t count) {
  if (at + count > text.size()) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                     text.begin() + static_cast<std::ptrdiff_t>(at + count),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A comment made safe: letters and digits joined by single dashes, none at either end, and
// the comment's letters and digits all there in order.
void CheckSafeName(const std::string& comment, const std::string& safe) {
  std::string letters;
  for (const char c : comment) {
    if (IsAlnum(c)) letters.push_back(c);
  }
  std::string kept;
  for (const char c : safe) {
    Check(IsAlnum(c) || c == '-');
    if (IsAlnum(c)) kept.push_back(c);
  }
  Check(kept == letters);
  Check(safe.empty() || (safe.front() != '-' && safe.back() != '-'));
  Check(safe.find("--") == std::string::npos);
}

// Whether the name is a backup's, in the documented form; what it holds when it is.
struct Parsed {
  int sequence = 1;
  int model_type = -1;
  std::string comment;
};

bool ParseName(std::string_view name, Parsed* parsed) {
  if (name.size() < 17 + 11 || !name.ends_with(".icf")) return false;
  if (!Digits(name, 0, 4) || name[4] != '-' || !Digits(name, 5, 2) || name[7] != '-' ||
      !Digits(name, 8, 2) || name[10] != '_' || !Digits(name, 11, 6)) {
    return false;
  }
  size_t at = 17;
  if (name[at] == '-') {
    size_t end = at + 1;
    while (Digits(name, end, 1)) ++end;
    if (end == at + 1 || end - at > 5 || name[at + 1] == '0') return false;
    parsed->sequence = std::atoi(std::string(name.substr(at + 1, end - at - 1)).c_str());
    if (parsed->sequence < 2) return false;
    at = end;
  }
  if (name.substr(at, 5) != "_type" || !Digits(name, at + 5, 2)) return false;
  parsed->model_type = (name[at + 5] - '0') * 10 + (name[at + 6] - '0');
  at += 7;
  const std::string_view rest = name.substr(at, name.size() - 4 - at);
  if (!rest.empty()) {
    if (rest.size() < 2 || rest[0] != '_' || rest[1] == '-' || rest.back() == '-') return false;
    parsed->comment = std::string(rest.substr(1));
    if (parsed->comment.find("--") != std::string::npos) return false;
    for (const char c : parsed->comment) {
      if (!IsAlnum(c) && c != '-') return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Names are made in local time; a fixed zone keeps the runs repeatable (and fast: the zone
  // is not looked up again for every name).
  static const bool zoned = [] { return setenv("TZ", "UTC0", 1) == 0; }();
  (void)zoned;
  if (size < 11) return 0;
  int64_t seconds = 0;
  std::memcpy(&seconds, data, sizeof seconds);
  // Any time a clock can give, up to the last second of year 9999 (four-digit years).
  const std::time_t when = static_cast<std::time_t>(static_cast<uint64_t>(seconds) %
                                                    static_cast<uint64_t>(253402300800LL));
  const int sequence = 1 + (data[8] | (data[9] << 8)) % 1000;
  const int model_type = static_cast<int8_t>(data[10]) * 2;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 11, size - 11);
  const size_t split = rest.find('\0');
  const std::string comment(rest.substr(0, split));
  const std::string foreign(split == std::string_view::npos ? "" : rest.substr(split + 1));

  const std::string safe = BackupFolder::SafeName(comment);
  CheckSafeName(comment, safe);

  const std::string name = BackupFolder::FileName(when, sequence, model_type, comment);
  Check(!name.empty() && name[0] != '.');
  Check(name.find('/') == std::string::npos && name.find("..") == std::string::npos);
  for (const char c : name) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  Parsed parsed;
  Check(ParseName(name, &parsed));
  Check(parsed.sequence == sequence);
  Check(parsed.model_type == std::clamp(model_type, 0, 99));
  Check(parsed.comment == safe);

  // The folder lists (and prunes) what it names, and of other files only those in that form.
  Check(BackupFolder::IsBackupName(name));
  Parsed any;
  Check(!BackupFolder::IsBackupName(foreign) || ParseName(foreign, &any));
  return 0;
}
