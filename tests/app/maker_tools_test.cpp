// The maker's tools on the running program: the debug compare and its reference, the memory
// window over the working image, the bit-field dialog that edits one of its bytes, and the
// log window that shows a clone's frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/headless_window.h"
#include "app/main_controller.h"
#include "app/workspace.h"
#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "comm/clone_driver.h"
#include "comm/clone_frames.h"
#include "debug/bit_field_dialog.h"
#include "debug/image_compare.h"
#include "debug/log_window.h"
#include "debug/memory_window.h"
#include "radio/number_format.h"
#include "sim/sim_radio.h"
#include "support/memory_line.h"
#include "support/program_environment.h"
#include "support/recording_canvas.h"

namespace {

// Ends in a slash and serves as the program directory for both the controller and the workspace.
const std::string kDataDir = std::string(PST_SOURCE_DATA_DIR) + "/";

// The grid cell of the bit-field dialog's column n.
std::optional<GridCell> BitCell(const Sheet& bits, int column) {
  // Scans rows then columns and returns the first cell labelled CL_FBits whose index is the wanted
  // column; empty when none matches.
  for (int r = 0; r < bits.Rows(); ++r) {
    for (int c = 0; c < bits.Columns(); ++c) {
      const CellRecord& cell = bits.Cell(c, r);
      if (cell.label == CL_FBits && cell.index == column) return GridCell{c, r};
    }
  }
  return std::nullopt;
}

// A window that has the maker tools and records the compare windows it was asked for.
class MakerForm : public HeadlessWindow {
 public:
  // Records the compare lines instead of showing them, so tests can read each compare's result.
  void ShowDebugCompare(const std::vector<std::string>& lines) override {
    compares.push_back(lines);
  }
  // Only the maker tools are offered, which lets the workspace handle the debug compare events.
  bool Offers(WindowFeature feature) const override {
    return feature == WindowFeature::kMakerTools;
  }
  std::vector<std::vector<std::string>> compares;
};

// Builds the controller, then the document over it, then the workspace with an in-memory line. The
// form serves as both view and form host before Attach.
class MakerToolsTest : public ::testing::Test, protected ProgramEnvironment {
 protected:
  MakerToolsTest() {
    controller_ = std::make_unique<MainController>(*settings_, kDataDir, services_);
    document_ = std::make_unique<Document>(*controller_, *settings_, services_);
    WorkspaceOptions options;
    options.program_dir = kDataDir;
    workspace_ =
        std::make_unique<Workspace>(*controller_, *document_, *settings_,
                                    std::make_unique<MemoryLine>(clock_), options, services_);
    workspace_->SetView(&form_);
    workspace_->SetFormHost(&form_);
    workspace_->Attach();
    // Lets events posted while attaching through before Record is subscribed, so they are never
    // counted.
    clock_.Advance(20);
    events_.Subscribe(&MakerToolsTest::Record, this);
  }
  // Unsubscribes first so no event reaches a half-destroyed fixture; the dialog goes before the
  // memory window whose sheet it edits, and the form host is cleared before the workspace goes.
  ~MakerToolsTest() override {
    events_.Unsubscribe(&MakerToolsTest::Record, this);
    dialog_.reset();
    memory_.reset();
    workspace_->SetFormHost(nullptr);
    workspace_.reset();
    document_.reset();
    controller_.reset();
  }

  // Static callback for the event manager; the void pointer is the fixture passed to Subscribe.
  static void Record(void* self, const Event& event) {
    static_cast<MakerToolsTest*>(self)->seen_.push_back(event.type);
  }
  // Lets the posted events through and says how many of this type went by since the last call.
  int Delivered(int32_t type) {
    // Advancing 20 lets posted events through; seen_ is cleared, so the next call counts only
    // later events.
    clock_.Advance(20);
    const int n = static_cast<int>(std::count(seen_.begin(), seen_.end(), type));
    seen_.clear();
    return n;
  }

  EepromImage& Working() { return controller_->working_image(); }
  EepromImage& Reference() { return controller_->compare_image(); }

  // Replaces any memory window opened earlier.
  MemoryWindow& OpenMemory() {
    memory_ =
        std::make_unique<MemoryWindow>(workspace_->Context(), Working(), workspace_->Handler());
    return *memory_;
  }

  // Presses Enter on the byte in the memory window and opens the bit-field dialog it asks for.
  BitFieldDialog& OpenBitField(int32_t address) {
    // Enter on a byte asks for the bit editor through the sheet's handler, so the handler is
    // wrapped for one key press to keep the capsule carrying that request.
    Sheet& sheet = memory_->SheetModel();
    std::optional<CellCapsule> request;
    sheet.SetHandler([&](CellCapsule& capsule, HandlerMode mode) {
      const HandlerResult result = RunCellHandler(workspace_->Handler(), capsule, mode);
      if (capsule.popup.kind == kPopupBitEditor) request = capsule;
      return result;
    });
    EXPECT_TRUE(memory_->GoTo(address));
    sheet.Char(kActionEnter);
    // Restored before request goes out of scope, since the wrapper refers to it; later keys then
    // take the workspace's normal path.
    sheet.SetHandler(workspace_->Handler());
    EXPECT_TRUE(request.has_value());
    // The dialog starts from the popup's value and writes back through the captured capsule; each
    // close is counted in closed_.
    dialog_ = std::make_unique<BitFieldDialog>(sheet, *request, request->popup.value,
                                               BitFieldDialog::Options{}, workspace_->Handler());
    dialog_->SetClosedHandler([this] { ++closed_; });
    return *dialog_;
  }

  MakerForm form_;
  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<MemoryWindow> memory_;
  std::unique_ptr<BitFieldDialog> dialog_;
  std::vector<int32_t> seen_;
  int closed_ = 0;
};

// --- Compare ---

TEST_F(MakerToolsTest, CompareShowsTheChangesSinceTheLastCompareAndMovesTheReferenceOn) {
  // Equal images: nothing to show, and the reference is taken again all the same.
  events_.Send(kEvDebugCompare);
  // With equal images the compare has no lines, yet it still counts as a compare.
  ASSERT_EQ(form_.compares.size(), 1u);
  EXPECT_TRUE(form_.compares[0].empty());
  EXPECT_EQ(DebugCompareCaption(form_.compares[0]), "Debug compare \u2014 no differences");

  // Byte 0x3000 changes in the working image only, so the reference keeps its old value at_3000;
  // the other two bytes are set on both sides.
  Working().SetByte(0x3000, Working().GetByte(0x3000) ^ 0xFF);
  Working().SetByte(0x0010, 0xAB);
  Reference().SetByte(0x0010, 0x01);
  Working().SetByte(0x0D60, 'Q');
  Reference().SetByte(0x0D60, 'A');
  const uint8_t at_3000 = Reference().GetByte(0x3000);
  events_.Send(kEvDebugCompare);
  char third[32];
  std::snprintf(third, sizeof third, "3000 : %02X -> %02X", at_3000, at_3000 ^ 0xFF);
  // Lines are ordered by address and read reference value, then working value; 'A' is 0x41 and 'Q'
  // is 0x51.
  const std::vector<std::string> expected = {"0010 : 01 -> AB", "0D60 : 41 -> 51", third};
  EXPECT_EQ(form_.compares.back(), expected);
  EXPECT_EQ(DebugCompareCaption(form_.compares.back()), "Debug compare \u2014 3 bytes differ");
  EXPECT_EQ(DebugCompareText(form_.compares.back()),
            "0010 : 01 -> AB\n0D60 : 41 -> 51\n" + std::string(third) + "\n");
  // After the compare the reference equals the working image.
  EXPECT_FALSE(Reference().IsDifferent(Working()));
  // Two, one per compare sent so far, because nothing has been counted since the fixture
  // subscribed.
  EXPECT_EQ(Delivered(kEvWarningCheckDone), 2) << "the memory window refreshes";

  events_.Send(kEvDebugCompare);
  EXPECT_TRUE(form_.compares.back().empty()) << "the second compare starts from the first";

  // Different sizes: the one line, and the reference takes the working image's size.
  Reference().SetSize(16);
  events_.Send(kEvDebugCompare);
  EXPECT_EQ(form_.compares.back(), std::vector<std::string>{"Not match size !"});
  EXPECT_EQ(DebugCompareCaption(form_.compares.back()), "Debug compare \u2014 sizes differ");
  EXPECT_EQ(Reference().GetSize(), Working().GetSize());
}

// kEvSetCompareReference copies the working image into the reference, raises one warning check and
// puts a notice in the status line.
TEST_F(MakerToolsTest, SettingTheReferenceSaysSoInTheStatusLine) {
  Working().SetByte(0x0100, Working().GetByte(0x0100) ^ 1);
  events_.Send(kEvSetCompareReference);
  EXPECT_FALSE(Reference().IsDifferent(Working()));
  EXPECT_EQ(Delivered(kEvWarningCheckDone), 1);
  EXPECT_EQ(workspace_->status_text(), kCompareReferenceSetNotice);
}

// Each line is written with a newline after it; a cancelled file dialog returns false, and a path
// in a missing folder returns false after an error message.
TEST_F(MakerToolsTest, CompareLinesAreSavedAsATextFile) {
  const std::string path = (dir_.path() / "compare.txt").string();
  ui_.QueueFile(path);
  ASSERT_TRUE(SaveDebugCompareLines(ui_, overlay_, {"0010 : 01 -> AB", "0011 : 00 -> 01"}));
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), "0010 : 01 -> AB\n0011 : 00 -> 01\n");

  ui_.QueueFile(std::nullopt);
  EXPECT_FALSE(SaveDebugCompareLines(ui_, overlay_, {"x"})) << "cancelled";
  ui_.QueueFile((dir_.path() / "no-folder" / "compare.txt").string());
  EXPECT_FALSE(SaveDebugCompareLines(ui_, overlay_, {"x"}));
  ASSERT_FALSE(ui_.shown().empty());
  EXPECT_EQ(ui_.shown().back().icon, MsgIcon::Error);
}

// --- Memory window ---

TEST_F(MakerToolsTest, MemoryWindowCellsStandForTheirAddresses) {
  // Label CL_EeDebugWin_0 plus the low four bits and index address / 16; for 0x0123 that is label
  // offset 3 and index 0x12.
  MemoryWindow& window = OpenMemory();
  for (const int32_t address : {0x0000, 0x0123, 0x3FFF, 0x406C}) {
    const GridCell cell = MemoryWindow::CellOfAddress(address);
    const CellRecord& record = window.SheetModel().Cell(cell.col, cell.row);
    EXPECT_EQ(record.label, CL_EeDebugWin_0 + address % 16) << address;
    EXPECT_EQ(record.index, address / 16) << address;
    ASSERT_TRUE(window.GoTo(address));
    EXPECT_EQ(window.CurrentAddress(), address);
  }
}

// Flips bit 4 of byte 0 so that it is the only difference from the reference; Delivered clears the
// events this caused.
TEST_F(MakerToolsTest, MemoryWindowSearchesDifferencesAndMovesTheCursorToThem) {
  MemoryWindow& window = OpenMemory();
  int changed = 0;
  window.SetChangedHandler([&] { ++changed; });
  Working().SetByte(0x0000, Working().GetByte(0x0000) ^ 0x10);
  Delivered(kEvEeDebugGoTo);

  // F3 from the last address of the radio's memory goes on at address 0.
  ASSERT_TRUE(window.GoTo(0x3FFF));
  // F3 searches forward and wraps from 0x3FFF to 0; F4 searches backward.
  window.SheetModel().KeyDown(kKeyF1 + 2, 0);
  EXPECT_EQ(Delivered(kEvEeDebugGoTo), 1);
  EXPECT_EQ(window.CurrentAddress(), 0x0000);
  EXPECT_GT(changed, 0);

  // F4 from address 0 finds nothing below it and stays quiet.
  window.SheetModel().KeyDown(kKeyF1 + 3, 0);
  EXPECT_EQ(Delivered(kEvEeDebugGoTo), 0);
  EXPECT_EQ(window.CurrentAddress(), 0x0000);

  // F4 from further up comes back to it; no search changes a byte.
  EepromImage before;
  before.CopyFrom(Working());
  ASSERT_TRUE(window.GoTo(0x0200));
  window.SheetModel().KeyDown(kKeyF1 + 3, 0);
  EXPECT_EQ(Delivered(kEvEeDebugGoTo), 1);
  EXPECT_EQ(window.CurrentAddress(), 0x0000);
  EXPECT_FALSE(before.IsDifferent(Working()));
}

// Typing a hex digit opens the editor with that digit; the committed "AF" becomes byte 0xAF,
// repaints and marks the document modified.
TEST_F(MakerToolsTest, TypedHexDigitsWriteTheByte) {
  MemoryWindow& window = OpenMemory();
  Sheet& sheet = window.SheetModel();
  ASSERT_TRUE(window.GoTo(0x0123));
  Delivered(kEvRepaintBound);
  sheet.Char('a');
  ASSERT_TRUE(sheet.Editor().open);
  EXPECT_EQ(sheet.Editor().text, "A") << "lower case is shown upper case";
  sheet.EditorTextChanged("AF", 2, 0);
  sheet.CommitEditor();
  EXPECT_EQ(Working().GetByte(0x0123), 0xAF);
  EXPECT_GE(Delivered(kEvRepaintBound), 1);
  EXPECT_TRUE(document_->IsModified());
  const GridCell cell = MemoryWindow::CellOfAddress(0x0123);
  EXPECT_EQ(sheet.CellText(cell.col, cell.row), "AF");

  // Characters that are no hexadecimal digits change nothing.
  sheet.Char('x');
  // A non-hex character opens no editor, so the byte stays 0xAF.
  EXPECT_FALSE(sheet.Editor().open);
  EXPECT_EQ(Working().GetByte(0x0123), 0xAF);
}

// The label shows the byte as hex, unsigned and signed, then the word read low byte first: 0xFE,
// 0x01 gives 0x01FE = 510, and 0xFE, 0xFF gives 0xFFFE = 65534, or -2 signed.
TEST_F(MakerToolsTest, ValueLabelShowsTheByteAndTheWordAtTheCursor) {
  MemoryWindow& window = OpenMemory();
  Working().SetByte(0x0200, 0xFE);
  Working().SetByte(0x0201, 0x01);
  ASSERT_TRUE(window.GoTo(0x0200));
  EXPECT_EQ(window.ValueLabel(), "FE, 254, -2, \n01FE, 510, 510");
  Working().SetByte(0x0201, 0xFF);
  EXPECT_EQ(window.ValueLabel(), "FE, 254, -2, \nFFFE, 65534, -2");
  // The image's last byte has no second byte: the word's high byte is 0.
  Working().SetByte(0x406C, 0x80);
  ASSERT_TRUE(window.GoTo(0x406C));
  EXPECT_EQ(window.ValueLabel(), "80, 128, -128, \n0080, 128, 128");
}

// Setting the reference from the window refreshes the window; Redraw sends one
// kEvRebuildChannelSheets.
TEST_F(MakerToolsTest, SetCompFromTheMemoryWindowTakesTheReference) {
  MemoryWindow& window = OpenMemory();
  Working().SetByte(0x0300, Working().GetByte(0x0300) ^ 1);
  int refreshed = 0;
  window.SetChangedHandler([&] { ++refreshed; });
  window.SetCompareReference();
  EXPECT_FALSE(Reference().IsDifferent(Working()));
  EXPECT_GE(Delivered(kEvWarningCheckDone), 1);
  EXPECT_GT(refreshed, 0);
  window.Redraw();
  EXPECT_EQ(Delivered(kEvRebuildChannelSheets), 1);
}

// --- Bit-field dialog ---

TEST_F(MakerToolsTest, BitFieldOverlayIsTheThirtyTwoLines) {
  const std::vector<std::string> expected = {
      "#GI_Sheet_FBitsR_Style",
      "(FixedCols=1)(FixedRows=1)",
      "#GI_Sheet_FBitsR_BasicCell",
      "{($Basic)(PopupMenu=GI_PMenu_NoItem)}",
      "#GI_Sheet_FBitsR_Cells",
      "",
      "|{($iChI)}B7||{($iChI)}B6||{($iChI)}B5||{($iChI)}B4||{($iChI)}B3||{($iChI)}B2|"
      "|{($iChI)}B1||{($iChI)}B0|",
      "",
      "|{($eWh)^(%CL_FBits[1])}9|{($iQp)}|{($eWh)^(%CL_FBits[2])}9|{($iQp)}"
      "|{($eWh)^(%CL_FBits[3])}9|{($iQp)}|{($eWh)^(%CL_FBits[4])}9|{($iQp)}"
      "|{($eWh)^(%CL_FBits[5])}9|{($iQp)}|{($eWh)^(%CL_FBits[6])}9|{($iQp)}"
      "|{($eWh)^(%CL_FBits[7])}9|{($iQp)}|{($eWh)^(%CL_FBits[8])}9|",
      "",
      "",
      "#",
      "#CellModel_iChI",
      "^-WH(Color=clGray)(Font=,,clWhite,,,fsBold,)",
      "#CellModel_eWh",
      "S<_WHB",
      "#CellModel_iQp",
      "(%CT_Null.CL_Misc_QuarterPillar)",
      "#CellModel_Basic",
      "<-(Color=clWindow)(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)(PopupMenu=GI_PMenu_Edit)",
      "#GI_PMenu_NoItem_BasicCell",
      "{($Basic)}",
      "#GI_PMenu_NoItem_Body",
      "+No item\t{(%CT_PopupMenu.CL_PMenu_NoItem)}",
      "#",
      "#GI_PMenu_Edit_BasicCell",
      "{($Basic)(%CT_PopupMenu.)}",
      "#GI_PMenu_Edit_Body",
      "+Edit...\t{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}",
      "#",
      "#End_Of_Ovl",
      "",
  };
  // With heading kind 6 the columns read B7 to B0, and each cell below is CL_FBits[1] to [8].
  EXPECT_EQ(BitFieldDialog::OverlayLines(1, 8, 6), expected);
  // The other headings, by their first cells.
  const struct {
    int kind;
    const char* starts;
  } headings[] = {{1, "|{($iChI)}9||{($iChI)}A|"}, {2, "|{($iChI)}9||{($iChI)}0|"},
                  {3, "|{($iChI)}I||{($iChI)}J|"}, {4, "|{($iChI)}A||{($iChI)}B|"},
                  {5, "|{($iChI)}N||{($iChI)}O|"}, {0, "|{($iChI)}9||{($iChI)}10|"}};
  // Index 6 is the heading row; rfind with position 0 only matches at the start, so this checks a
  // prefix.
  for (const auto& h : headings) {
    EXPECT_EQ(BitFieldDialog::OverlayLines(9, 10, h.kind)[6].rfind(h.starts, 0), 0u) << h.kind;
  }
}

// Column 1 stands for bit 7 and column 8 for bit 0, so the two presses give 0x81, held shifted by
// kBitEditorShift. The byte changes only on Apply, and a second Apply neither writes nor closes
// again.
TEST_F(MakerToolsTest, BitFieldDialogEditsTheBitsOfTheByteAndWritesThemThroughItsCell) {
  OpenMemory();
  Working().SetByte(0x0400, 0x00);
  BitFieldDialog& dialog = OpenBitField(0x0400);
  Sheet& bits = dialog.SheetModel();
  ASSERT_TRUE(bits.Built());
  EXPECT_EQ(dialog.Value(), 0);
  // The columns by their cells: Space on column 1 and 8 sets the byte's bits 7 and 0.
  for (const int column : {1, 8}) {
    const std::optional<GridCell> cell = BitCell(bits, column);
    ASSERT_TRUE(cell.has_value()) << column;
    EXPECT_EQ(bits.CellText(cell->col, cell->row), "");
    ASSERT_TRUE(bits.SelectCell(cell->col, cell->row));
    bits.Char(kActionSpace);
    EXPECT_EQ(bits.CellText(cell->col, cell->row), "o");
  }
  EXPECT_EQ(dialog.Value(), 0x81 << kBitEditorShift);
  EXPECT_TRUE(dialog.Bit(1));
  EXPECT_FALSE(dialog.Bit(2));
  EXPECT_EQ(Working().GetByte(0x0400), 0x00) << "nothing is written before it applies";

  dialog.Apply();
  EXPECT_EQ(Working().GetByte(0x0400), 0x81);
  EXPECT_EQ(closed_, 1);
  dialog.Apply();
  EXPECT_EQ(closed_, 1) << "it applies once";
  EXPECT_TRUE(document_->IsModified());
}

// Byte 0x10 has bit 4 set; Toggle(8) adds bit 0, so applying writes 0x11. Losing focus and
// kEvCommitEditors apply; after Cancel nothing applies, and each case closes exactly once.
TEST_F(MakerToolsTest, BitFieldDialogAppliesOnFocusLossAndEventTwentyOneButNotAfterCancel) {
  OpenMemory();
  struct Case {
    const char* name;
    std::function<void(BitFieldDialog&)> finish;
    bool writes;
  };
  const Case cases[] = {
      {"focus lost", [](BitFieldDialog& d) { d.FocusLost(); }, true},
      {"kEvCommitEditors", [this](BitFieldDialog&) { events_.Send(kEvCommitEditors); }, true},
      {"cancel", [](BitFieldDialog& d) { d.Cancel(); }, false},
      {"cancel, then focus lost",
       [](BitFieldDialog& d) {
         d.Cancel();
         d.FocusLost();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Working().SetByte(0x0500, 0x10);
    closed_ = 0;
    BitFieldDialog& dialog = OpenBitField(0x0500);
    EXPECT_TRUE(dialog.Bit(4)) << "column 4 is bit 4 of the byte";
    dialog.Toggle(8);
    c.finish(dialog);
    EXPECT_EQ(Working().GetByte(0x0500), c.writes ? 0x11 : 0x10);
    EXPECT_EQ(closed_, 1);
    // Destroyed before the next case so each case starts with a new dialog.
    dialog_.reset();
  }
}

// Destroying the memory window cancels the dialog and closes it once; a later Apply writes
// nothing.
TEST_F(MakerToolsTest, BitFieldDialogWhoseOpenerGoesAwayWritesNothing) {
  OpenMemory();
  Working().SetByte(0x0600, 0x00);
  BitFieldDialog& dialog = OpenBitField(0x0600);
  dialog.Toggle(1);
  memory_.reset();  // the memory window closes, and its sheet with it
  EXPECT_TRUE(dialog.IsCancelled());
  EXPECT_EQ(closed_, 1);
  dialog.Apply();
  EXPECT_EQ(Working().GetByte(0x0600), 0x00);
}

TEST_F(MakerToolsTest, CheckMarkDrawModePaintsTheSixPointMark) {
  OpenMemory();
  Working().SetByte(0x0700, 0x80);
  const GridCell at = MemoryWindow::CellOfAddress(0x0700);
  ASSERT_TRUE(memory_->GoTo(0x0700));
  CellCapsule opener = memory_->SheetModel().MakeCapsule(at.col, at.row);
  BitFieldDialog::Options options;
  options.draw_mode = BitFieldDialog::DrawMode::kCheckMark;
  // Built straight from a capsule of the cell, with bit 7 set in the value.
  BitFieldDialog dialog(memory_->SheetModel(), opener, 0x80 << kBitEditorShift, options);
  Sheet& bits = dialog.SheetModel();
  RecordingCanvas canvas;
  // In check-mark mode a set bit is drawn as one six-point polygon and a clear bit draws none;
  // neither shows text.
  for (const int column : {1, 2}) {
    const std::optional<GridCell> cell = BitCell(bits, column);
    ASSERT_TRUE(cell.has_value());
    canvas.Clear();
    const CanvasRect rect{10, 20, 29, 35};
    bits.DrawCell(canvas, cell->col, cell->row, rect);
    const std::vector<RecordingCanvas::Call> marks = canvas.CallsOf(RecordingCanvas::Op::kPolygon);
    EXPECT_EQ(bits.CellText(cell->col, cell->row), "") << "no letter in this mode";
    if (column == 1) {
      ASSERT_EQ(marks.size(), 1u);
      const std::array<CanvasPoint, 6> corners = BitFieldDialog::CheckMarkPoints(rect);
      EXPECT_EQ(marks[0].points, std::vector<CanvasPoint>(corners.begin(), corners.end()));
    } else {
      EXPECT_TRUE(marks.empty()) << "a clear bit is blank";
    }
  }
  // A 20 x 16 cell: a box of 11.2 pixels centred, its points at the listed fractions.
  const std::array<CanvasPoint, 6> corners = BitFieldDialog::CheckMarkPoints({10, 20, 29, 35});
  const std::array<CanvasPoint, 6> expected = {CanvasPoint{14, 27}, CanvasPoint{14, 29},
                                               CanvasPoint{19, 34}, CanvasPoint{26, 26},
                                               CanvasPoint{26, 24}, CanvasPoint{19, 30}};
  EXPECT_EQ(corners, expected);
}

// --- Log window ---

// The frames of a read from the simulated radio, one line each, while a log is open; none and
// no trace at all without one.
TEST(LogWindowTest, ShowsOneLinePerFrameOfACloneWhileOpen) {
  // The simulated radio answers each byte written to the line with its own output.
  ManualClock clock;
  EventManager events(clock);
  auto device = std::make_unique<MemoryLine>(clock);
  MemoryLine* line = device.get();
  line->SetEcho(false);  // the radio echoes
  EepromImage image;
  image.SetSize(kImageSize);
  // Address times seven, kept to its low byte, so the data frames do not all carry the same bytes.
  for (int32_t a = 0; a < kImageSize; ++a) image.SetByte(a, static_cast<uint8_t>(a * 7));
  SimRadio radio(image, {});
  int radio_frames = 0;
  // Each byte is passed to the radio at once, and whatever it has to send back is delivered on the
  // line.
  line->SetWireHandler([&](uint8_t byte) {
    radio.Receive(&byte, 1);
    std::vector<uint8_t> out(radio.OutputPending());
    out.resize(radio.TakeOutput(out.data(), out.size()));
    // What the radio says after the echo of the computer's bytes ends in its own FDs.
    radio_frames += static_cast<int>(std::count(out.begin(), out.end(), kFrameEnd)) -
                    (byte == kFrameEnd ? 1 : 0);
    line->Deliver(out);
  });
  CloneDriver driver(std::move(device), clock);
  driver.Port().SetPortResolver([](int) { return "/dev/sim"; });
  driver.SetModelCode(0x3338, 0);
  driver.SetImageSize(kImageSize);
  driver.SetCommandPreamble(12);
  driver.SetEchoCheck(true);
  // Polls up to 100000 steps of 10 ms until the read's callback sets a result.
  const auto read = [&] {
    std::optional<CloneResultCode> code;
    EXPECT_TRUE(
        driver.StartRead(memory_map::kCloneAreaRanges, [&](CloneResult& r) { code = r.result; }));
    for (int i = 0; i < 100000 && !code; ++i) clock.Advance(10);
    EXPECT_EQ(code, CloneResultCode::kOk);
  };

  EXPECT_FALSE(driver.IsTracing());
  {
    // The log turns tracing on while it exists and off when destroyed, so the read after this
    // block runs without a trace.
    LogWindow log(driver, clock, events);
    EXPECT_TRUE(driver.IsTracing());
    std::vector<std::string> shown;
    log.SetAppendedHandler([&](const std::string& text) { shown.push_back(text); });
    events.SendText(kEvDebugLine, 0, 0, "a line of its own");
    read();
    const auto count = [&](const char* what) {
      return std::count_if(log.Lines().begin(), log.Lines().end(),
                           [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    // One "sent" line per frame the line carried, and one "received" line per radio frame.
    EXPECT_EQ(count("  sent FE"), static_cast<long>(line->frames().size()));
    EXPECT_EQ(count("  received FE"), radio_frames);
    // 16 data bytes per frame over the clone area, plus the end frame.
    EXPECT_EQ(radio_frames, (kCloneAreaLast + 1) / 16 + 1) << "the data frames and the end frame";
    EXPECT_EQ(log.Lines().front(), "a line of its own");
    EXPECT_EQ(shown.size(), log.Lines().size());
    // Every frame line carries the time, its direction and the whole frame.
    const auto frame = std::find_if(log.Lines().begin(), log.Lines().end(), [](const auto& l) {
      return l.find("received") != std::string::npos;
    });
    ASSERT_NE(frame, log.Lines().end());
    ASSERT_GT(frame->size(), 11u);
    // Position 5 holds '.' and positions 9 and 10 hold two spaces before the direction.
    EXPECT_EQ(frame->substr(5, 1) + frame->substr(9, 2), ".  ") << *frame;
    EXPECT_NE(frame->find("received FE EF EE E4 "), std::string::npos) << *frame;
    EXPECT_EQ(frame->find("..."), std::string::npos) << "the whole frame";
  }
  EXPECT_FALSE(driver.IsTracing()) << "closed, the log takes no trace";
  // A read after the log has closed must still complete normally.
  read();
}

}  // namespace
