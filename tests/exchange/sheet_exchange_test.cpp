/*
 * Tests CsvTable, which reads and writes CSV text, and SheetExchange, which exports a sheet as CSV
 * and imports CSV back into the working image. The CsvTable tests cover separator detection,
 * quoting, BOM and line ends, the line each record starts on, and where errors are placed. The
 * sheet tests run a program of model type 7 with every channel listed and edit cells by typing or
 * by key presses. They check byte-for-byte round trips, matching columns by heading, refusals that
 * leave the image unchanged, previews, and the File menu commands with their question and single
 * undo step.
 */
#include "exchange/sheet_exchange.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/workspace.h"
#include "base/cell_tables.h"
#include "exchange/csv_table.h"
#include "radio/handle_cell.h"
#include "sheet/cell_record.h"
#include "support/manual_clock.h"
#include "support/memory_line.h"
#include "support/program_environment.h"

namespace {

const std::string kDataDir = std::string(PST_SOURCE_DATA_DIR) + "/";

// --- CSV text ---

struct ParseCase {
  const char* what;
  std::string text;
  char separator;
  std::vector<std::vector<std::string>> fields;
  // This holds the 1-based line on which each record starts. A quoted line break makes a record
  // span two lines, and the next record's number moves on past both.
  std::vector<int> lines;
};

TEST(CsvTable, ReadsWhatSpreadsheetsWrite) {
  const ParseCase cases[] = {
      {"plain LF", "a,b\n1,2\n", ',', {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"BOM, CR LF, no final line end",
       "\xEF\xBB\xBFName,MMSI\r\nSEA,235012345",
       ',',
       {{"Name", "MMSI"}, {"SEA", "235012345"}},
       {1, 2}},
      {"quoted separator, doubled quotes, line break inside",
       "a,b\r\n\"x, y\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",z\r\n",
       ',',
       {{"a", "b"}, {"x, y", "say \"hi\""}, {"two\nlines", "z"}},
       {1, 2, 3}},
      {"semicolons from a decimal-comma locale",
       "Name;Latitude\n\"A;B\";35,5\n",
       ';',
       {{"Name", "Latitude"}, {"A;B", "35,5"}},
       {1, 2}},
      {"blank lines and separator-only lines left out, empty fields kept",
       "a,b\n\n,\n,2\n",
       ',',
       {{"a", "b"}, {"", "2"}},
       {1, 4}},
      {"lone CR line ends", "a\rb\r", ',', {{"a"}, {"b"}}, {1, 2}},
      {"separator taken from the first line only",
       "a,b\nx;y;z\n",
       ',',
       {{"a", "b"}, {"x;y;z"}},
       {1, 2}},
  };
  // The separator is detected from the first line only, so "x;y;z" under a comma heading stays one
  // field. Inside quotes, CR LF becomes "\n".
  for (const ParseCase& c : cases) {
    CsvTable table;
    std::string error;
    ASSERT_TRUE(table.Parse(c.text, &error)) << c.what << ": " << error;
    EXPECT_EQ(table.separator(), c.separator) << c.what;
    ASSERT_EQ(table.records().size(), c.fields.size()) << c.what;
    for (size_t i = 0; i < c.fields.size(); ++i) {
      EXPECT_EQ(table.records()[i].fields, c.fields[i]) << c.what << " record " << i;
      EXPECT_EQ(table.records()[i].line, c.lines[i]) << c.what << " record " << i;
    }
  }
}

// A column counts characters from 1: in "1,\"open" the opening quote is column 3, and in "\"x\"y"
// the stray y is column 4.
TEST(CsvTable, RefusesBrokenQuotingWithItsPlace) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"a,b\n1,\"open\n2,3\n", "line 2, column 3: the quote opened here is never closed"},
      {"a,b\n\"x\"y,2\n", "line 2, column 4: text after the closing quote of a field"},
      {"\"x\"y,2\n", "line 1, column 4: text after the closing quote of a field"},
      // Columns count characters: the two bytes of "\u00E9" are one column.
      {"a,b\n\"\u00E9\"y,2\n", "line 2, column 4: text after the closing quote of a field"},
  };
  for (const auto& c : cases) {
    CsvTable table;
    std::string error;
    EXPECT_FALSE(table.Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
    // A refused parse leaves no partial records behind.
    EXPECT_TRUE(table.records().empty());
  }
}

TEST(CsvTable, WhatItWritesReadsBackTheSame) {
  const std::vector<std::vector<std::string>> rows = {
      {"No.", "Name", "Latitude"},
      {"1", "A, \"B\"", "35\u00B041.2345'N"},
      {"2", " LEAD", "two\nlines"},
      {"3", "", "x;y"},
  };
  for (const char separator : {',', ';'}) {
    // With the third argument true, the text starts with a BOM. Lines end in CR LF. Parse finds
    // the separator again from the heading line, so both ',' and ';' round trip.
    const std::string text = CsvTable::Write(rows, separator, true);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    CsvTable table;
    std::string error;
    ASSERT_TRUE(table.Parse(text, &error)) << error;
    EXPECT_EQ(table.separator(), separator);
    ASSERT_EQ(table.records().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(table.records()[i].fields, rows[i]);
  }
}

// Quoting is triggered by either separator character, even when writing with ',', and by quotes,
// line breaks, and leading or trailing spaces. A space in the middle alone is not enough.
TEST(CsvTable, QuotesOnlyTheFieldsThatNeedIt) {
  const struct {
    std::string field;
    std::string written;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"in side", "in side"},
      {"a,b", "\"a,b\""},
      {"a;b", "\"a;b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
  };
  for (const auto& c : cases) {
    // With false there is no BOM, so the output starts with the field itself.
    EXPECT_EQ(CsvTable::Write({{c.field, "x"}}, ',', false), c.written + ",x\r\n") << c.field;
  }
}

// --- Sheets ---

class SheetExchangeTest : public ::testing::Test, protected ProgramEnvironment {
 protected:
  // The destructor tears down the program before ProgramEnvironment's members, for the same
  // reasons as in the waypoint tests.
  ~SheetExchangeTest() override { Stop(); }

  void Stop() {
    workspace_.reset();
    document_.reset();
    controller_.reset();
  }

  // The program of model type 7 (a handheld with waypoints) on its default image.
  void Start() {
    Stop();
    settings_->model_type = 7;
    settings_->ch_list_type = false;  // every channel listed
    controller_ = std::make_unique<MainController>(*settings_, kDataDir, services_);
    document_ = std::make_unique<Document>(*controller_, *settings_, services_);
    WorkspaceOptions options;
    options.program_dir = kDataDir;
    workspace_ =
        std::make_unique<Workspace>(*controller_, *document_, *settings_,
                                    std::make_unique<MemoryLine>(clock_), options, services_);
    workspace_->Attach();
    // The shown-message list is cleared so that the menu test can count only its own dialogs.
    ui_.Clear();
  }

  Sheet& Open(const std::string& name) {
    EXPECT_TRUE(workspace_->OpenTreeSheet(name)) << name;
    return *workspace_->CurrentSheet();
  }

  EepromImage& Image() { return controller_->working_image(); }

  // Types the text into the cell with this label and index, as the editor commits it.
  static void Type(Sheet& sheet, int32_t label, int32_t index, const std::string& text) {
    const GridCell cell = Find(sheet, label, index);
    sheet.Action(cell.col, cell.row, kActionEnter, 0, &text);
  }

  // Presses a key on the cell (Space steps a list value).
  static void Key(Sheet& sheet, int32_t label, int32_t index, int key) {
    const GridCell cell = Find(sheet, label, index);
    ASSERT_TRUE(sheet.SelectCell(cell.col, cell.row));
    sheet.Action(cell.col, cell.row, key, 0);
  }

  static std::string Text(Sheet& sheet, int32_t label, int32_t index) {
    const GridCell cell = Find(sheet, label, index);
    return sheet.CellText(cell.col, cell.row);
  }

  // The first match is returned. When no cell matches, a failure is recorded and {0,0} is
  // returned, so the caller acts on the top-left cell instead of stopping.
  static GridCell Find(const Sheet& sheet, int32_t label, int32_t index) {
    for (int r = 0; r < sheet.Rows(); ++r) {
      for (int c = 0; c < sheet.Columns(); ++c) {
        const CellRecord& cell = sheet.Cell(c, r);
        if (cell.label == label && cell.index == index) return {c, r};
      }
    }
    ADD_FAILURE() << "no cell " << label << "[" << index << "]";
    return {0, 0};
  }

  // The named sheet is opened on every call, so the import always targets it whichever sheet was
  // current before.
  ImportReport Import(const std::string& sheet_name, const std::string& csv, bool apply = true) {
    Sheet& sheet = Open(sheet_name);
    SheetExchange exchange(sheet, Image());
    return exchange.ImportCsv(csv, apply);
  }

  static std::string Problems(const ImportReport& report) {
    std::string out;
    for (const ExchangeProblem& p : report.problems) out += p.Text() + "\n";
    return out;
  }

  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<Workspace> workspace_;
};

// Each kind of table, edited by typing, written out and read into a fresh default image,
// gives the edited image again, byte for byte.
TEST_F(SheetExchangeTest, ExportThenImportIntoADefaultImageGivesTheSameImage) {
  struct Case {
    const char* sheet;
    std::function<void(Sheet&)> edit;
  };
  const Case cases[] = {
      {"GI_Sheet_DscId",
       [](Sheet& s) {
         Type(s, CL_DscIndId_Id, 0, "235012345");
         Type(s, CL_DscIndId_Comment, 0, "Sea Dog");
         // An ID with one leading zero shows as Group in the Kind column, as the refusal case for
         // 023501234 expects.
         Type(s, CL_DscIndId_Id, 1, "023501234");
         // A comma and quotes in the name exercise the CSV quoting on export.
         Type(s, CL_DscIndId_Comment, 1, "FLEET, \"A\"");
         // Space steps the attribute list to its next value.
         Key(s, CL_DscIndId_Atr, 1, ' ');
         Type(s, CL_DscIndId_Id, 7, "002350123");
         Type(s, CL_DscIndId_Comment, 7, "FALMOUTH CG");
       }},
      {"GI_Sheet_Waypt",
       [](Sheet& s) {
         Type(s, CL_Waypt_Name, 0, "HOME");
         Type(s, CL_Waypt_Lat, 0, " 50\u00B009.1234'N");
         Type(s, CL_Waypt_Lon, 0, "005\u00B004.0001'W");
         Type(s, CL_Waypt_Lat, 3, " 33\u00B051.4080'S");
         Type(s, CL_Waypt_Lon, 3, "151\u00B012.5000'E");
         // Index 50 is the row that the spreadsheet test addresses as MOB.
         Type(s, CL_Waypt_Name, 50, "MOB");
       }},
      {"GI_Sheet_FreeCh",
       [](Sheet& s) {
         Type(s, CL_Fch_ChName, 0, "P1A");
         Type(s, CL_Fch_FreqR, 0, "157.4250");
         Type(s, CL_Fch_FreqT, 0, "161.0250");
         Type(s, CL_Fch_ChName, 5, "X2");
       }},
      {"GI_Sheet_IntCh",
       [](Sheet& s) {
         Type(s, CL_ChList_Comment, 32, "Calling");
         Key(s, CL_ChList_Tag, 12, ' ');
         Key(s, CL_ChList_TxInh, 20, ' ');
         Key(s, CL_ChList_Poc, 24, ' ');
         Key(s, CL_ChList_Atr, 44, ' ');  // skips channel 22
       }},
  };
  // Each case exports after editing, copies the edited image, starts again on the default image,
  // and imports the CSV there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    Start();
    Sheet& sheet = Open(c.sheet);
    c.edit(sheet);
    const std::string csv = SheetExchange(sheet, Image()).ExportCsv();
    EepromImage edited;
    edited.CopyFrom(Image());

    Start();
    ASSERT_TRUE(Image().IsDifferent(edited)) << "the edits changed nothing";
    // The import must both report changes and end byte for byte equal to the edited copy.
    const ImportReport report = Import(c.sheet, csv);
    EXPECT_EQ(Problems(report), "");
    EXPECT_TRUE(report.applied);
    EXPECT_FALSE(report.changes.empty());
    EXPECT_TRUE(Image().IsEqual(edited)) << csv;
    // Read again into the image that holds it all already: nothing changes.
    const ImportReport again = Import(c.sheet, csv);
    EXPECT_EQ(Problems(again), "");
    EXPECT_TRUE(again.changes.empty());
  }
}

// An address book as a spreadsheet saves it: a BOM, ";", CR LF, its own column order and
// case, quoted fields, no number column (rows in order); waypoints in decimal degrees.
TEST_F(SheetExchangeTest, ReadsASpreadsheetsFileMatchingColumnsByHeading) {
  Start();
  // Headings are matched whatever their case and in the file's own order. With no number column,
  // the records fill rows 0 and 1 in order, and names are upper-cased.
  const ImportReport ids = Import("GI_Sheet_DscId",
                                  "\xEF\xBB\xBFname;mmsi or group id\r\n"
                                  "\"Sea; Dog\";235012345\r\n"
                                  "\"Cap \"\"N\"\"\";002350123\r\n");
  EXPECT_EQ(Problems(ids), "");
  Sheet& sheet = *workspace_->CurrentSheet();
  EXPECT_EQ(Text(sheet, CL_DscIndId_Id, 0), "235012345");
  EXPECT_EQ(Text(sheet, CL_DscIndId_Comment, 0), "SEA; DOG");
  EXPECT_EQ(Text(sheet, CL_DscIndId_Id, 1), "002350123");
  EXPECT_EQ(Text(sheet, CL_DscIndId_Comment, 1), "CAP \"N\"");

  // Worked example: -33.8568 gives 33°51.4080'S, and 0.2153 × 60 = 12.918 gives 151°12.9180'E. The
  // row given as "MOB" lands at index 50, where 50.5 and -0.25 become 50°30' N and 000°15' W.
  const ImportReport points = Import("GI_Sheet_Waypt",
                                     "No.,Latitude,Longitude,Name\n"
                                     "4,-33.8568,151.2153,Opera\n"
                                     "MOB,50.5,-0.25,MOB\n");
  EXPECT_EQ(Problems(points), "");
  Sheet& waypoints = *workspace_->CurrentSheet();
  EXPECT_EQ(Text(waypoints, CL_Waypt_Name, 3), "OPERA");
  EXPECT_EQ(Text(waypoints, CL_Waypt_Lat, 3), "33\u00B051.4080'S");
  EXPECT_EQ(Text(waypoints, CL_Waypt_Lon, 3), "151\u00B012.9180'E");
  EXPECT_EQ(Text(waypoints, CL_Waypt_Lat, 50), "50\u00B030.0000'N");
  EXPECT_EQ(Text(waypoints, CL_Waypt_Lon, 50), "000\u00B015.0000'W");
}

// Files with mistakes: every problem is listed with its line and column, and the image is left
// exactly as it was, also where other rows of the same file were fine.
TEST_F(SheetExchangeTest, AnyBadValueListsEveryProblemAndChangesNothing) {
  // Unknown headings, headings named twice, rows the sheet lacks and rows given twice are all
  // refused, together with bad values, in line order.
  const struct {
    const char* sheet;
    std::string csv;
    std::vector<std::string> problems;
  } cases[] = {
      {"GI_Sheet_DscId",
       "No.,MMSI or group ID,Name\n1,235012345,GOOD\n2,23501234,SHORT\n3,23501234X,LETTERS\n",
       {"line 3, MMSI or group ID: 8 digits, a ship's MMSI has 9",
        "line 4, MMSI or group ID: '23501234X' is not all digits"}},
      {"GI_Sheet_DscId",
       "Name,MMSI or group ID\nA NAME MUCH TOO LONG,235012345\n",
       {"line 2, Name: 'A NAME MUCH TOO LONG' is too long (20 characters): the radio "
        "keeps only 'A NAME MUC'"}},
      {"GI_Sheet_DscId",
       "No.,MMSI or group ID,Kind\n1,023501234,Individual\n",
       {"line 2, Kind: 'Individual' cannot be given: the cell shows 'Group' and takes no input "
        "here (it follows from the row's other values)"}},
      {"GI_Sheet_DscId",
       "No.,MMSI,Name,Name\n1,235012345,A,B\n",
       {"line 1, MMSI: no column of this sheet is called so (No., MMSI or group ID, Kind, Name)",
        "line 1, Name: the column is named twice",
        "line 2, Name: 'A' cannot be given: the cell shows '' and takes no input here (it "
        "follows from the row's other values)"}},
      {"GI_Sheet_DscId",
       "No.,MMSI or group ID\n1,235012345\n101,235012346\n1,235012347\n",
       {"line 3, No.: this sheet has no row '101'",
        "line 4, No.: row '1' is given on line 2 already"}},
      {"GI_Sheet_Waypt",
       "No.,Name,Latitude,Longitude\n1,OK,35.5,139.5\n2,NORTH,91,0\n3,EAST,10\u00B000.0000'N,"
       "180.5\n4,MINUTES,10\u00B061.0000'N,0\n5,WORDS,north,0\n",
       {"line 3, Latitude: latitude 91° is beyond 90°",
        "line 4, Longitude: longitude 180.5° is beyond 180°",
        "line 5, Latitude: 61 minutes: a degree has 60",
        "line 6, Latitude: not a latitude: write 35°41.2345'N or 35.6872"}},
      {"GI_Sheet_IntCh",
       "Ch,Use,Scan tag\n16,Use,Maybe\n17,Later,No\n",
       {"line 2, Scan tag: 'Maybe' is none of No, Yes",
        "line 2, Use: 'Use' would show as 'Use P': the priority (P) and call (C) channel move "
        "only when another channel is made so",
        "line 3, Use: write Use or Skip, followed by P or C for the priority or call channel"}},
      {"GI_Sheet_FreeCh",
       "No.,Name\n1,\"open\n",
       {"line 2, column 3: the quote opened here is never closed"}},
  };
  // Every problem in a file is listed in line order, one per line, each with the column heading as
  // the file wrote it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.csv);
    Start();
    EepromImage before;
    before.CopyFrom(Image());
    // Import applies by default, yet any problem stops the whole file, so cells from the good rows
    // are not written either.
    const ImportReport report = Import(c.sheet, c.csv);
    std::string expected;
    for (const std::string& p : c.problems) expected += p + "\n";
    EXPECT_EQ(Problems(report), expected);
    EXPECT_FALSE(report.applied);
    EXPECT_TRUE(Image().IsEqual(before));
  }
}

// A preview lists what would change, cell by cell, and leaves the image as it was; the same
// file then applied changes exactly those cells.
TEST_F(SheetExchangeTest, APreviewListsTheChangesWithoutMakingThem) {
  Start();
  EepromImage before;
  before.CopyFrom(Image());
  const std::string csv = "No.,MMSI or group ID,Name\n3,235012345,Sea dog\n";
  // The false argument makes this a preview only.
  const ImportReport preview = Import("GI_Sheet_DscId", csv, false);
  EXPECT_EQ(Problems(preview), "");
  EXPECT_FALSE(preview.applied);
  EXPECT_TRUE(Image().IsEqual(before));
  ASSERT_EQ(preview.changes.size(), 3u);  // the ID, and with it the kind, and the name
  EXPECT_EQ(preview.changes[0].line, 2);
  EXPECT_EQ(preview.changes[0].row, "3");
  EXPECT_EQ(preview.changes[0].column, "MMSI or group ID");
  EXPECT_EQ(preview.changes[0].after, "235012345");
  EXPECT_EQ(preview.changes[2].column, "Name");
  EXPECT_EQ(preview.changes[2].after, "SEA DOG");

  const ImportReport applied = Import("GI_Sheet_DscId", csv, true);
  EXPECT_TRUE(applied.applied);
  // Applying the same file makes the same number of changes that the preview listed.
  EXPECT_EQ(applied.changes.size(), preview.changes.size());
  EXPECT_TRUE(Image().IsDifferent(before));
}

// The File menu's commands: enabled on table sheets only; an import shows what changes
// first, is made only on Yes, and is one undo step; a refused file says why and changes nothing.
TEST_F(SheetExchangeTest, MenuCommandsPreviewTheImportAndUndoItInOneStep) {
  Start();
  // The menu item's cell is drawn through ExecuteCell with kActionDraw, and the disabled flag that
  // drawing leaves on it is read back.
  const auto disabled = [&](int32_t label) {
    CellRecord item;
    item.label = label;
    ExecuteCell(*workspace_, item, kActionDraw);
    return item.UserFlag(kUserFlagDisabled);
  };
  Open("GI_Sheet_DscSet");
  EXPECT_TRUE(disabled(CL_Menu_File_ImportCsv));
  EXPECT_TRUE(disabled(CL_Menu_File_ExportCsv));
  Open("GI_Sheet_DscId");
  EXPECT_FALSE(disabled(CL_Menu_File_ImportCsv));
  EXPECT_FALSE(disabled(CL_Menu_File_ExportCsv));

  const std::string exported = (dir_.path() / "ids.csv").string();
  // The queued path answers the save dialog. The written file must match ExportCsv for the current
  // sheet exactly.
  ui_.QueueFile(exported);
  workspace_->ExportSheetCsv();
  EXPECT_EQ(TempDir::ReadFile(exported),
            SheetExchange(*workspace_->CurrentSheet(), Image()).ExportCsv());

  EepromImage before;
  before.CopyFrom(Image());
  const std::string book =
      dir_.WriteFile("book.csv", "No.,MMSI or group ID,Name\n2,235012345,SEA DOG\n");
  ui_.QueueFile(book);
  // Answering No must leave the image unchanged and add no undo step.
  ui_.QueueAnswer(MsgAnswer::No);
  workspace_->ImportSheetCsv();
  ASSERT_EQ(ui_.shown().size(), 1u);
  // Each change is shown as "row, column: before → after"; the before side is empty because the
  // default row is blank.
  EXPECT_EQ(ui_.shown()[0].text,
            "Importing book.csv changes these 3 values of the sheet. Do you want to import it?\n"
            "2, MMSI or group ID:  \u2192 235012345\n2, Kind:  \u2192 Individual\n"
            "2, Name:  \u2192 SEA DOG");
  EXPECT_TRUE(Image().IsEqual(before));
  EXPECT_FALSE(workspace_->CanUndo());

  ui_.Clear();
  ui_.QueueFile(book);
  ui_.QueueAnswer(MsgAnswer::Yes);
  // This time the file is imported on Yes, and the single undo step is named after it.
  workspace_->ImportSheetCsv();
  EXPECT_TRUE(Image().IsDifferent(before));
  EXPECT_EQ(workspace_->UndoStepName(), "Import of book.csv");
  workspace_->Undo();
  EXPECT_TRUE(Image().IsEqual(before));
  EXPECT_FALSE(workspace_->CanUndo()) << "the import was more than one step";

  ui_.Clear();
  // A file with a problem gets one message, with no question asked, since no answer is queued, and
  // it leaves nothing to undo.
  ui_.QueueFile(dir_.WriteFile("bad.csv", "No.,MMSI or group ID\n2,23501234\n"));
  workspace_->ImportSheetCsv();
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text,
            "bad.csv cannot be imported, so nothing was changed:\n"
            "line 2, MMSI or group ID: 8 digits, a ship's MMSI has 9");
  EXPECT_FALSE(workspace_->CanUndo());
}

}  // namespace
