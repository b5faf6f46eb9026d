/*
 * Builds a write preview by walking the backups folder's list from its last entry back to its
 * first and stopping at the first backup that both carries the document's model type in its name
 * and reads as an image. The image is read with program-revision checking, so a failed read drops
 * to the next older entry. The backup's path, the time spelled by its name and the comparison with
 * the document go into the preview. An empty folder path, or no matching readable backup, leaves
 * has_read false.
 */
#include "app/write_preview.h"

#include "app/backup_folder.h"
#include "app/workspace.h"
#include "file/icf_file.h"
#include "radio/eeprom_image.h"
#include "radio/memory_map.h"

namespace {

// The model type in a backup's name ("..._type07...") ; -1 when it has none.
int ModelTypeInName(const std::string& name) {
  const size_t at = name.find("_type");
  // The two digits sit at at + 5 and at + 6, so the name must reach at + 7: in "x_type07" at is 1
  // and the size 8 is just enough.
  if (at == std::string::npos || at + 7 > name.size()) return -1;
  const char tens = name[at + 5];
  const char ones = name[at + 6];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
  return (tens - '0') * 10 + (ones - '0');
}

// "2026-12-13 14:30" from "2026-12-13_143012...".
std::string TimeInName(const std::string& name) {
  // A name too short to hold the date and time is returned whole rather than cut.
  if (name.size() < 17) return name;
  return name.substr(0, 10) + " " + name.substr(11, 2) + ":" + name.substr(13, 2);
}

bool ReadBackup(const std::string& path, EepromImage* image) {
  image->SetSize(kImageSize);
  IcfFile file;
  file.Attach(image);
  file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  return file.Read(path, kIcfFileRanges) == IcfResult::kOk;
}

}  // namespace

std::string WritePreview::Summary() const {
  if (!has_read) return "no earlier read of this model type to compare with";
  const size_t values = comparison.values.size();
  return "compared with the read of " + read_when + ": " + std::to_string(values) +
         (values == 1 ? " value changes" : " values change");
}

WritePreview PreviewWrite(Workspace& workspace) {
  WritePreview preview;
  const std::string folder = workspace.BackupFolderPath();
  if (folder.empty()) return preview;
  const std::vector<std::string> backups = BackupFolder(folder, 0).List();
  // Reverse order makes the end of the listing the first candidate; the first usable one ends the
  // search.
  for (auto it = backups.rbegin(); it != backups.rend(); ++it) {
    // Without a '/' find_last_of gives npos, and npos + 1 wraps to 0, so the whole entry is taken
    // as the name.
    const std::string name = it->substr(it->find_last_of('/') + 1);
    if (ModelTypeInName(name) != workspace.ModelType()) continue;
    EepromImage image;
    // A damaged backup is passed over: an older read still says what the radio held.
    if (!ReadBackup(*it, &image)) continue;
    preview.has_read = true;
    preview.read_when = TimeInName(name);
    preview.backup_path = *it;
    preview.comparison = CompareDocumentWith(workspace, image);
    break;
  }
  return preview;
}
