/*
 * Exports the waypoint sheet's rows that are in use as GPX 1.1 waypoints, and reads a GPX file
 * back into the sheet. On import, each <wpt> is turned into the name and coordinates the radio
 * would store, and is placed on the row named by its row extension or else on the next free row.
 * Rows the file does not fill are blanked in the image. The file's waypoints go in through
 * SheetExchange::ImportCsv as a generated CSV table, so they pass the sheet's own checks. The
 * image is copied first and copied back unless apply is set and no problem came up, so a run
 * without apply reports the changes without keeping them.
 */
#include "exchange/gpx_waypoints.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <sstream>

#include "base/cell_tables.h"
#include "exchange/csv_table.h"
#include "radio/position_format.h"
#include "radio/position_record.h"
#include "radio/text_format.h"

namespace {

constexpr const char* kGpxNamespace = "http://www.topografix.com/GPX/1/1";
// The prefix written for the row extension; files read may use any.
constexpr const char* kRowPrefix = "pst";
// The last waypoint row is the man-overboard position, which the radio sets itself; only a
// file that names that row (one written here) fills it.
constexpr int32_t kManOverboardPosition = 50;

// Each member is a sheet column index, or -1 when no row-1 cell carries that label.
struct WaypointColumns {
  int name = -1;
  int latitude = -1;
  int longitude = -1;
};

// Labels are read from row 1, the first row below the heading, so at least two rows are needed;
// with fewer, every column stays -1.
WaypointColumns FindColumns(Sheet& sheet) {
  WaypointColumns columns;
  if (!sheet.Built() || sheet.Rows() < 2) return columns;
  for (int c = 0; c < sheet.Columns(); ++c) {
    const int32_t label = sheet.Cell(c, 1).label;
    if (label == CL_Waypt_Name) columns.name = c;
    if (label == CL_Waypt_Lat) columns.latitude = c;
    if (label == CL_Waypt_Lon) columns.longitude = c;
  }
  return columns;
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                           text.front() == '\r')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                           text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

// Degrees with seven decimals: finer than the radio's 1/10,000 minute, so the value read back
// rounds to the same units. Written without the C locale, whose decimal point may be a comma.
std::string DegreesText(int32_t units) {
  char buffer[32];
  const double degrees = static_cast<double>(units) / static_cast<double>(kUnitsPerDegree);
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, degrees, std::chars_format::fixed, 7);
  return std::string(buffer, end.ptr);
}

int LineAt(std::string_view text, ptrdiff_t offset) {
  if (offset < 0) return 0;
  const size_t end = std::min(static_cast<size_t>(offset), text.size());
  return 1 + static_cast<int>(
                 std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(end), '\n'));
}

// One <wpt> of the file.
struct FileWaypoint {
  int line = 0;
  std::string name;  // as the radio keeps it
  std::string latitude;
  std::string longitude;
  std::string row_key;  // the row extension, canonical; empty without one
  int row = -1;         // the sheet row it goes to
};

// A coordinate attribute as signed decimal degrees within the limit; a message otherwise.
std::optional<double> Coordinate(const pugi::xml_node& wpt, const char* name, double limit,
                                 std::string* error) {
  // from_chars must take the whole trimmed text, so "45.5x", an empty value and a leading "+" are
  // refused, and so are infinities. With limit 90, "-91" gives "-91° is beyond 90°".
  const pugi::xml_attribute attribute = wpt.attribute(name);
  if (!attribute) {
    *error = "the waypoint has no " + std::string(name) + " attribute";
    return std::nullopt;
  }
  const std::string text = Trimmed(attribute.value());
  double value = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    *error = "'" + text + "' is not a number of degrees";
    return std::nullopt;
  }
  if (std::fabs(value) > limit) {
    *error = text + "\u00B0 is beyond " + std::to_string(static_cast<int>(limit)) + "\u00B0";
    return std::nullopt;
  }
  return value;
}

// The prefix the root declares for the row extension's namespace, or none.
std::string RowPrefix(const pugi::xml_node& root) {
  for (const pugi::xml_attribute& attribute : root.attributes()) {
    const std::string name = attribute.name();
    if (name.rfind("xmlns:", 0) == 0 &&
        std::string(attribute.value()) == GpxWaypoints::kRowNamespace) {
      return name.substr(6);
    }
  }
  return "";
}

}  // namespace

GpxWaypoints::GpxWaypoints(Sheet& waypoint_sheet, EepromImage& image)
    : sheet_(waypoint_sheet), image_(image) {}

// The name and coordinate columns must lie right of column 0, because column 0 holds each row's
// heading, which serves as the row key. The single fixed row is the heading row 0.
bool GpxWaypoints::IsWaypointSheet() const {
  const WaypointColumns columns = FindColumns(sheet_);
  return columns.name > 0 && columns.latitude > 0 && columns.longitude > 0 &&
         sheet_.Grid().FixedRows() == 1;
}

std::string GpxWaypoints::ExportGpx() const {
  if (!IsWaypointSheet()) return "";
  const WaypointColumns columns = FindColumns(sheet_);
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node gpx = document.append_child("gpx");
  gpx.append_attribute("version") = "1.1";
  gpx.append_attribute("creator") = "PS-T58A/T312";
  gpx.append_attribute("xmlns") = kGpxNamespace;
  gpx.append_attribute((std::string("xmlns:") + kRowPrefix).c_str()) = kRowNamespace;
  // Row 0 is the heading. Each row's record is loaded at the index of its name cell, and rows not
  // in use are skipped, so their headings are not written.
  for (int r = 1; r < sheet_.Rows(); ++r) {
    PositionRecord record;
    record.Load(image_, kPosWaypoint, sheet_.Cell(columns.name, r).index);
    if (!record.InUse()) continue;
    pugi::xml_node wpt = gpx.append_child("wpt");
    wpt.append_attribute("lat") = DegreesText(record.latitude).c_str();
    wpt.append_attribute("lon") = DegreesText(record.longitude).c_str();
    wpt.append_child("name").text() = Trimmed(sheet_.CellText(columns.name, r)).c_str();
    // The row extension holds column 0's text, and import matches it back canonically to put the
    // waypoint on the same row.
    wpt.append_child("extensions").append_child((std::string(kRowPrefix) + ":row").c_str()).text() =
        Trimmed(sheet_.CellText(0, r)).c_str();
  }
  std::ostringstream out;
  document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

GpxImportReport GpxWaypoints::ImportGpx(std::string_view text, bool apply) {
  GpxImportReport report;
  auto& problems = report.problems;
  if (!IsWaypointSheet()) {
    problems.push_back({0, "", "this sheet is not the waypoint table"});
    return report;
  }
  const WaypointColumns columns = FindColumns(sheet_);
  pugi::xml_document document;
  // On failure pugixml gives a byte offset, which LineAt turns into the file line.
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
  if (!parsed) {
    problems.push_back({LineAt(text, parsed.offset), "",
                        std::string("not readable as XML: ") + parsed.description()});
    return report;
  }
  const pugi::xml_node gpx = document.document_element();
  if (std::string(gpx.name()) != "gpx") {
    problems.push_back({LineAt(text, gpx.offset_debug()), "",
                        "the file is no GPX file: its outermost element is <" +
                            std::string(gpx.name()) + ">, not <gpx>"});
    return report;
  }
  const std::string prefix = RowPrefix(gpx);

  // The file's waypoints; route and track points counted for the note.
  std::vector<FileWaypoint> waypoints;
  int route_points = 0;
  int track_points = 0;
  for (const pugi::xml_node& node : gpx.children()) {
    const std::string name = node.name();
    if (name == "rte") {
      for (const pugi::xml_node& point : node.children("rtept")) {
        (void)point;
        ++route_points;
      }
      continue;
    }
    if (name == "trk") {
      for (const pugi::xml_node& segment : node.children("trkseg")) {
        for (const pugi::xml_node& point : segment.children("trkpt")) {
          (void)point;
          ++track_points;
        }
      }
      continue;
    }
    if (name != "wpt") continue;
    FileWaypoint waypoint;
    waypoint.line = LineAt(text, node.offset_debug());
    std::string error;
    // error is overwritten on each failure and read only right after it, so one waypoint can
    // report both lat and lon.
    const std::optional<double> latitude = Coordinate(node, "lat", 90, &error);
    if (!latitude) problems.push_back({waypoint.line, "lat", error});
    const std::optional<double> longitude = Coordinate(node, "lon", 180, &error);
    if (!longitude) problems.push_back({waypoint.line, "lon", error});
    // Degrees are rounded to the radio's units and written back as degrees, so the text given to
    // the sheet is the value it will store and the later comparison sees no rounding change.
    if (latitude)
      waypoint.latitude = DegreesText(
          static_cast<int32_t>(std::llround(*latitude * static_cast<double>(kUnitsPerDegree))));
    if (longitude)
      waypoint.longitude = DegreesText(
          static_cast<int32_t>(std::llround(*longitude * static_cast<double>(kUnitsPerDegree))));

    // The name as the radio keeps it: its text format cuts it to the field and blanks what
    // the character set lacks.
    const std::string given = Trimmed(node.child_value("name"));
    const size_t width = PositionRecord{}.waypoint_name.size();
    waypoint.name = StoredTextView(StoredTextOf(given, width, TextCharSet::kComment));
    // Comparing the canonical forms means differences of case or blanks alone give no warning;
    // only a name that was cut or had characters blanked does.
    if (ExchangeCanonical(waypoint.name) != ExchangeCanonical(given)) {
      report.warnings.push_back("line " + std::to_string(waypoint.line) + ": the name '" + given +
                                "' is stored as '" + Trimmed(waypoint.name) + "'");
    }
    if (!prefix.empty()) {
      waypoint.row_key =
          ExchangeCanonical(node.child("extensions").child_value((prefix + ":row").c_str()));
    }
    waypoints.push_back(std::move(waypoint));
  }
  if (route_points > 0 || track_points > 0) {
    report.notes.push_back("left out: " + std::to_string(route_points) + " route point" +
                           (route_points == 1 ? "" : "s") + " and " + std::to_string(track_points) +
                           " track point" + (track_points == 1 ? "" : "s") +
                           "; the radio keeps waypoints only");
  }

  // Rows: the one a waypoint names, else the next free row other than the man-overboard one.
  std::map<std::string, int> row_of_key;
  std::vector<int> free_rows;
  // emplace keeps the first row when two rows share a canonical heading.
  for (int r = 1; r < sheet_.Rows(); ++r) {
    row_of_key.emplace(ExchangeCanonical(sheet_.CellText(0, r)), r);
  }
  std::map<int, int> line_of_row;
  // A waypoint without a key, or with a key no heading matches, keeps row -1 and gets a free row
  // later. A second waypoint that names a row already taken is a problem, and its row also stays
  // -1.
  for (FileWaypoint& waypoint : waypoints) {
    const auto found = row_of_key.find(waypoint.row_key);
    if (waypoint.row_key.empty() || found == row_of_key.end()) continue;
    if (const auto earlier = line_of_row.find(found->second); earlier != line_of_row.end()) {
      problems.push_back({waypoint.line, "extensions",
                          "row " + waypoint.row_key + " is given on line " +
                              std::to_string(earlier->second) + " already"});
      continue;
    }
    waypoint.row = found->second;
    line_of_row[waypoint.row] = waypoint.line;
  }
  // capacity skips the man-overboard row. Rows a waypoint named by key are kept out of free_rows,
  // so the man-overboard row is filled only when a key names it.
  int capacity = 0;
  for (int r = 1; r < sheet_.Rows(); ++r) {
    if (sheet_.Cell(columns.name, r).index == kManOverboardPosition) continue;
    ++capacity;
    if (line_of_row.count(r) == 0) free_rows.push_back(r);
  }
  const auto unplaced = static_cast<size_t>(
      std::count_if(waypoints.begin(), waypoints.end(),
                    [](const FileWaypoint& waypoint) { return waypoint.row < 0; }));
  // For example, with 3 unplaced waypoints and 2 free rows the import stops here, and the message
  // gives the file's total waypoint count against capacity.
  if (unplaced > free_rows.size()) {
    problems.push_back({0, "",
                        "the file has " + std::to_string(waypoints.size()) +
                            " waypoints; the radio holds " + std::to_string(capacity)});
  } else {
    size_t next = 0;
    for (FileWaypoint& waypoint : waypoints) {
      if (waypoint.row < 0) waypoint.row = free_rows[next++];
    }
  }
  // The sort is stable, so problems on one line keep their order. Returning here leaves the image
  // untouched.
  if (!problems.empty()) {
    std::stable_sort(problems.begin(), problems.end(),
                     [](const auto& a, const auto& b) { return a.line < b.line; });
    return report;
  }

  // Before: the texts of every waypoint row, for the list of changes.
  const int value_columns[] = {columns.name, columns.latitude, columns.longitude};
  std::vector<std::string> before;
  for (int r = 1; r < sheet_.Rows(); ++r) {
    for (const int c : value_columns) before.push_back(sheet_.CellText(c, r));
  }
  EepromImage saved;
  saved.CopyFrom(image_);

  // Rows the file does not fill are cleared, as the row command clears them; the file's
  // waypoints go in through the sheet's import.
  std::vector<bool> filled(static_cast<size_t>(sheet_.Rows()), false);
  for (const FileWaypoint& waypoint : waypoints) filled[static_cast<size_t>(waypoint.row)] = true;
  for (int r = 1; r < sheet_.Rows(); ++r) {
    if (filled[static_cast<size_t>(r)]) continue;
    PositionRecord blank = PositionRecord::Blank(kPosWaypoint);
    blank.image = &image_;
    blank.position = sheet_.Cell(columns.name, r).index;
    blank.Store();
  }
  // The heading row is taken from the sheet's row 0, and each waypoint row starts with its row's
  // heading, so ImportCsv can find both the columns and the rows.
  std::vector<std::vector<std::string>> rows = {{Trimmed(sheet_.CellText(0, 0)),
                                                 Trimmed(sheet_.CellText(columns.name, 0)),
                                                 Trimmed(sheet_.CellText(columns.latitude, 0)),
                                                 Trimmed(sheet_.CellText(columns.longitude, 0))}};
  for (const FileWaypoint& waypoint : waypoints) {
    rows.push_back({Trimmed(sheet_.CellText(0, waypoint.row)), waypoint.name, waypoint.latitude,
                    waypoint.longitude});
  }
  const ImportReport imported =
      SheetExchange(sheet_, image_).ImportCsv(CsvTable::Write(rows, ',', false), true);
  for (const ExchangeProblem& problem : imported.problems) {
    // Line 2 of the table is the first waypoint.
    const size_t index = static_cast<size_t>(problem.line - 2);
    problems.push_back(
        {index < waypoints.size() ? waypoints[index].line : 0, problem.column, problem.message});
  }

  size_t i = 0;
  for (int r = 1; r < sheet_.Rows(); ++r) {
    for (const int c : value_columns) {
      const std::string after = sheet_.CellText(c, r);
      const std::string& old_text = before[i++];
      if (after == old_text) continue;
      const auto line = std::find_if(waypoints.begin(), waypoints.end(),
                                     [&](const FileWaypoint& w) { return w.row == r; });
      report.changes.push_back({line != waypoints.end() ? line->line : 0,
                                Trimmed(sheet_.CellText(0, r)), Trimmed(sheet_.CellText(c, 0)),
                                Trimmed(old_text), Trimmed(after)});
    }
  }
  // When the result is not applied, both the blanked rows and the imported values are undone by
  // copying back the saved image.
  report.applied = apply && problems.empty();
  if (!report.applied) image_.CopyFrom(saved);
  return report;
}
