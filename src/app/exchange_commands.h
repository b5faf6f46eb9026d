// ExchangeCommands: the desktop program's File menu commands that move sheet data in and out
// of other programs' files: Export sheet as CSV... and Import CSV into sheet... on the open
// table sheet (app/sheet_exchange.h), and Export waypoints as GPX... and Import waypoints from
// GPX... on the waypoint sheet (app/gpx_waypoints.h), with the file dialogs and messages of the
// user-interface service.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/edit_history.h"
#include "radio/eeprom_image.h"
#include "sheet/sheet.h"

class ExchangeCommands {
 public:
  // current_sheet: the open sheet (built, on the screen target) or null, asked again after
  // every question, since the window may make the sheet afresh while the user answers (a
  // channel table reopens when its priority channel moved). image: the working image the
  // sheet's handler writes; folder: where the file dialogs start. Messages, questions and file
  // choosers go through the services. Services and image must outlive the object.
  ExchangeCommands(const Services& services, std::function<Sheet*()> current_sheet,
                   EepromImage& image, std::string folder);

  // Asks where to save (proposing the sheet's title as the file name) and writes the sheet as
  // CSV there, replacing the file only once it is complete. A file that cannot be written is
  // told in a message. False when nothing was written (cancelled, or the failure).
  bool ExportCsv();

  // Asks for a CSV file and reads it into the sheet as a preview: a file the sheet refuses is
  // told with every problem (and nothing changes); otherwise the user sees the values that
  // change and answers whether to import. The cells' input runs while the caller holds the
  // sheet's edits back from the undo history (each cell would otherwise be a step of its own).
  // Returns the undo step to note when the import was made, none when nothing changed.
  std::optional<EditStepInfo> ImportCsv();

  // As ExportCsv, for the open waypoint sheet as a GPX 1.1 file.
  bool ExportGpx();

  // As ImportCsv, for a GPX file read into the open waypoint sheet: the question also lists the
  // names changed to fit the radio and what the file holds that the radio does not keep (route
  // and track points).
  std::optional<EditStepInfo> ImportGpx();

 private:
  // Asks for a file to read with the filter of `filter_key`; its name and text, or none when
  // the user cancelled or the file could not be read (then told in a message).
  std::optional<std::pair<std::string, std::string>> ReadChosenFile(const char* filter_key,
                                                                    const char* extension);

  // Asks where to save, proposing `proposed`, and writes `text` there whole or not at all.
  bool WriteChosenFile(const char* filter_key, const char* extension, const std::string& proposed,
                       const std::function<std::string(Sheet&)>& text);

  const Services& services_;
  std::function<Sheet*()> current_sheet_;
  EepromImage& image_;
  std::string folder_;
};
