// BackupFolder: the automatic backups of what clone reads brought from the radio.
//
// Every successful read also goes, exactly as the radio sent it (before the factory values are
// merged in), into a clone file of its own in the backup folder, so that a user who later
// writes a wrong file into the radio still has the radio's previous memory. The files are named
// by date, time, model type and clone comment ("2026-12-12_143005_type07_MY-BOAT.icf"; a second
// read within the same second gets "-2", "-3"... after the time), written atomically and
// readable by their owner only (mode 0600, the folder 0700): a radio's memory holds the boat's
// MMSI and waypoints. Only the newest backups are kept; the oldest are removed, and only once
// the new one is safely written, and only files named as backups are ever touched.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "radio/eeprom_image.h"

// What saving a backup did.
struct BackupResult {
  bool saved = false;
  std::string path;   // the file written (when saved)
  std::string error;  // why it could not be written (when not saved), for the user
};

class BackupFolder {
 public:
  // The folder of the program's backups: "ps-t58a/backups" in the user's state folder
  // ($XDG_STATE_HOME, else ~/.local/state). Empty when there is no state folder (no home).
  static std::string DefaultPath();

  // Backups in `folder` (created when missing), of which the newest `keep` are kept; keep 0
  // or less: Save writes nothing.
  BackupFolder(std::string folder, int keep);

  const std::string& folder() const { return folder_; }

  // Saves the clone area of the image as a clone file named for `when` (local time), the
  // model type in the image's model byte and its clone comment, then removes the oldest
  // backups beyond the number kept. A backup that cannot be written leaves every older one in
  // place and says why in the result; nothing is shown to the user here.
  BackupResult Save(const EepromImage& image, std::time_t when) const;

  // The paths of the backups in the folder, oldest first (by the time in their names, then by
  // their sequence number). Other files are not listed.
  std::vector<std::string> List() const;

  // The file name of a backup: "YYYY-MM-DD_HHMMSS[-n]_typeMM[_COMMENT].icf", n the sequence
  // number when above 1, the comment made safe for a file name (SafeName).
  static std::string FileName(std::time_t when, int sequence, int model_type,
                              const std::string& comment);

  // Whether a file name is one FileName gives (sequence numbers from 2 without leading zeros,
  // a comment as SafeName makes it); List, and so the removal of the oldest, take only such
  // files.
  static bool IsBackupName(const std::string& name);

  // A clone comment as part of a file name: letters and digits kept, every run of other
  // characters (blanks, dots, slashes, control characters...) one "-", none at either end.
  static std::string SafeName(const std::string& comment);

 private:
  void RemoveOldest() const;

  std::string folder_;
  int keep_;
};
