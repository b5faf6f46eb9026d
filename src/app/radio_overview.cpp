/*
 * Builds the texts of the overview page from an EEPROM image, from facts known beside it and from
 * a list of warning findings. CountInUse loads position records row by row to count the channels,
 * free channels, DSC IDs and waypoints in use. The RadioOverview constructor calls it, then fills
 * one string per OverviewItem, mostly through small helpers that pick a GI_App_Overview line by
 * number and fill its "%s" placeholders. FindMarkedCells builds a sheet on its own and turns its
 * marked cells into the findings the constructor takes. Cell then answers the page's value and
 * finding cells from the stored strings.
 */
#include "app/radio_overview.h"

#include <ctime>
#include <initializer_list>
#include <utility>

#include "app/edit_naming.h"
#include "base/overlays.h"
#include "base/placeholders.h"
#include "radio/handle_cell.h"
#include "radio/image_fields.h"
#include "radio/maritime_id.h"
#include "radio/memory_map.h"
#include "radio/model_types.h"
#include "radio/position_record.h"
#include "radio/text_format.h"

namespace {

// The lines of GI_App_Overview.
enum WordLine {
  // Each value is the line number passed to GetLine for the GI_App_Overview section, so changing a
  // number reads a different overlay line.
  kDefaultImage = 0,
  kFromFile = 1,
  kFromRadioOn = 2,
  kFromRadio = 3,
  kUnsavedYes = 4,
  kUnsavedNo = 5,
  kNotSet = 6,
  kIdIs = 7,
  kNoAtis = 8,
  kPlanOff = 9,
  kCountOf = 10,
  kNothingFound = 11,
  kErrorLine = 12,
  kWarningLine = 13,
  kNotAsked = 14,
  kRadioInfo = 15,
  kNoBackup = 16,
  kNoWaypoints = 17,
};

std::string Words(TextStore& texts, int line) {
  return texts.GetLine("GI_App_Overview", line);
}

// The overlay line with each "%s" replaced by the next argument.
std::string Fill(TextStore& texts, int line, std::initializer_list<std::string_view> arguments) {
  return FillPlaceholders(Words(texts, line), arguments);
}

// The name starts as the bare number, so it still reads as a number when the type is not a model
// type or the overlay has no line for it. For example, type 99 gives "99 (type 99)".
std::string ModelName(TextStore& texts, int model_type) {
  std::string name = std::to_string(model_type);
  if (IsModelType(model_type)) texts.TryGetLine("GI_AppInd_Model", model_type, &name);
  return name + " (type " + std::to_string(model_type) + ")";
}

// Formats the time as local year-month-day hours:minutes; the 32-byte buffer is larger than the 16
// characters this format gives for a four-digit year.
std::string ClockTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// A radio origin with a device name uses the two-placeholder line, device first and then the time;
// without a device it uses the time alone. A default image leaves the switch and reaches the
// default-image line at the end.
std::string OriginText(TextStore& texts, const ImageOrigin& origin) {
  switch (origin.kind) {
    case ImageOrigin::Kind::kFile:
      return Fill(texts, kFromFile, {origin.path});
    case ImageOrigin::Kind::kRadio:
      return origin.device.empty()
                 ? Fill(texts, kFromRadio, {ClockTime(origin.when)})
                 : Fill(texts, kFromRadioOn, {origin.device, ClockTime(origin.when)});
    case ImageOrigin::Kind::kDefaultImage:
      break;
  }
  return Words(texts, kDefaultImage);
}

// The digits of the ID block at `block`, "" when no ID is set.
std::string IdDigits(const EepromImage& image, int32_t block, int digit_count) {
  // Copies id.size() bytes, starting at the ID offset inside the block, and lets DigitIdText keep
  // only digit_count digits.
  DigitId id{};
  for (size_t i = 0; i < id.size(); ++i) {
    id[i] = image.GetByte(block + memory_map::kIdentityId + static_cast<int32_t>(i));
  }
  return DigitIdText(id, digit_count);
}

std::string SelfIdText(TextStore& texts, const std::string& digits) {
  // A set ID is shown with the words for the kind that ClassifyMaritimeId finds in its digits.
  if (digits.empty()) return Words(texts, kNotSet);
  return Fill(texts, kIdIs, {digits, MaritimeIdWords(texts, ClassifyMaritimeId(digits).kind)});
}

std::string AtisIdText(TextStore& texts, const std::string& atis, const std::string& self_id,
                       int model_type) {
  // The model check comes first, so an empty ATIS ID on a model without extra sheets reads as "no
  // ATIS", not "not set".
  if (HasNoExtraSheets(model_type)) return Words(texts, kNoAtis);
  if (atis.empty()) return Words(texts, kNotSet);
  // The warning compares the ATIS ID with the self ID and depends on whether the model is an
  // inland type; a non-empty warning is appended after two spaces.
  const std::string warning = AtisIdWarningText(texts, atis, self_id, IsInlandType(model_type));
  return warning.empty() ? atis : atis + "  " + warning;
}

std::string CountText(TextStore& texts, int count, int of) {
  // A negative count marks a plan that is switched off, matching the -1 that OverviewCounts leaves
  // for such a plan.
  if (count < 0) return Words(texts, kPlanOff);
  return Fill(texts, kCountOf, {std::to_string(count), std::to_string(of)});
}

std::string RadioInfoText(TextStore& texts, const OverviewFacts& facts) {
  if (!facts.has_radio_info) return Words(texts, kNotAsked);
  const CloneInfoRecord& info = facts.radio_info;
  // Looks up the model name the same way ModelName does, but shows no "(type n)" suffix. The
  // revision is the fixed-length slice of the clone information record, passed through
  // PrintableText.
  const int model = info[memory_map::kCloneInfoModelByte];
  std::string name = std::to_string(model);
  if (IsModelType(model)) texts.TryGetLine("GI_AppInd_Model", model, &name);
  const std::span<const uint8_t> revision = std::span<const uint8_t>(info).subspan(
      memory_map::kCloneInfoRevision, memory_map::kCloneInfoRevisionLength);
  return Fill(texts, kRadioInfo, {name, PrintableText(revision)});
}

// Positions that are not valid for the category are skipped, not counted. One record is reused and
// reloaded for each row, and the predicate decides which rows count.
int CountRows(EepromImage& image, PositionCategory category, int rows,
              bool (*in_use)(const PositionRecord&)) {
  int count = 0;
  PositionRecord record;
  for (int32_t p = 0; p < rows; ++p) {
    if (!channel_map::IsValidPosition(category, p)) continue;
    record.Load(image, category, p);
    if (in_use(record)) ++count;
  }
  return count;
}

// A channel counts as in use unless it is inhibited; the other row kinds use RowInUse.
bool ChannelInUse(const PositionRecord& record) {
  return !record.Inhibited();
}

bool RowInUse(const PositionRecord& record) {
  return record.InUse();
}

// The plan is on when its bit is set in the byte at the bit's address.
bool PlanOn(const EepromImage& image, ImageBit on) {
  return (image.GetByte(on.address) & on.mask()) != 0;
}

}  // namespace

OverviewCounts CountInUse(EepromImage& image, int model_type) {
  using namespace memory_map;
  OverviewCounts counts;
  // The international plan is always counted. USA and Canada keep their default of -1 unless their
  // plan bit is on.
  counts.int_channels = CountRows(image, kPosInt, kChannelPositions, ChannelInUse);
  if (PlanOn(image, kUsaPlanOn)) {
    counts.usa_channels = CountRows(image, kPosUsa, kChannelPositions, ChannelInUse);
  }
  if (PlanOn(image, kCanPlanOn)) {
    counts.can_channels = CountRows(image, kPosCan, kChannelPositions, ChannelInUse);
  }
  // A free channel is in use where a plan switched on uses its row (234 + k).
  PositionRecord record;
  // Free channel k lives in row kMarinePositions + k of each plan. It is counted once if any
  // switched-on plan uses it. For example, if the free channel is inhibited in INT but not in USA,
  // and USA is on, it counts. The plan check reads the -1 left above, so this loop must run after
  // the plan counts.
  for (int k = 0; k < kFreeChannelCount; ++k) {
    bool used = false;
    for (const PositionCategory plan : {kPosInt, kPosUsa, kPosCan}) {
      if ((plan == kPosUsa && counts.usa_channels < 0) ||
          (plan == kPosCan && counts.can_channels < 0)) {
        continue;
      }
      record.Load(image, plan, kMarinePositions + k);
      used = used || ChannelInUse(record);
    }
    if (used) ++counts.free_channels;
  }
  counts.dsc_ids = CountRows(image, kPosDscIndId, kDscIdCount, RowInUse);
  // Only high-family models are searched for waypoints; the others report 0.
  counts.waypoints =
      IsHighFamily(model_type) ? CountRows(image, kPosWaypoint, kWaypointCount, RowInUse) : 0;
  return counts;
}

// Makes and builds the sheet here, so the check bits refer to its built cells. The title falls
// back to the key, and scanning rows, then columns, keeps the findings in sheet order.
std::vector<OverviewFinding> FindMarkedCells(CellHost& host, SheetSource& sheets,
                                             const std::string& sheet_key, uint8_t bits) {
  std::vector<OverviewFinding> found;
  TextStore& texts = host.services().texts;
  PrintableSheet made = sheets.MakeSheet(sheet_key);
  Sheet& sheet = *made.sheet;
  sheet.Build();
  const std::string title = sheet.TitleText().value_or(sheet_key);
  for (int row = 0; row < sheet.Rows(); ++row) {
    for (int col = 0; col < sheet.Columns(); ++col) {
      const CellRecord& cell = sheet.Cell(col, row);
      // Cells whose label is outside 0 .. kLabelCount - 1 carry no check bits and are skipped.
      if (cell.label < 0 || cell.label >= kLabelCount) continue;
      // Masking with `bits` lets the caller choose errors, warnings or both.
      const uint8_t mark = CellCheckBits(host, cell.category, cell.label, cell.index) & bits;
      if (mark == 0) continue;
      const CellHeadings headings = HeadingsOfCell(sheet, {col, row});
      // The place reads "title: row heading, column heading"; the column part is left out when the
      // cell has no column heading.
      std::string where = title + ": " + headings.row;
      if (!headings.column.empty()) where += ", " + headings.column;
      // A cell with both the error and the warning bit in the mask is reported as an error.
      const bool error = (mark & kCapsuleError) != 0;
      found.push_back({error,
                       {sheet_key, cell.category, cell.label, cell.index},
                       Fill(texts, error ? kErrorLine : kWarningLine, {where})});
    }
  }
  return found;
}

// values_ gets a slot for every item before the body fills them. counts_ is computed in the
// initializer, so the body's CountText calls already see the counts.
RadioOverview::RadioOverview(TextStore& texts, EepromImage& image, int model_type,
                             const OverviewFacts& facts, std::vector<OverviewFinding> findings)
    : values_(static_cast<size_t>(OverviewItem::kCount)),
      nothing_found_(Words(texts, kNothingFound)),
      findings_(std::move(findings)),
      counts_(CountInUse(image, model_type)) {
  using namespace memory_map;
  const auto set = [this](OverviewItem item, std::string text) {
    values_[static_cast<size_t>(item)] = std::move(text);
  };
  set(OverviewItem::kModel, ModelName(texts, model_type));
  set(OverviewItem::kOrigin, OriginText(texts, facts.origin));
  set(OverviewItem::kUnsaved, Words(texts, facts.modified ? kUnsavedYes : kUnsavedNo));
  // An empty clone comment is shown as "not set".
  const std::string comment = ImageCloneComment(image);
  set(OverviewItem::kComment, comment.empty() ? Words(texts, kNotSet) : comment);
  // The self ID is read once and also passed to AtisIdText, which compares the two IDs.
  const std::string self_id = IdDigits(image, kDscSelfId, kDscSelfIdDigits);
  set(OverviewItem::kSelfId, SelfIdText(texts, self_id));
  set(OverviewItem::kAtisId,
      AtisIdText(texts, IdDigits(image, kAtisId, kAtisIdDigits), self_id, model_type));
  set(OverviewItem::kIntChannels, CountText(texts, counts_.int_channels, kChannelPositions));
  set(OverviewItem::kUsaChannels, CountText(texts, counts_.usa_channels, kChannelPositions));
  set(OverviewItem::kCanChannels, CountText(texts, counts_.can_channels, kChannelPositions));
  set(OverviewItem::kFreeChannels, CountText(texts, counts_.free_channels, kFreeChannelCount));
  set(OverviewItem::kDscIds, CountText(texts, counts_.dsc_ids, kDscIdCount));
  set(OverviewItem::kWaypoints, IsHighFamily(model_type)
                                    ? CountText(texts, counts_.waypoints, kWaypointCount)
                                    : Words(texts, kNoWaypoints));
  set(OverviewItem::kRadioInfo, RadioInfoText(texts, facts));
  set(OverviewItem::kNewestBackup,
      facts.newest_backup.empty() ? Words(texts, kNoBackup) : facts.newest_backup);
}

// The static empty string lets an out-of-range item, or a default-constructed overview with no
// values, still return a reference.
const std::string& RadioOverview::Value(OverviewItem item) const {
  static const std::string kEmpty;
  const auto at = static_cast<size_t>(item);
  return at < values_.size() ? values_[at] : kEmpty;
}

OverviewCell RadioOverview::Cell(int32_t label, int32_t index) const {
  if (label == CL_Overview_Value) {
    if (index < 0) return {};
    // A value index at or beyond kCount gets the empty text through Value.
    return {Value(static_cast<OverviewItem>(index)), 0, false};
  }
  if (label != CL_Overview_Finding || index < 0) return {};
  if (findings_.empty()) {
    return index == 0 && !values_.empty() ? OverviewCell{nothing_found_, 0, false} : OverviewCell{};
  }
  if (static_cast<size_t>(index) >= findings_.size()) return {};
  const OverviewFinding& finding = findings_[static_cast<size_t>(index)];
  // A finding carries its capsule kind, error or warning, and true; value cells carry 0 and false.
  return {finding.text, finding.error ? kCapsuleError : kCapsuleWarning, true};
}
