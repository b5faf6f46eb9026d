// What a write would change in the radio: the document compared with the newest image read
// from a radio of its model type. Every read is saved in the backups folder, so the newest
// backup of the type is the last read, of this run or an earlier one.
#pragma once

#include <string>

#include "app/value_comparison.h"

class Workspace;

struct WritePreview {
  bool has_read = false;    // a read of the document's model type was found
  std::string read_when;    // its time as its backup's name gives it: "2026-12-13 14:30"
  std::string backup_path;  // the backup it was compared with
  ImageComparison comparison;

  // "compared with the read of 2026-12-13 14:30: 7 values change"; without a read: "no
  // earlier read of this model type to compare with".
  std::string Summary() const;
};

// Looks for the newest backup of the document's model type in the workspace's backups folder
// (a backup that cannot be read is passed over) and compares the document with it.
WritePreview PreviewWrite(Workspace& workspace);
