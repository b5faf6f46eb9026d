// GpxWaypoints: the radio's waypoints written as a GPX 1.1 file and read back from one, as
// chart plotters and route planners exchange them.
//
// Export writes one <wpt lat lon><name> per waypoint in use, in row order. Each also carries
// its row (1-50, or MOB for the man-overboard position) in an extension of this program's own
// namespace, which other programs keep or ignore, so that a file written here goes back into
// the same rows.
//
// Import replaces the radio's waypoints with the file's <wpt> elements: a waypoint with this
// program's row extension goes to that row, every other one to the next row left free, in file
// order; rows the file does not fill are cleared. The values go in through the waypoint
// sheet's own import (app/sheet_exchange.h), so they are checked as typed values are. Route
// and track points are no waypoints of the radio and are left out with a note. A name the
// radio cannot keep as written (too long, characters outside its set) is stored as the radio
// keeps it, with a warning. Import is all or nothing: a file that is no GPX, a waypoint
// without a valid latitude or longitude, or more waypoints than the radio holds changes
// nothing and lists every problem.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/sheet_exchange.h"
#include "radio/eeprom_image.h"
#include "sheet/sheet.h"

struct GpxImportReport {
  // Line numbers are the GPX file's lines; the column names the element or attribute.
  std::vector<ExchangeProblem> problems;  // empty: the file was taken
  std::vector<std::string> warnings;      // names changed to fit the radio
  std::vector<std::string> notes;         // what was left out (route and track points)
  std::vector<ExchangeChange> changes;    // the cells whose text changed
  bool applied = false;                   // the changes stay in the working image
};

class GpxWaypoints {
 public:
  // The namespace of the row extension this program writes.
  static constexpr const char* kRowNamespace = "urn:ps-t58a-t312:waypoint-row";

  // Works on the built waypoint sheet on the screen target, whose handler writes into `image`,
  // the working image. Neither is owned; both must outlive this object.
  GpxWaypoints(Sheet& waypoint_sheet, EepromImage& image);

  // Whether the sheet is the waypoint table (its rows have name, latitude and longitude
  // cells); the other calls do nothing useful on any other sheet.
  bool IsWaypointSheet() const;

  // The waypoints in use as a GPX 1.1 document (UTF-8, LF line ends). Empty for a sheet that
  // is not the waypoint table.
  std::string ExportGpx() const;

  // Reads the GPX text into the waypoints. With apply false (a preview), or when any problem
  // is found, the working image is put back byte for byte afterwards.
  GpxImportReport ImportGpx(std::string_view text, bool apply);

 private:
  Sheet& sheet_;
  EepromImage& image_;
};
