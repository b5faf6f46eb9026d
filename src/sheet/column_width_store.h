// Where the sheets keep the column widths the user set, and the settings they read.
//
// Column widths live in the per-user settings, one integer per column under a key path such
// as "Software\Vesk\PS-T58A/T312\Display\IntCh\colwidth". The settings module owns that
// store; the sheet engine reaches it only through ColumnWidthStore, so that it can be built
// and tested without it. The main window hands its sheets an adapter over the settings object
// and keeps the font sizes in SheetSettings in line with the user's choice. A sheet does not tell
// the user about a width it could not store; the workspace wraps the store in one that does
// (app/reporting_width_store.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/cell_tables.h"

class ColumnWidthStore {
 public:
  virtual ~ColumnWidthStore() = default;

  // The integer value_name under the key path, or -1 when the key or the value is missing or
  // the store cannot be read.
  virtual int ReadInteger(const std::string& key_path, const std::string& value_name) = 0;

  // Sets each (value name, value) under the key path in one write of the store, creating the
  // key when missing; a sheet stores all its widths at once, since every write of the
  // settings file replaces and syncs the whole file. False, with nothing changed, when the
  // store cannot be written.
  virtual bool WriteIntegers(const std::string& key_path,
                             const std::vector<std::pair<std::string, int>>& values) = 0;

  // Deletes the subkey (a name or a "\"-separated path below key_path) and everything below
  // it. False when it does not exist or the store cannot be written.
  virtual bool DeleteKey(const std::string& key_path, const std::string& subkey_name) = 0;

  // Where the widths are kept, for messages to the user (a file path); empty when the store
  // has no place a user could look at.
  virtual std::string Location() const { return {}; }
};

// The settings every sheet reads when it is built. Plain values, changed by the main window
// during the run (the user's font size choice) and read at the next build.
struct SheetSettings {
  int font_size_percentage = 100;      // applied to every sheet's base font on the screen
  int printer_font_size = 10;          // points, for scaling stored widths on paper
  ColumnWidthStore* widths = nullptr;  // not owned; none: widths are neither loaded nor saved
  // The label of the main-menu item a sheet mirrors its cell pop-up menu into (kEvUnmirror
  // and kEvMirror); kNoLabel: pop-up menus are not mirrored.
  int32_t popup_mirror_label = kNoLabel;
};

// The root key of the program's settings, below which the widths are kept.
inline constexpr const char* kSettingsRootKey = "Software\\Vesk\\PS-T58A/T312";
