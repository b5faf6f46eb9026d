// The simulated radio's memory on disk: the ICF file it serves and the one a write saves.
#pragma once

#include <string>

#include "platform/data_folder.h"
#include "radio/eeprom_image.h"

// Loads an ICF clone file (the radio's model code, map revision 1, the clone area) into the
// image, which gets kImageSize bytes. False when the file is refused (its message has been
// shown on stderr).
bool LoadSimImage(const std::string& path, EepromImage* image);

// The initial clone file of the model type that the program ships: the file named by line
// model_type of GI_App_InitialFile in the overlay PST58A_T312.OVL of data_dir (which ends
// with "/"). False, with the reason in *error, when the overlay or the line is missing or the
// file is refused (its message has been shown on stderr); *path is the file tried.
bool LoadInitialSimImage(const std::string& data_dir, int model_type, EepromImage* image,
                         std::string* path, std::string* error);

// The overlay that marks the program's data folder.
inline constexpr const char* kSimOverlayFile = "PST58A_T312.OVL";

// Where the program's data is, found as the desktop program finds it (platform/data_folder.h).
DataFolderSearch SimDataFolder();

// A blank memory of the model type: zero bytes but the model byte and the 1 in the accept
// byte that every accepted image holds.
void BlankSimImage(int model_type, EepromImage* image);

// Saves the clone area of the image as an ICF clone file, with the clone comment of the
// image as the file's comment. False when the file cannot be written (shown on stderr).
bool SaveSimImage(const std::string& path, const EepromImage& image);
