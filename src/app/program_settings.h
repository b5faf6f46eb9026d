// The program's settings and its single-instance guard.
//
// ProgramSettings is the first process-wide object the program creates and the last it destroys.
// Construction claims the single-instance guard; only the first instance then reads the
// per-user settings (and the installer's user and company name) and, at destruction, writes
// the settings back. In between the settings are plain members that the rest of the program
// reads and assigns directly. Nothing is written during the run, except what other parts
// write through the static utilities at the end of this file (column widths).
//
// Per-user layout, below the per-user key given at construction (normally
// "Software\Vesk\PS-T58A/T312"):
//   Global            BBT (int, the marker 753951), ComPort (int), ComSpeedHigh (int),
//                     Current Directory (string)
//   Recent File List  Recent0 .. Recent9 (strings)
//   View Option       FontSize Percentage, Toolbar Visible (0/1), FontSize Printer (ints)
//   Window Position   Left, Top, Width, Height, SplitterV (ints)
//   Setup             ModelType (int), ChListType (int 0/1), MakerKey (string)
//   PortMap           one string value per mapped serial port: name "1" .. "256", value the
//                     device path (e.g. "3" -> "/dev/serial/by-id/usb-...")
//   Safety            BackupsKept (int, 0 .. 100000; 0: no automatic backups),
//                     VerifyAfterWrite (int 0/1)
// Machine-wide, directly in the machine-wide key: UserName, CompanyName (strings, read only).
//
// Reading: the values of the first five sections are one block: a missing section, a missing
// integer or a value of the wrong type anywhere in it discards everything read so far and the
// defaults apply (a missing string reads as empty). Clamps apply as values are read. MakerKey
// and PortMap are read after that block and on their own, and so are the Safety values: a
// missing or mistyped MakerKey or Safety value keeps its default, port map entries that are not a
// port number with a device path are skipped. A stored marker other than 753951 discards every
// setting read, also the user and company name. No failure is ever reported.
//
// Writing (at destruction, first instance only): every section is written, all at once; ten
// recent values always, empty ones beyond the list; the port map is replaced as a whole.
// Other keys and values in the store (column widths, anything unknown) stay. A store that
// cannot be written stays as it was, and the user is told once (see the destructor).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/recent_files.h"
#include "platform/screen_query.h"
#include "platform/settings_store.h"
#include "platform/ui_service.h"

class InstanceGuard;
class SettingsTree;

// What the settings are read from, and what they are told through: the settings stores, the
// user-interface service (a save that fails at the end is told there) and the screen (a
// first start is placed on its work area). References only: all must outlive the settings.
struct SettingsContext {
  SettingsStores stores;
  UiService& ui;
  const ScreenQuery& screen;
};

class ProgramSettings {
 public:
  static constexpr int kSettingsMarker = 753951;
  static constexpr int kRecentCapacity = 10;
  static constexpr int kMaxComPort = 256;
  static constexpr const char* kDefaultMakerKey = "tamwick";
  static constexpr int kDefaultBackupsKept = 100;
  static constexpr int kMaxBackupsKept = 100000;

  // Claims the single-instance guard named `mutex_name` (see platform/instance_guard.h). In
  // the first instance, reads the settings from the context's per-user store below
  // `user_key` and the user and company name from the machine-wide store's `machine_key`
  // (platform/settings_store.h); the default window bounds come from the context's screen.
  // The context must outlive the settings. A later instance reads nothing and keeps every setting
  // at its zero value. When the guard cannot be set up at all (no usable lock folder), this
  // process counts as the first instance: refusing to start would leave the user with a
  // program that silently never opens.
  ProgramSettings(std::string mutex_name, std::string user_key, std::string machine_key,
                  const SettingsContext& context);

  // For tools that run beside the desktop program (the command-line tool): reads the
  // settings exactly as the first instance does, but claims no single-instance guard and
  // never writes the settings back, whatever the run changes in them.
  struct ReadOnly {};
  ProgramSettings(ReadOnly, std::string user_key, std::string machine_key,
                  const SettingsContext& context);

  // In the first instance, writes the settings when the marker is still 753951 (never for a
  // read-only object); when they cannot be written, the store keeps its old content and the
  // user is told once, through the context's user-interface service. Then releases the guard.
  ~ProgramSettings();

  ProgramSettings(const ProgramSettings&) = delete;
  ProgramSettings& operator=(const ProgramSettings&) = delete;

  bool IsFirstInstance() const { return first_instance_; }
  // The per-user store the settings are kept in (column widths are kept there too).
  SettingsStore& UserStore() const { return context_.stores.user; }

  const std::string& mutex_name() const { return mutex_name_; }
  const std::string& user_key() const { return user_key_; }
  const std::string& machine_key() const { return machine_key_; }

  // The name the About box shows as registered: the installer's user name, else the full
  // name of the user's account (platform/user_account.h), else "".
  std::string RegisteredName() const;

  // Sets every setting to its default: the marker, toolbar shown, the list view of all
  // channels, no current directory, an empty recent list, font size 100 %, printer font 10,
  // port 1 at normal speed, the default window bounds for the current screen, splitter 200,
  // model type 7, no user and company name, no port mappings, the default maker key, 100
  // backups kept, no read-back after a write.
  void ApplyDefaults();

  // The settings, in the order of the store's layout.
  RecentFiles recent{kRecentCapacity};
  int marker = 0;                // BBT
  int font_size_percentage = 0;  // 25 .. 1000
  bool toolbar_visible = false;
  int printer_font_size = 0;  // 8 .. 12
  int com_port = 0;           // 1 .. 256
  int com_speed_high = 0;     // 0 or 1
  std::string current_directory;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // The width of the tree panel a first start gives; the window widens it to its captions.
  static constexpr int kDefaultTreeWidth = 200;
  int splitter_v = 0;  // not checked here; the main window raises values below 8
  int model_type = 0;  // not checked here; the controller replaces values outside 0 .. 14
  bool ch_list_type =
      true;               // show only the usable channels (View > Show all channel positions off)
  std::string user_name;  // machine-wide, never written
  std::string company_name;             // machine-wide, never written
  std::map<int, std::string> port_map;  // port number 1 .. 256 -> device path
  std::string maker_key;                // the word that opens maker mode
  int backups_kept = 0;                 // automatic backups of reads kept; 0: none made
  bool verify_after_write = false;      // a clone write reads back and compares

  // Key and value utilities over a store (UserStore() for the program's own). Key paths
  // are "\"-separated, as in "Software\Vesk\PS-T58A/T312\Display\Channels\colwidth". Each call
  // reads the store afresh; writing and deleting store the result at once.
  //
  // The integer value, or -1 when the key or the value does not exist, the value is not an
  // integer or the store cannot be read.
  static int ReadInteger(SettingsStore& root, const std::string& key_path,
                         const std::string& value_name);
  // Sets the integer value, creating the key when missing. False when the store cannot be
  // written; it is then unchanged.
  static bool WriteInteger(SettingsStore& root, const std::string& key_path, int value,
                           const std::string& value_name);
  // Deletes the subkey (a name or a "\"-separated path below key_path) with everything below
  // it. False, and nothing changes, when key_path or the subkey does not exist, the subkey
  // name is empty or the store cannot be written.
  static bool DeleteKey(SettingsStore& root, const std::string& key_path,
                        const std::string& subkey_name);

 private:
  void ReadSettings();
  bool ReadUserBlock(const SettingsTree& tree);
  void ReadUserExtras(const SettingsTree& tree);
  void ReadMachineValues();
  void WriteSettings(SettingsTree& tree) const;
  std::string Section(const char* name) const;

  SettingsContext context_;
  std::string mutex_name_;
  std::string user_key_;
  std::string machine_key_;
  bool first_instance_ = false;
  bool read_only_ = false;
  std::unique_ptr<InstanceGuard> guard_;
};
