#include "sim/sim_image.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/overlays.h"
#include "base/text_store.h"
#include "file/icf_file.h"
#include "platform/data_folder.h"
#include "platform/stderr_ui.h"
#include "radio/image_fields.h"

namespace {

// The few overlay texts the clone file code shows when a file cannot be read or written, so
// that the simulator does not depend on the program's overlay files.
void FillSimTexts(TextStore& texts) {
  texts.SetLines({
      "#GI_Sys_AppTitle",
      "ps-t58a-sim",
      "#GI_Mess_FileErr_Headline",
      "The clone file cannot be used.",
      "#GI_Mess_FileErr_FileOpen",
      "The file cannot be opened.",
      "#GI_Mess_FileErr_FileAccess",
      "The file cannot be written.",
      "#GI_Mess_FileErr_Model",
      "The file is for another radio.",
      "#GI_Mess_FileErr_Extra",
      "The file is for another variant of the radio.",
      "#GI_Mess_FileErr_MapRev",
      "The file has an unknown map revision.",
      "#GI_Mess_FileErr_Format",
      "The file is not a clone file.",
      "#GI_Mess_FileErr_Coverage",
      "The file does not hold the whole memory.",
      "#GI_Mess_FileErr_Data",
      "The file holds addresses outside the memory.",
      "#GI_Mess_FileErr_Newer",
      "The file was made by a newer program.",
      "#End_Of_Ovl",
  });
}

// Shows the message of a clone-file result on stderr; true for 0.
bool Reported(IcfResult code) {
  if (code == IcfResult::kOk) return true;
  TextStore texts;
  FillSimTexts(texts);
  StderrUi ui;
  ui.ShowMessage(AppTitle(texts), IcfFile::ResultMessage(texts, code), MsgIcon::Warning,
                 MsgButtons::Ok);
  return false;
}

}  // namespace

bool LoadSimImage(const std::string& path, EepromImage* image) {
  image->SetSize(kImageSize);
  IcfFile file;
  file.Attach(image);
  file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  return Reported(file.Read(path, kIcfFileRanges));
}

bool LoadInitialSimImage(const std::string& data_dir, int model_type, EepromImage* image,
                         std::string* path, std::string* error) {
  // The program's overlay is only asked for the file name, never installed: the simulator
  // shows its own few texts.
  TextStore overlay;
  overlay.SetFile(data_dir + "PST58A_T312.OVL");
  std::string name;
  if (!overlay.TryGetLine("GI_App_InitialFile", model_type, &name) || name.empty() ||
      name.starts_with("#") || name.find('/') != std::string::npos) {
    *error = "the overlay in '" + data_dir + "' names no initial clone file for model type " +
             std::to_string(model_type);
    return false;
  }
  *path = data_dir + name;
  if (!LoadSimImage(*path, image)) {
    *error = "the initial clone file '" + *path + "' cannot be used";
    return false;
  }
  return true;
}

DataFolderSearch SimDataFolder() {
  return FindProgramDataFolder(kSimOverlayFile);
}

void BlankSimImage(int model_type, EepromImage* image) {
  image->SetSize(kImageSize);
  image->SetByte(memory_map::kModelByte, static_cast<uint8_t>(model_type));
  image->SetByte(memory_map::kAcceptByte, memory_map::kImageAccepted);
}

bool SaveSimImage(const std::string& path, const EepromImage& image) {
  EepromImage copy;
  copy.CopyFrom(image);
  IcfFile file;
  file.Attach(&copy);
  // The file's comment is the clone comment, as the program saves it.
  file.SetComment(ImageCloneComment(image));
  file.SetMapRevision(kIcfMapRevision);
  return Reported(file.Write(path, kIcfFileRanges));
}
