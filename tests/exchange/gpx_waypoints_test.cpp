/*
 * Tests reading and writing the waypoint sheet as GPX through GpxWaypoints, on a program started
 * as model type 7 with that sheet open. An import returns a report with problems, warnings, notes
 * and changes, each tied to a line of the file. The working image changes only when apply is true
 * and there are no problems; otherwise it stays equal byte for byte to a copy taken before. Cells
 * are edited by typing into them, found by label and index, and EepromImage copies are compared to
 * check round trips and refusals.
 */
#include "exchange/gpx_waypoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/workspace.h"
#include "base/cell_tables.h"
#include "exchange/sheet_exchange.h"
#include "sheet/cell_record.h"
#include "support/manual_clock.h"
#include "support/memory_line.h"
#include "support/program_environment.h"

namespace {

// The folder name ends with a slash because file names are appended to it directly.
const std::string kDataDir = std::string(PST_SOURCE_DATA_DIR) + "/";

// A file as a chart plotter's software writes it: metadata, its own namespace and extensions,
// a route and a track the radio has no place for, lower case, a name too long and one with a
// character outside the radio's set, southern and western positions.
const char* const kPlotterFile = R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<gpx xmlns="http://www.topografix.com/GPX/1/1" creator="Plotter 4.2" version="1.1"
     xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
     xmlns:p="http://example.com/plotter/1"
     xsi:schemaLocation="http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd">
  <metadata>
    <name>Weekend</name>
    <time>2024-05-01T10:00:00Z</time>
  </metadata>
  <wpt lat="50.1520567" lon="-5.0666683">
    <ele>2.5</ele>
    <name>Falmouth</name>
    <sym>Anchor</sym>
    <extensions><p:colour>red</p:colour></extensions>
  </wpt>
  <wpt lat="-33.8568" lon="151.2153">
    <name>Sydney Opera House</name>
  </wpt>
  <wpt lat="-0.5" lon="-179.25"><name>Caf&#233; @ sea</name></wpt>
  <rte>
    <name>Out</name>
    <rtept lat="50.1" lon="-5.0"><name>R1</name></rtept>
    <rtept lat="50.2" lon="-5.1"><name>R2</name></rtept>
  </rte>
  <trk>
    <trkseg>
      <trkpt lat="50.15" lon="-5.06"/>
      <trkpt lat="50.16" lon="-5.07"/>
      <trkpt lat="50.17" lon="-5.08"/>
    </trkseg>
  </trk>
</gpx>
)";

class GpxWaypointsTest : public ::testing::Test, protected ProgramEnvironment {
 protected:
  // The derived destructor's body runs before the base's members go. The program is therefore torn
  // down while settings_ and services_, which it refers to, still exist.
  ~GpxWaypointsTest() override { Stop(); }

  // Objects are reset in the reverse of the order Start builds them: the workspace is made from
  // the document and the controller, and the document from the controller.
  void Stop() {
    workspace_.reset();
    document_.reset();
    controller_.reset();
  }

  // The program of model type 7 (a handheld with waypoints) on its default image, showing
  // the waypoints.
  Sheet& Start() {
    // Each Start gives a fresh program on the default image. The tests call it a second time to
    // get a clean image to import into.
    Stop();
    // The model type must be set before the controller is built from the settings.
    settings_->model_type = 7;
    controller_ = std::make_unique<MainController>(*settings_, kDataDir, services_);
    document_ = std::make_unique<Document>(*controller_, *settings_, services_);
    WorkspaceOptions options;
    options.program_dir = kDataDir;
    workspace_ =
        std::make_unique<Workspace>(*controller_, *document_, *settings_,
                                    std::make_unique<MemoryLine>(clock_), options, services_);
    // The workspace is attached before a sheet is opened through it.
    workspace_->Attach();
    EXPECT_TRUE(workspace_->OpenTreeSheet("GI_Sheet_Waypt"));
    return *workspace_->CurrentSheet();
  }

  EepromImage& Image() { return controller_->working_image(); }
  // A new GpxWaypoints is made on each call, over the current sheet and the working image; nothing
  // keeps it.
  GpxWaypoints Gpx() { return GpxWaypoints(*workspace_->CurrentSheet(), Image()); }

  // Every cell is searched row by row and the first match is returned. When no cell matches, a
  // failure is recorded and an empty string is returned, so the test goes on.
  std::string Text(int32_t label, int32_t index) {
    Sheet& sheet = *workspace_->CurrentSheet();
    for (int r = 0; r < sheet.Rows(); ++r) {
      for (int c = 0; c < sheet.Columns(); ++c) {
        const CellRecord& cell = sheet.Cell(c, r);
        if (cell.label == label && cell.index == index) return sheet.CellText(c, r);
      }
    }
    ADD_FAILURE() << "no cell " << label << "[" << index << "]";
    return "";
  }

  void Type(int32_t label, int32_t index, const std::string& text) {
    Sheet& sheet = *workspace_->CurrentSheet();
    for (int r = 0; r < sheet.Rows(); ++r) {
      for (int c = 0; c < sheet.Columns(); ++c) {
        const CellRecord& cell = sheet.Cell(c, r);
        if (cell.label == label && cell.index == index) {
          // kActionEnter with a text pointer commits the text the way the editor does.
          sheet.Action(c, r, kActionEnter, 0, &text);
          return;
        }
      }
    }
    ADD_FAILURE() << "no cell " << label << "[" << index << "]";
  }

  // Each problem takes one line ending in a newline, so an empty string means the report has no
  // problems.
  static std::string Problems(const GpxImportReport& report) {
    std::string out;
    for (const ExchangeProblem& p : report.problems) out += p.Text() + "\n";
    return out;
  }

  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<Workspace> workspace_;
};

TEST_F(GpxWaypointsTest, AnotherProgramsFileGivesItsWaypointsInOrder) {
  Start();
  // Worked example: lat 50.1520567 gives 0.1520567 × 60 = 9.1234 minutes, so 50°09.1234'N. Lon
  // -5.0666683 gives 4.0001 minutes to the west. For -33.8568, 0.8568 × 60 = 51.4080, and the
  // negative value means south.
  const GpxImportReport report = Gpx().ImportGpx(kPlotterFile, true);
  ASSERT_EQ(Problems(report), "");
  EXPECT_TRUE(report.applied);
  EXPECT_EQ(Text(CL_Waypt_Name, 0), "FALMOUTH");
  EXPECT_EQ(Text(CL_Waypt_Lat, 0), "50\u00B009.1234'N");
  EXPECT_EQ(Text(CL_Waypt_Lon, 0), "005\u00B004.0001'W");
  // Names are upper-cased and cut to ten characters.
  EXPECT_EQ(Text(CL_Waypt_Name, 1), "SYDNEY OPE");
  EXPECT_EQ(Text(CL_Waypt_Lat, 1), "33\u00B051.4080'S");
  EXPECT_EQ(Text(CL_Waypt_Lon, 1), "151\u00B012.9180'E");
  // The é and the @ are each stored as a space, so "Café @ sea" keeps its ten characters as "CAF
  // SEA". The position -0.5/-179.25 becomes 00°30' S and 179°15' W.
  EXPECT_EQ(Text(CL_Waypt_Name, 2), "CAF    SEA");
  EXPECT_EQ(Text(CL_Waypt_Lat, 2), "00\u00B030.0000'S");
  EXPECT_EQ(Text(CL_Waypt_Lon, 2), "179\u00B015.0000'W");
  EXPECT_EQ(report.warnings, (std::vector<std::string>{
                                 "line 16: the name 'Sydney Opera House' is stored as 'SYDNEY OPE'",
                                 "line 19: the name 'Caf\u00E9 @ sea' is stored as 'CAF    SEA'"}));
  // Two rtept and three trkpt are counted and left out with a note; they are not problems.
  EXPECT_EQ(report.notes, (std::vector<std::string>{"left out: 2 route points and 3 track "
                                                    "points; the radio keeps waypoints only"}));
  EXPECT_FALSE(report.changes.empty());
  EXPECT_EQ(report.changes.front().line, 10);
}

// Waypoints in scattered rows, the man-overboard one included, written out and read into a
// fresh default image give the edited image again, byte for byte; read again, nothing changes.
TEST_F(GpxWaypointsTest, ExportThenImportGivesTheSameImage) {
  Start();
  // The edits fill indexes 0, 7, 49 and 50, so export and import must keep each waypoint in its
  // own row rather than packing them together.
  Type(CL_Waypt_Name, 0, "HOME");
  Type(CL_Waypt_Lat, 0, " 50\u00B009.1234'N");
  Type(CL_Waypt_Lon, 0, "005\u00B004.0001'W");
  Type(CL_Waypt_Lat, 7, " 33\u00B051.4080'S");
  Type(CL_Waypt_Lon, 7, "151\u00B012.5000'E");
  Type(CL_Waypt_Name, 49, "LAST");
  Type(CL_Waypt_Lat, 50, " 00\u00B000.0001'N");
  const std::string gpx = Gpx().ExportGpx();
  EXPECT_NE(gpx.find("<gpx version=\"1.1\" creator=\"PS-T58A/T312\""), std::string::npos) << gpx;
  EXPECT_NE(gpx.find("<name>HOME</name>"), std::string::npos) << gpx;
  // Worked example: 33°51.4080'S is -(33 + 51.408/60) = -33.8568, and 151°12.5000'E is 151 +
  // 12.5/60 = 151.2083333, written with seven decimals.
  EXPECT_NE(gpx.find("lat=\"-33.8568000\" lon=\"151.2083333\""), std::string::npos) << gpx;
  // The edited image is copied before the second Start replaces the program.
  EepromImage edited;
  edited.CopyFrom(Image());

  Start();
  // This guard matters: if the default image already equalled the edited one, IsEqual below would
  // prove nothing.
  ASSERT_TRUE(Image().IsDifferent(edited));
  const GpxImportReport report = Gpx().ImportGpx(gpx, true);
  EXPECT_EQ(Problems(report), "");
  EXPECT_TRUE(report.warnings.empty());
  EXPECT_TRUE(report.notes.empty());
  EXPECT_TRUE(Image().IsEqual(edited)) << gpx;
  // The image already holds the file, so a second import must list no changes; only cells whose
  // text would differ are reported.
  const GpxImportReport again = Gpx().ImportGpx(gpx, true);
  EXPECT_EQ(Problems(again), "");
  EXPECT_TRUE(again.changes.empty());
  EXPECT_TRUE(Image().IsEqual(edited));
}

// A waypoint that names its row goes there; every row the file leaves out is cleared, the
// first one too, and the list of changes names each change's row and column.
TEST_F(GpxWaypointsTest, RowsTheFileLeavesOutAreClearedAndTheChangesNameTheirCells) {
  Sheet& sheet = Start();
  Type(CL_Waypt_Name, 0, "OLD");
  // The row extension uses the text of sheet row 4, column 0, and the name must land at index 3.
  // Sheet row r holds index r-1, because row 0 holds the headings.
  const std::string gpx = "<gpx version=\"1.1\" xmlns:r=\"" +
                          std::string(GpxWaypoints::kRowNamespace) +
                          "\">\n<wpt lat=\"1\" lon=\"2\"><name>FOUR</name><extensions><r:row>" +
                          sheet.CellText(0, 4) + "</r:row></extensions></wpt>\n</gpx>\n";
  const GpxImportReport report = Gpx().ImportGpx(gpx, true);
  ASSERT_EQ(Problems(report), "");
  EXPECT_EQ(Text(CL_Waypt_Name, 3), "FOUR");
  // Index 0 held "OLD" and the file leaves it out; it must now equal index 1, which the file also
  // leaves out and which therefore holds the cleared value.
  EXPECT_EQ(Text(CL_Waypt_Name, 0), Text(CL_Waypt_Name, 1)) << "row 1 is cleared like row 2";
  const auto cleared = std::find_if(report.changes.begin(), report.changes.end(),
                                    [](const ExchangeChange& c) { return c.before == "OLD"; });
  ASSERT_NE(cleared, report.changes.end());
  EXPECT_EQ(ExchangeCanonical(cleared->row), ExchangeCanonical(sheet.CellText(0, 1)));
  // The test looks along sheet row 1 for the name label; the heading text of that column is then
  // in row 0.
  int name_column = 0;
  while (sheet.Cell(name_column, 1).label != CL_Waypt_Name) ++name_column;
  EXPECT_EQ(ExchangeCanonical(cleared->column), ExchangeCanonical(sheet.CellText(name_column, 0)));
  EXPECT_EQ(cleared->line, 0) << "the file has no line for it";
  const auto filled = std::find_if(report.changes.begin(), report.changes.end(),
                                   [](const ExchangeChange& c) { return c.after == "FOUR"; });
  ASSERT_NE(filled, report.changes.end());
  EXPECT_EQ(ExchangeCanonical(filled->row), ExchangeCanonical(sheet.CellText(0, 4)));
  EXPECT_EQ(filled->line, 2);
}

// Refused files list every problem with its line and leave the image as it was, also after a
// preview of a good file.
TEST_F(GpxWaypointsTest, RefusedFilesChangeNothing) {
  // The file has 51 waypoints, one more than the 50 the refusal says the radio holds.
  std::string too_many = "<gpx version=\"1.1\">\n";
  for (int i = 0; i < 51; ++i) too_many += "<wpt lat=\"1\" lon=\"2\"><name>W</name></wpt>\n";
  too_many += "</gpx>\n";
  const struct {
    const char* what;
    std::string text;
    bool apply;
    std::string problems;
  } cases[] = {
      {"51 waypoints", too_many, true, "the file has 51 waypoints; the radio holds 50\n"},
      {"bad coordinates",
       "<gpx version=\"1.1\">\n<wpt lat=\"91\" lon=\"2\"/>\n<wpt lon=\"x\"/>\n"
       "<wpt lat=\"1\" lon=\"-180.5\"/>\n<wpt lat=\"1\" lon=\"2\"/>\n</gpx>",
       true,
       "line 2, lat: 91\u00B0 is beyond 90\u00B0\n"
       "line 3, lat: the waypoint has no lat attribute\n"
       "line 3, lon: 'x' is not a number of degrees\n"
       "line 4, lon: -180.5\u00B0 is beyond 180\u00B0\n"},
      {"broken XML", "<gpx version=\"1.1\">\n<wpt lat=\"1\" lon=\"2\">\n</gpx>\n", true,
       "line 3: not readable as XML: Start-end tags mismatch\n"},
      {"not GPX", "<kml><Placemark/></kml>", true,
       "line 1: the file is no GPX file: its outermost element is <kml>, not <gpx>\n"},
      {"empty file", "", true, "line 1: not readable as XML: No document element found\n"},
      {"a good file only previewed", kPlotterFile, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts fresh and types "KEEP", so the check confirms that an edited image is left
    // alone, not just a default one.
    Start();
    Type(CL_Waypt_Name, 5, "KEEP");
    EepromImage before;
    before.CopyFrom(Image());
    const GpxImportReport report = Gpx().ImportGpx(c.text, c.apply);
    EXPECT_EQ(Problems(report), c.problems);
    // A good file only previewed, with apply false, also reports applied as false.
    EXPECT_FALSE(report.applied);
    EXPECT_TRUE(Image().IsEqual(before));
  }
}

}  // namespace
