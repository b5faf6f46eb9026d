// A settings store kept in one JSON file that a user can read and edit.
//
// The file holds one object whose members are the keys of the tree, named by their full path
// ("Software\\Vesk\\PS-T58A/T312\\Global" in JSON notation: "\" separates the parts, "/" belongs
// to the name). Each key is an object of values: a JSON integer within 32 bits is an integer
// value, a JSON string is a string value, anything else is kept as an "other" value. Every key
// above a listed key exists even when it is not listed itself. For example:
//
//   {
//     "Software\\Vesk\\PS-T58A/T312\\Global": { "BBT": 753951, "ComPort": 1 }
//   }
//
// Where the files live:
//   per user      $XDG_CONFIG_HOME/Vesk/PS-T58A-T312/settings.json (default ~/.config/...)
//   machine-wide  /etc/xdg/Vesk/PS-T58A-T312/settings.json, same format, read only
//
// Writing is atomic: the new content goes to a temporary file beside the target (mode 0600),
// is flushed to the disk and renamed over the target, so the file always holds either the old
// or the new tree; a temporary file left by a killed process goes at the next write. A
// read-only settings file is not replaced. Missing folders are created with mode 0700. A file that
// exists but is not a well-formed tree reads as empty; the next write keeps it as
// "settings.json.bad" before replacing it, so that nothing the user wrote by hand disappears.
// Something that cannot be read at all (not a regular file, a read error) also reads as empty, and
// is never replaced. A store object is used from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

struct stat;

class JsonSettingsFile : public SettingsStore {
 public:
  enum class Access { kReadOnly, kReadWrite };

  // A store in the file at `path` (which need not exist yet). An empty path is a store that
  // never exists and cannot be written.
  JsonSettingsFile(std::string path, Access access);

  bool Load(SettingsTree* tree) const override;
  bool Update(const std::function<bool(SettingsTree&)>& change) override;
  std::string Location() const override { return path_; }

  const std::string& path() const { return path_; }

  // The file format on its own. Parse fills *tree and returns true only for a well-formed
  // file: one JSON object of JSON objects, nested at most kMaxDepth deep, in at most
  // kMaxFileSize bytes; on false *tree is empty. Print writes the tree in that format, one
  // value per line; a text that is not valid UTF-8 is written with U+FFFD in place of the
  // faulty bytes.
  static bool Parse(std::string_view text, SettingsTree* tree);
  static std::string Print(const SettingsTree& tree);

  static constexpr size_t kMaxFileSize = 4 * 1024 * 1024;
  static constexpr int kMaxDepth = 32;

 private:
  enum class ReadResult { kRead, kMissing, kMalformed, kUnreadable };
  ReadResult Read(SettingsTree* tree) const;
  // Replaces the file's content by `text` (temporary file, flush, rename); with
  // keep_old_aside the old file is first renamed to "<path>.bad". False when any step fails;
  // the temporary file is then removed.
  bool WriteAtomically(const std::string& text, bool keep_old_aside) const;

  // What identifies one version of the file: device, inode, size, modification and change
  // times. Every write replaces the file (a new inode) and any edit moves the change time.
  struct FileStamp {
    int64_t values[7] = {};
    bool operator==(const FileStamp&) const = default;
  };

  static FileStamp StampOf(const struct stat& info);

  std::string path_;
  Access access_;
  // The tree of the version read last: readers of single values (column widths, one per
  // column) would otherwise parse the whole file for each value. Used from one thread only.
  mutable bool cached_ = false;
  mutable FileStamp cached_stamp_;
  mutable SettingsTree cached_tree_;
};

// The folder, below a configuration root, that holds this program's settings file.
inline constexpr std::string_view kSettingsFolder = "Vesk/PS-T58A-T312";
inline constexpr std::string_view kSettingsFileName = "settings.json";

// The per-user settings file: $XDG_CONFIG_HOME when it is set to an absolute path, otherwise
// $HOME/.config (or the home folder of the user's account entry), followed by the settings
// folder and file name. Empty when no home folder can be found.
std::string UserSettingsFilePath();

// The machine-wide settings file below the given configuration root.
std::string MachineSettingsFilePath(const std::string& root = "/etc/xdg");

// The program's own settings files at their usual paths: the per-user one (read and written)
// and the machine-wide one (read only), as the programs' main build them.
class SettingsFiles {
 public:
  SettingsFiles()
      : user_(UserSettingsFilePath(), JsonSettingsFile::Access::kReadWrite),
        machine_(MachineSettingsFilePath(), JsonSettingsFile::Access::kReadOnly) {}

  // Valid while this object lives.
  SettingsStores Stores() { return {user_, machine_}; }

 private:
  JsonSettingsFile user_;
  JsonSettingsFile machine_;
};
