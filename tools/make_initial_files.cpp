// Writes the initial clone file of every model type from the readable source.
//
//   make_initial_files SOURCE_FOLDER OUTPUT_FOLDER
//
// SOURCE_FOLDER holds the text files of data/initial/; OUTPUT_FOLDER receives
// PST58A_T312_00.icf ... PST58A_T312_14.icf (the names the main overlay's
// GI_App_InitialFile gives). Run it after changing the source and check the files in; the
// content tests compare the checked-in files with what the source gives.
#include <cstdio>
#include <string>

#include "file/icf_file.h"
#include "initial_image.h"
#include "radio/image_fields.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SOURCE_FOLDER OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  InitialImageSource source;
  std::string error;
  if (!source.Load(argv[1], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  for (int model = 0; model < kModelTypeCount; ++model) {
    EepromImage image;
    source.Build(model, &image);
    IcfFile file;
    file.Attach(&image);
    file.SetModelCodeHigh(kRadioModelCodeHigh);
    file.SetModelCodeLow(kRadioModelCodeLow);
    file.SetMapRevision(kIcfMapRevision);
    file.SetComment(ImageCloneComment(image));
    std::string path = std::string(argv[2]) + "/" + InitialImageSource::FileName(model);
    if (file.Write(path, kIcfFileRanges) != IcfResult::kOk) {
      std::fprintf(stderr, "%s: could not be written\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
