// The row clipboard behind the tables' pop-up menus, run through HandleCell as the menu runs
// it: copy, paste, clear, and the block moves the menu keeps disabled.

#include "radio/channel_clipboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/overlays.h"
#include "radio/cell_host_fixture.h"
#include "radio/label_dispatch.h"
#include "support/scripted_ui.h"

namespace {

// A FakeCellHost whose Clipboard() hands HandleCell the ChannelClipboard member, so every copy,
// paste, clear and block move in these tests acts on one clipboard that the test can also query
// directly through clipboard().
class ClipboardHost : public FakeCellHost {
 public:
  using FakeCellHost::FakeCellHost;
  RowClipboard* Clipboard() override { return &rows; }
  ChannelClipboard rows{services()};
};

// The waypoint table starts here and holds 51 rows of 20 bytes, so row 50, the last, starts at
// kWaypoints + 1000.
constexpr int32_t kWaypoints = 0x3AA0;
constexpr int32_t kWaypointCount = 51;

// Address of waypoint row p; for example, row 3 starts 60 bytes past kWaypoints.
int32_t WaypointAddress(int32_t p) {
  return kWaypoints + 20 * p;
}

class ChannelClipboardTest : public CellHostTest {
 protected:
  // Every row starts in the unused form, so a paste into untouched rows needs no overwrite
  // question.
  ChannelClipboardTest() : host_(settings(), services()) {
    for (int32_t p = 0; p < kWaypointCount; ++p) MakeUnused(p);
  }

  EepromImage& image() { return host_.working; }
  ChannelClipboard& clipboard() { return host_.rows; }

  // Writes the unused form of row p: ten 0xFF name bytes, 0x5A in bytes 10 and 11, and zero
  // coordinates in bytes 12 to 19. The clearing test checks that the 0x5A bytes survive.
  void MakeUnused(int32_t p) {
    for (int32_t i = 0; i < 20; ++i) {
      image().SetByte(WaypointAddress(p) + i, i < 10 ? 0xFF : (i < 12 ? 0x5A : 0x00));
    }
  }
  // A waypoint in use named "WP<p>" at latitude p and longitude −p minutes.
  void PutWaypoint(int32_t p, const std::string& name) {
    // Pads the name with spaces to ten bytes and cuts a longer name at ten. Bytes 10 and 11 are
    // left as they were.
    for (int32_t i = 0; i < 10; ++i) {
      image().SetByte(WaypointAddress(p) + i,
                      static_cast<uint8_t>(i < int32_t(name.size()) ? name[size_t(i)] : ' '));
    }
    // Latitude sits at +12 and longitude at +16, each four bytes. Row 12 gets 120000 and -120000,
    // which the replaced-image test reads back.
    PutLong(WaypointAddress(p) + 12, p * 10000);
    PutLong(WaypointAddress(p) + 16, -p * 10000);
  }
  // Names row p "WP<p>", so the tests can tell where each row ended up after a move.
  void PutWaypoint(int32_t p) { PutWaypoint(p, "WP" + std::to_string(p)); }

  // Reads the ten name bytes and drops trailing spaces. An unused row's ten 0xFF bytes come back
  // whole, and an all-space name gives "" because npos + 1 wraps to 0.
  std::string Name(int32_t p) {
    std::string name;
    for (int32_t i = 0; i < 10; ++i) {
      name.push_back(static_cast<char>(image().GetByte(WaypointAddress(p) + i)));
    }
    return name.substr(0, name.find_last_not_of(' ') + 1);
  }
  // A row counts as unused when its name bytes are all 0xFF and both coordinates are zero. Bytes
  // 10 and 11 are not checked.
  bool Unused(int32_t p) {
    for (int32_t i = 0; i < 10; ++i) {
      if (image().GetByte(WaypointAddress(p) + i) != 0xFF) return false;
    }
    return Long(WaypointAddress(p) + 12) == 0 && Long(WaypointAddress(p) + 16) == 0;
  }
  // Assembles four bytes, low byte first, by walking from byte 3 down. For example, F0 D8 FF FF
  // becomes 0xFFFFD8F0, which the signed cast returns as -10000.
  int32_t Long(int32_t a) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | image().GetByte(a + i);
    return static_cast<int32_t>(v);
  }

  // Gives the pop-up command on the cell (category, position) with the rows low..high
  // selected, or none.
  CellCapsule Command(int32_t category, int32_t position, int32_t command,
                      std::optional<std::pair<int32_t, int32_t>> rows = std::nullopt) {
    CellRecord cell;
    cell.category = category;
    // Waypoints use the name column and every other category uses the comment column.
    cell.label = category == CT_Waypoint ? CL_Waypt_Name : CL_ChList_Comment;
    cell.index = position;
    CellCapsule capsule = DrawCapsule();
    capsule.cell = &cell;
    capsule.popup_command = command;
    // Without rows, no range is active and the command acts on the single row at position. The
    // range may be given high first, as {20, 10} is below.
    if (rows) {
      capsule.range_flags = kRangeActive;
      capsule.range_low = rows->first;
      capsule.range_high = rows->second;
    }
    HandleCell(host_, capsule, HandlerMode::kReportChanges);
    // cell is a local of this call, so the pointer is cleared before the capsule is handed back.
    capsule.cell = nullptr;
    return capsule;
  }

  // Whether the pop-up item is disabled on the row (category, position).
  bool ItemDisabled(int32_t item, int32_t category, int32_t position) {
    // Builds a pop-up menu item cell whose owner capsule points at the row. It then runs
    // HandleCell quietly and reads the disabled flag that the handler left on the item cell.
    CellRecord row_cell;
    row_cell.category = category;
    row_cell.index = position;
    CellCapsule row;
    row.cell = &row_cell;
    CellRecord cell;
    cell.category = CT_PopupMenu;
    cell.label = item;
    CellCapsule capsule = DrawCapsule();
    capsule.cell = &cell;
    capsule.owner = &row;
    HandleCell(host_, capsule, HandlerMode::kQuiet);
    return cell.UserFlag(kUserFlagDisabled);
  }

  // The status texts and the repaint events (code, argument) delivered since the last call.
  struct Seen {
    std::vector<std::string> statuses;
    std::vector<std::pair<int32_t, intptr_t>> repaints;
  };
  // Keeps type 4 events that carry text as status lines, and type 13 and 16 events with their
  // second value as repaints. The tests below see 13 with 0 after a change to several rows, and 16
  // with the row index after a change to one row.
  Seen TakeSeen() {
    Seen seen;
    for (const SeenEvent& e : TakeEvents()) {
      if (e.type == 4 && !e.text.empty()) seen.statuses.push_back(e.text);
      if (e.type == 13 || e.type == 16) seen.repaints.emplace_back(e.type, e.second);
    }
    return seen;
  }

  using Repaints = std::vector<std::pair<int32_t, intptr_t>>;

 private:
  // Stores a value low byte first; -10000 is written as F0 D8 FF FF.
  void PutLong(int32_t a, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) image().SetByte(a + i, static_cast<uint8_t>(v >> (8 * i)));
  }

  ClipboardHost host_;
};

TEST_F(ChannelClipboardTest, RowsPastedNearTheEndStopAtTheLastWaypoint) {
  for (int32_t p = 10; p <= 20; ++p) PutWaypoint(p);
  // Copies eleven rows, 10 through 20, given high first. The returned range request reports them
  // back in order, 10 to 20.
  const CellCapsule copied = Command(CT_Waypoint, 10, CL_PMenu_Copy, {{20, 10}});
  EXPECT_EQ(clipboard().count(), 11);
  EXPECT_TRUE(copied.range_flags & kRangeRequest);
  EXPECT_EQ(copied.range_low, 10);
  EXPECT_EQ(copied.range_high, 20);
  EXPECT_EQ(TakeSeen().statuses, std::vector<std::string>{"The rows were copied."});

  // Pasting eleven rows at 45 leaves room for only six, 45 to 50, so WP10 to WP15 land there and
  // the rest are dropped.
  const EepromImage before = image();
  const CellCapsule pasted = Command(CT_Waypoint, 45, CL_PMenu_Paste);
  EXPECT_TRUE(ui().shown().empty());  // the targets were all unused
  for (int32_t p = 45; p <= 50; ++p) {
    // Row p receives the copy of row p - 35; for example, row 45 gets WP10.
    EXPECT_EQ(Name(p), "WP" + std::to_string(p - 35));
    EXPECT_EQ(Long(WaypointAddress(p) + 12), (p - 35) * 10000);
  }
  // Nothing past the last waypoint, and nothing before the target, was touched.
  for (int32_t a = 0; a < image().GetSize(); ++a) {
    // Skips rows 45 to 50; every other byte of the image must match the snapshot.
    if (a >= WaypointAddress(45) && a < WaypointAddress(51)) continue;
    ASSERT_EQ(image().GetByte(a), before.GetByte(a)) << a;
  }
  EXPECT_EQ(pasted.range_low, 45);
  EXPECT_EQ(pasted.range_high, 50);
  const Seen seen = TakeSeen();
  EXPECT_EQ(seen.statuses, std::vector<std::string>{"The rows were pasted."});
  // A paste of several rows gives one repaint of type 13 rather than one per row.
  EXPECT_EQ(seen.repaints, (Repaints{{13, 0}}));
}

TEST_F(ChannelClipboardTest, PasteIsOfferedOnlyForTheCategoryCopied) {
  EXPECT_TRUE(ItemDisabled(CL_PMenu_Paste, CT_Waypoint, 3));  // nothing copied yet
  PutWaypoint(3);
  Command(CT_Waypoint, 3, CL_PMenu_Copy);
  EXPECT_FALSE(ItemDisabled(CL_PMenu_Paste, CT_Waypoint, 7));
  // The clipboard holds waypoints, so pasting on a DSC ID row is disabled.
  EXPECT_TRUE(ItemDisabled(CL_PMenu_Paste, CT_DscIndId, 0));

  // Given anyway, the command leaves the DSC IDs alone.
  const EepromImage before = image();
  Command(CT_DscIndId, 0, CL_PMenu_Paste);
  EXPECT_TRUE(image().IsEqual(before));

  // A single row pasted repaints its row only.
  TakeSeen();
  // The clipboard still holds the single row WP3 copied above.
  Command(CT_Waypoint, 7, CL_PMenu_Paste);
  EXPECT_EQ(Name(7), "WP3");
  EXPECT_EQ(TakeSeen().repaints, (Repaints{{16, 7}}));
}

TEST_F(ChannelClipboardTest, OverwriteIsAskedOnlyWhenATargetRowIsInUse) {
  PutWaypoint(1);
  PutWaypoint(2);
  Command(CT_Waypoint, 1, CL_PMenu_Copy, {{1, 2}});
  // Rows 30 and 31 are unused, so the two rows go in without a question.
  Command(CT_Waypoint, 30, CL_PMenu_Paste);
  EXPECT_TRUE(ui().shown().empty());
  EXPECT_EQ(Name(31), "WP2");

  // Row 41 is in use, so pasting the two copied rows at 40 must ask first.
  PutWaypoint(41, "KEEP");
  TakeSeen();
  ui().QueueAnswer(MsgAnswer::Cancel);
  const EepromImage before = image();
  Command(CT_Waypoint, 40, CL_PMenu_Paste);
  ASSERT_EQ(ui().shown().size(), 1u);
  EXPECT_EQ(ui().shown()[0].text, texts().GetMultiLine("GI_AppMess_Conv_Overwrite"));
  EXPECT_EQ(ui().shown()[0].caption, AppTitle(texts()));
  EXPECT_EQ(ui().shown()[0].icon, MsgIcon::Warning);
  EXPECT_EQ(ui().shown()[0].buttons, MsgButtons::OkCancel);
  // Cancel leaves the image unchanged and puts no status text.
  EXPECT_TRUE(image().IsEqual(before));
  EXPECT_TRUE(TakeSeen().statuses.empty());

  ui().QueueAnswer(MsgAnswer::Ok);
  // After Ok, both rows are written and KEEP in row 41 is overwritten by WP2.
  Command(CT_Waypoint, 40, CL_PMenu_Paste);
  EXPECT_EQ(Name(40), "WP1");
  EXPECT_EQ(Name(41), "WP2");
}

TEST_F(ChannelClipboardTest, ClearingAsksAndWritesTheUnusedForm) {
  for (int32_t p = 5; p <= 8; ++p) PutWaypoint(p);
  const EepromImage before = image();
  ui().QueueAnswer(MsgAnswer::Cancel);
  // Clearing rows 6 and 7 asks first; with Cancel queued, nothing is written.
  Command(CT_Waypoint, 6, CL_PMenu_Clear, {{6, 7}});
  EXPECT_TRUE(image().IsEqual(before));
  ASSERT_EQ(ui().shown().size(), 1u);
  EXPECT_EQ(ui().shown()[0].text, texts().GetMultiLine("GI_AppMess_Conv_Clear"));
  TakeSeen();

  ui().QueueAnswer(MsgAnswer::Ok);
  // Ok writes the unused form over rows 6 and 7 only, and each cleared row gets its own type 16
  // repaint.
  Command(CT_Waypoint, 6, CL_PMenu_Clear, {{6, 7}});
  EXPECT_TRUE(Unused(6));
  EXPECT_TRUE(Unused(7));
  EXPECT_EQ(Name(5), "WP5");
  EXPECT_EQ(Name(8), "WP8");
  // The two bytes after the name are the radio's and stay.
  EXPECT_EQ(image().GetByte(WaypointAddress(6) + 10), 0x5A);
  const Seen seen = TakeSeen();
  EXPECT_EQ(seen.statuses, std::vector<std::string>{"The rows were cleared."});
  EXPECT_EQ(seen.repaints, (Repaints{{16, 6}, {16, 7}}));
}

TEST_F(ChannelClipboardTest, ChannelTablesActOnlyAtTheirFirstPosition) {
  // Copy at position 5 of a channel table does nothing: the clipboard cannot paste and no status
  // appears.
  Command(CT_IntCh, 5, CL_PMenu_Copy);
  EXPECT_FALSE(clipboard().CanPaste(kPosInt));
  EXPECT_TRUE(TakeSeen().statuses.empty());

  image().SetByte(0x0D60, 'A');  // the comment of position 0
  Command(CT_IntCh, 0, CL_PMenu_Copy);
  EXPECT_TRUE(clipboard().CanPaste(kPosInt));
  // A copy from the INT table can be pasted only into the INT table, not into the USA one.
  EXPECT_FALSE(clipboard().CanPaste(kPosUsa));
  EXPECT_FALSE(ItemDisabled(CL_PMenu_Paste, CT_IntCh, 0));

  // A channel row always holds data: pasting over it asks first.
  image().SetByte(0x0D60, 'B');
  ui().QueueAnswer(MsgAnswer::Ok);
  // Position 0's comment was changed to 'B', and the paste restores the copied 'A' after the one
  // question.
  Command(CT_IntCh, 0, CL_PMenu_Paste);
  EXPECT_EQ(ui().shown().size(), 1u);
  EXPECT_EQ(image().GetByte(0x0D60), 'A');

  // Channel rows cannot be cleared.
  EXPECT_TRUE(ItemDisabled(CL_PMenu_Clear, CT_IntCh, 0));
  const EepromImage before = image();
  // Forced anyway, Clear writes nothing and shows no further question, so the shown count stays at
  // 1.
  Command(CT_IntCh, 0, CL_PMenu_Clear);
  EXPECT_TRUE(image().IsEqual(before));
  EXPECT_EQ(ui().shown().size(), 1u);
}

TEST_F(ChannelClipboardTest, CopiedRowsSurviveTheImageBeingReplaced) {
  PutWaypoint(12, "LIGHTHOUSE");
  Command(CT_Waypoint, 12, CL_PMenu_Copy);
  // Zeroing the whole image and rebuilding the unused rows shows that the clipboard keeps its own
  // copy of the row data.
  image().Fill(0x00);
  for (int32_t p = 0; p < kWaypointCount; ++p) MakeUnused(p);
  Command(CT_Waypoint, 0, CL_PMenu_Paste);
  EXPECT_EQ(Name(0), "LIGHTHOUSE");
  // 120000 is row 12's latitude, since PutWaypoint stores p * 10000.
  EXPECT_EQ(Long(WaypointAddress(0) + 12), 120000);
}

TEST_F(ChannelClipboardTest, DeleteMovesTheRowsBelowUpAndBlanksTheTail) {
  for (int32_t p = 0; p < kWaypointCount; ++p) PutWaypoint(p);
  ui().QueueAnswer(MsgAnswer::Ok);
  // Deletes rows 10 to 12 while every row is in use. The three rows go, rows 13 to 50 move up by
  // three, and the last three rows take the unused form.
  const CellCapsule deleted = Command(CT_Waypoint, 11, CL_PMenu_Delete, {{10, 12}});
  EXPECT_EQ(ui().shown().at(0).text, texts().GetMultiLine("GI_AppMess_Conv_Delete"));
  EXPECT_EQ(Name(9), "WP9");
  for (int32_t p = 10; p <= 47; ++p) EXPECT_EQ(Name(p), "WP" + std::to_string(p + 3));
  for (int32_t p = 48; p <= 50; ++p) EXPECT_TRUE(Unused(p)) << p;
  // The range is dropped, and the cursor is asked to move to the first deleted row, 10.
  EXPECT_FALSE(deleted.range_flags & (kRangeActive | kRangeRequest));
  EXPECT_TRUE(deleted.move_request);
  EXPECT_EQ(deleted.move_to.index, 10);
  const Seen seen = TakeSeen();
  EXPECT_EQ(seen.statuses, std::vector<std::string>{"The rows were deleted."});
  EXPECT_EQ(seen.repaints, (Repaints{{13, 0}}));

  // Deleting unused rows asks nothing.
  Command(CT_Waypoint, 49, CL_PMenu_Delete, {{49, 50}});
  EXPECT_EQ(ui().shown().size(), 1u);
}

TEST_F(ChannelClipboardTest, InsertPushesRowsDownAndAsksBeforeLosingAny) {
  for (int32_t p = 0; p <= 40; ++p) PutWaypoint(p);
  // Inserts two empty rows at 10. Rows 10 to 40 shift down to 12 to 42, and the two rows pushed
  // past the end, 49 and 50, were unused, so nothing is asked.
  const CellCapsule inserted = Command(CT_Waypoint, 10, CL_PMenu_Insert, {{10, 11}});
  EXPECT_TRUE(ui().shown().empty());  // rows 49 and 50 were unused
  EXPECT_TRUE(Unused(10));
  EXPECT_TRUE(Unused(11));
  EXPECT_EQ(Name(9), "WP9");
  for (int32_t p = 12; p <= 42; ++p) EXPECT_EQ(Name(p), "WP" + std::to_string(p - 2));
  EXPECT_EQ(inserted.range_low, 10);
  EXPECT_EQ(inserted.range_high, 11);
  EXPECT_EQ(TakeSeen().statuses, std::vector<std::string>{"Empty rows were inserted."});

  // With row 50 in use, inserting even one row would push it off the end. The overflow question is
  // shown, and Cancel leaves the image unchanged.
  PutWaypoint(50);
  ui().QueueAnswer(MsgAnswer::Cancel);
  const EepromImage before = image();
  Command(CT_Waypoint, 0, CL_PMenu_Insert);
  EXPECT_EQ(ui().shown().at(0).text, texts().GetMultiLine("GI_AppMess_Conv_Overflow"));
  EXPECT_TRUE(image().IsEqual(before));
}

TEST_F(ChannelClipboardTest, CarryMovesTheBlockPastItsNeighbour) {
  for (int32_t p = 0; p < kWaypointCount; ++p) PutWaypoint(p);
  // Carrying rows 10 to 12 up swaps them with row 9. The block becomes 9 to 11, WP9 goes to 12,
  // and the cursor follows from 11 to 10.
  const CellCapsule up = Command(CT_Waypoint, 11, CL_PMenu_CarryUp, {{10, 12}});
  EXPECT_EQ(Name(9), "WP10");
  EXPECT_EQ(Name(10), "WP11");
  EXPECT_EQ(Name(11), "WP12");
  EXPECT_EQ(Name(12), "WP9");
  EXPECT_EQ(up.range_low, 9);
  EXPECT_EQ(up.range_high, 11);
  EXPECT_EQ(up.move_to.index, 10);

  // Carrying rows 48 and 49 down swaps them with row 50. WP50 goes to 48, and the cursor moves
  // from 49 to 50.
  const CellCapsule down = Command(CT_Waypoint, 49, CL_PMenu_CarryDown, {{48, 49}});
  EXPECT_EQ(Name(48), "WP50");
  EXPECT_EQ(Name(49), "WP48");
  EXPECT_EQ(Name(50), "WP49");
  EXPECT_EQ(down.move_to.index, 50);

  // A block at the edge stays where it is.
  const EepromImage before = image();
  // Nothing lies above row 0 or below row 50, so both moves leave the image as it was.
  Command(CT_Waypoint, 0, CL_PMenu_CarryUp, {{0, 1}});
  Command(CT_Waypoint, 50, CL_PMenu_CarryDown);
  EXPECT_TRUE(image().IsEqual(before));
}

TEST(RowBuffer, BlankRowsStoreTheUnusedFormOfTheirTable) {
  EepromImage image;
  image.SetSize(kImageSize);
  ChannelClipboardRecord blanks;
  // Fills the buffer with two DSC ID rows in their unused form.
  blanks.FillBlank(kPosDscIndId, 2);
  blanks.PasteIntoImage(image, kPosDscIndId, 98, 5);  // only two rows, and row 99 is the last
  for (const int32_t row : {98, 99}) {
    // DSC ID rows are 16 bytes from 0x1C20. Their unused form is five 0xFF bytes, ten spaces and a
    // final 0xFF.
    const int32_t a = 0x1C20 + 16 * row;
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(image.GetByte(a + i), 0xFF);
    for (int32_t i = 5; i < 15; ++i) EXPECT_EQ(image.GetByte(a + i), ' ');
    EXPECT_EQ(image.GetByte(a + 15), 0xFF);
  }
  // Rows 97 and 100 keep the zeros the image was sized with, so the paste wrote only rows 98 and
  // 99.
  EXPECT_EQ(image.GetByte(0x1C20 + 16 * 97), 0x00);
  EXPECT_EQ(image.GetByte(0x1C20 + 16 * 100), 0x00);

  EXPECT_FALSE(blanks.CanPaste(kPosWaypoint));
  // Clear empties the buffer: the count drops to 0 and no category, not even kPosNone, can be
  // pasted.
  blanks.Clear();
  EXPECT_FALSE(blanks.CanPaste(kPosNone));
  EXPECT_EQ(blanks.count(), 0);
}

}  // namespace
