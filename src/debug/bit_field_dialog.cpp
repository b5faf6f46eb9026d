/*
 * Runs the bit-field dialog over the value in value_, where column n stands for bit kTopBit - n.
 * The constructor writes the overlay into the dialog's own text store and then builds the sheet
 * from it. The dialog's handler toggles and draws the bit cells and passes every other cell to the
 * general handler. Apply and Cancel both set done_, so only the first of them takes effect, and
 * both end in Close.
 */
#include "debug/bit_field_dialog.h"

#include <algorithm>
#include <cstdio>

#include "base/cell_tables.h"
#include "base/event_codes.h"
#include "sheet/cell_record.h"

namespace {

// Column n stands for this bit less n.
constexpr int kTopBit = 26;
constexpr int32_t kHighlightText = static_cast<int32_t>(0x8000000E);

// snprintf truncates instead of overrunning the 64-byte buffer; the heading formats stay far
// shorter than that.
std::string Format(const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Kinds 4 and 5 ignore first and last and give one cell per fixed letter, ten and eight cells.
// With first 1 and last 8, kind 6 gives B7 for column 1 down to B0 for column 8, and kind 3 gives
// A to H.
std::string HeadingRow(int first, int last, int kind) {
  const auto fixed = [](const char* letters) {
    std::string row;
    for (const char* c = letters; *c != '\0'; ++c) row += std::string("|{($iChI)}") + *c + "|";
    return row;
  };
  if (kind == 4) return fixed("ABCDEFGHJL");
  if (kind == 5) return fixed("NOPQRTUY");
  std::string row;
  for (int n = first; n <= last; ++n) {
    switch (kind) {
      case 1:
        row += Format("|{($iChI)}%X|", n);
        break;
      case 2:
        row += Format("|{($iChI)}%d|", n == 10 ? 0 : n);
        break;
      case 3:
        row += Format("|{($iChI)}%c|", n + 64);
        break;
      case 6:
        row += Format("|{($iChI)}B%d|", last - n);
        break;
      default:
        row += Format("|{($iChI)}%d|", n);
        break;
    }
  }
  return row;
}

// Cell indices count from 1 up to the number of columns, and a pillar cell goes before every bit
// cell but the first. For example, first 1 and last 8 give cells [1] to [8] and seven pillars.
std::string BitRow(int first, int last) {
  std::string row;
  for (int n = 1; n <= last - first + 1; ++n) {
    if (n > 1) row += "{($iQp)}";
    row += "|{($eWh)^(%CL_FBits";
    row += Format("[%d])}9|", n);
  }
  return row;
}

}  // namespace

std::vector<std::string> BitFieldDialog::OverlayLines(int first, int last, int heading_kind) {
  return {
      "#GI_Sheet_FBitsR_Style",
      "(FixedCols=1)(FixedRows=1)",
      "#GI_Sheet_FBitsR_BasicCell",
      "{($Basic)(PopupMenu=GI_PMenu_NoItem)}",
      "#GI_Sheet_FBitsR_Cells",
      "",
      HeadingRow(first, last, heading_kind),
      "",
      BitRow(first, last),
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
}

// A cell from (0,0) to (19,9) has width 20 and height 10, which gives side 7, left 6.5 and top
// 1.5, so corner (0, 0.4) becomes (7, 4). Adding 0.5 before the cast rounds non-negative
// coordinates to the nearest pixel.
std::array<CanvasPoint, 6> BitFieldDialog::CheckMarkPoints(const CanvasRect& cell) {
  const int32_t width = cell.right - cell.left + 1;
  const int32_t height = cell.bottom - cell.top + 1;
  const double side = 0.7 * std::min(width, height);
  const double left = cell.left + (width - side) / 2;
  const double top = cell.top + (height - side) / 2;
  static constexpr double kCorners[6][2] = {{0, 0.4},  {0, 0.6},  {0.4, 1},
                                            {1, 0.35}, {1, 0.15}, {0.4, 0.7}};
  std::array<CanvasPoint, 6> points;
  for (size_t i = 0; i < points.size(); ++i) {
    points[i] = {static_cast<int32_t>(left + kCorners[i][0] * side + 0.5),
                 static_cast<int32_t>(top + kCorners[i][1] * side + 0.5)};
  }
  return points;
}

BitFieldDialog::BitFieldDialog(Sheet& opener_sheet, const CellCapsule& opener, int32_t value,
                               Options options, CellHandler general, Canvas* measure)
    : opener_sheet_(&opener_sheet),
      opener_(opener),
      value_(value),
      options_(options),
      general_(general ? std::move(general) : opener_sheet.Context().handler),
      context_{{store_, opener_sheet.Context().events, opener_sheet.Context().timers,
                opener_sheet.Context().ui, opener_sheet.Context().help,
                opener_sheet.Context().screen, opener_sheet.Context().ports},
               opener_sheet.Context().settings,
               general_} {
  // The copy drops the opener's popup request and owner, so the reply that Apply builds from it
  // carries neither.
  opener_.popup = PopupRequest{};
  opener_.owner = nullptr;
  // The overlay must be in store_ before the sheet is made, because the sheet reads its lines
  // through context_, which refers to store_. This needs store_ and general_ to be declared before
  // context_.
  store_.SetLines(OverlayLines(options_.first, options_.last, options_.heading_kind));
  sheet_ = std::make_unique<Sheet>(context_, "GI_Sheet_FBitsR");
  sheet_->SetHandler(Handler());
  sheet_->SetScrollBars(false);
  sheet_->SetMeasureCanvas(measure);
  sheet_->Build();
  context_.events.Subscribe(&BitFieldDialog::OnEvent, this);
}

BitFieldDialog::~BitFieldDialog() {
  // A dialog that is done has let go of the event manager already, which may be gone by now.
  if (!done_) context_.events.Unsubscribe(&BitFieldDialog::OnEvent, this);
  // The sheet goes first: it still asks the handler, which uses the members, on its way out.
  sheet_.reset();
}

CellHandler BitFieldDialog::Handler() {
  return [this](CellCapsule& capsule, HandlerMode mode) { return Handle(capsule, mode); };
}

void BitFieldDialog::OnEvent(void* self, const Event& event) {
  auto* dialog = static_cast<BitFieldDialog*>(self);
  if (event.type == kEvCommitEditors) {
    dialog->Apply();
  } else if (event.type == kEvGoingAway && event.second == EvObjectArg(dialog->opener_sheet_)) {
    dialog->opener_sheet_ = nullptr;
    dialog->Cancel();
  }
}

bool BitFieldDialog::Bit(int column) const {
  // Columns 1 to 26 map to bits 25 to 0; any other column gives a bit number outside 0-25 and
  // reads as clear.
  const int bit = kTopBit - column;
  if (bit < 0 || bit > kTopBit - 1) return false;
  return (static_cast<uint32_t>(value_) >> bit) & 1u;
}

void BitFieldDialog::Toggle(int column) {
  const int bit = kTopBit - column;
  if (bit < 0 || bit > kTopBit - 1 || done_) return;
  // XOR on the unsigned pattern keeps the flip of every bit 0-25 well defined.
  value_ = static_cast<int32_t>(static_cast<uint32_t>(value_) ^ (1u << bit));
  sheet_->RepaintMatching(kRepaintLabel, CellKey{0, CL_FBits, column});
}

HandlerResult BitFieldDialog::Handle(CellCapsule& capsule, HandlerMode mode) {
  if (capsule.cell == nullptr || capsule.cell->label != CL_FBits) {
    return RunCellHandler(general_, capsule, mode);
  }
  const int column = capsule.cell->index;
  HandlerResult result = HandlerResult::kDone;
  if (capsule.action == kActionSpace || capsule.action == kActionExecute) {
    Toggle(column);
    result = HandlerResult::kConsumed;
  }
  // The display is worked out on every call, after any toggle, so it shows the new state: "o" only
  // in letter mode, and a check mark only in check-mark mode with a canvas to draw on.
  const bool set = Bit(column);
  capsule.display_text = set && options_.draw_mode == DrawMode::kLetter ? "o" : "";
  if (set && options_.draw_mode == DrawMode::kCheckMark && capsule.canvas != nullptr) {
    const FontRecord* font = capsule.cell->EffectiveFont();
    // With no font the colour is 0; a selected cell uses the highlight text colour instead.
    CanvasColour colour = font != nullptr ? font->colour : 0;
    if (capsule.flags & kCapsuleSelected) colour = static_cast<CanvasColour>(kHighlightText);
    const std::array<CanvasPoint, 6> corners = CheckMarkPoints(capsule.rect);
    capsule.canvas->Polygon({corners.begin(), corners.end()}, colour, colour, 1);
  }
  return result;
}

void BitFieldDialog::Apply() {
  if (done_) return;
  if (cancelled_ || opener_sheet_ == nullptr) {
    Cancel();
    return;
  }
  // done_ is set before the opener's handler runs, so a commit event raised meanwhile returns at
  // the top instead of applying twice.
  done_ = true;
  CellCapsule reply = opener_;
  reply.edit_mode = kEditChosen;
  reply.action = kActionDraw;
  // For example, 0x3C0000 (bits 18-21 set) goes to the opener as the text 3932160.
  reply.edit_text = std::to_string(value_);
  opener_sheet_->CallHandler(reply, HandlerMode::kReportChanges);
  context_.events.Send(kEvCommandStates);
  if (reply.repaint) reply.repaint(kRepaintSameCell);
  // Close comes last because its closed handler may free the dialog.
  Close();
}

void BitFieldDialog::Cancel() {
  if (done_) return;
  cancelled_ = true;
  done_ = true;
  Close();
}

void BitFieldDialog::Close() {
  // Once done_ is set, this unsubscribe is why the destructor skips its own.
  context_.events.Unsubscribe(&BitFieldDialog::OnEvent, this);
  if (closed_) {
    // The handler may free the dialog: nothing of it is touched afterwards.
    std::function<void()> closed = std::move(closed_);
    closed();
  }
}
