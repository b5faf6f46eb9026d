/*
 * Sorts a 9-digit maritime identity into a kind by its leading digits and, where the kind carries
 * one, reads out its three-digit MID. The result is turned into a warning line index for the
 * radio's own self ID, and a 10-digit ATIS ID gets its own check. The text functions use those
 * indices and kinds to pick lines of the text store and fill their placeholders.
 * ClassifyMaritimeId is where every one of these paths starts.
 */
#include "radio/maritime_id.h"

#include <initializer_list>
#include <string>

#include "base/placeholders.h"
#include "base/text_store.h"

namespace {

bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int Number(std::string_view digits) {
  int n = 0;
  // Callers pass only three checked digits, so n stays below 1000.
  for (const char c : digits) n = n * 10 + (c - '0');
  return n;
}

MaritimeId WithMid(MaritimeIdKind kind, std::string_view mid) {
  const int n = Number(mid);
  // For "235012345", mid is 235 and mid_known is true; for "123456789", a ship layout, mid is 123
  // and mid_known is false.
  return {kind, n, n >= 201 && n <= 775};
}

}  // namespace

MaritimeId ClassifyMaritimeId(std::string_view d) {
  if (d.empty()) return {};
  if (d.size() != 9 || !AllDigits(d)) return {MaritimeIdKind::kMalformed};
  if (d == "000000000") return {MaritimeIdKind::kAllZero};
  // The order matters: "00" must come before "0", and 98, 99 and 970-974 before the bare "9"
  // rejection. Otherwise "001234567" would become a group ID.
  if (d.starts_with("00")) return WithMid(MaritimeIdKind::kCoastStation, d.substr(2, 3));
  if (d[0] == '0') return WithMid(MaritimeIdKind::kGroup, d.substr(1, 3));
  if (d.starts_with("111")) return WithMid(MaritimeIdKind::kSarAircraft, d.substr(3, 3));
  if (d[0] == '8') return WithMid(MaritimeIdKind::kHandheld, d.substr(1, 3));
  // These three kinds carry no MID, so mid stays 0 and mid_known stays false.
  if (d.starts_with("970")) return {MaritimeIdKind::kAisSart};
  if (d.starts_with("972")) return {MaritimeIdKind::kManOverboard};
  if (d.starts_with("974")) return {MaritimeIdKind::kEpirbAis};
  if (d.starts_with("98")) return WithMid(MaritimeIdKind::kCraftOfShip, d.substr(2, 3));
  if (d.starts_with("99")) return WithMid(MaritimeIdKind::kNavigationAid, d.substr(2, 3));
  if (d[0] == '9') return {MaritimeIdKind::kMalformed};
  return WithMid(MaritimeIdKind::kShip, d.substr(0, 3));
}

int MaritimeIdKindLine(MaritimeIdKind kind) {
  // The enum's ordinal is the line index, so GI_MaritimeIdKinds must list its lines in enum order.
  return static_cast<int>(kind);
}

int SelfIdWarningLine(const MaritimeId& id, bool handheld) {
  switch (id.kind) {
    case MaritimeIdKind::kNone:
      return -1;  // not set: the radio asks for it when first switched on
    case MaritimeIdKind::kShip:
      return id.mid_known ? -1 : 0;  // a MID no country has
    case MaritimeIdKind::kHandheld:
      if (!handheld) return 1;  // only handheld sets may carry it
      return id.mid_known ? -1 : 0;
    default:
      return 2;  // not a ship's own identity at all: the kind's words say what it is
  }
}

int AtisIdWarningLine(std::string_view atis, std::string_view self_id, bool inland) {
  if (atis.empty()) return -1;
  if (atis.size() != 10 || !AllDigits(atis)) return 0;
  if (atis[0] != '9' || atis[1] != '2') return 1;
  // For "9235012345", the tail "235012345" must equal self_id; an empty self_id skips the
  // comparison.
  if (!inland && self_id.size() == 9 && atis.substr(1) != self_id) return 2;
  return -1;
}

std::string MaritimeIdWords(TextStore& texts, MaritimeIdKind kind) {
  return texts.GetLine("GI_MaritimeIdKinds", MaritimeIdKindLine(kind));
}

std::string SelfIdWarningText(TextStore& texts, std::string_view digits, bool handheld) {
  const MaritimeId id = ClassifyMaritimeId(digits);
  const int line = SelfIdWarningLine(id, handheld);
  if (line < 0) return "";
  return FillPlaceholders(texts.GetLine("GI_MaritimeIdSelfWarnings", line),
                          {line == 0 ? std::to_string(id.mid) : MaritimeIdWords(texts, id.kind)});
}

std::string AtisIdWarningText(TextStore& texts, std::string_view atis, std::string_view self_id,
                              bool inland) {
  const int line = AtisIdWarningLine(atis, self_id, inland);
  return line < 0 ? std::string() : texts.GetLine("GI_AtisIdWarnings", line);
}

std::string MaritimeIdShownText(TextStore& texts, std::string_view digits) {
  const MaritimeId id = ClassifyMaritimeId(digits);
  // Malformed or all-zero digits are still shown, together with their kind's words.
  if (id.kind == MaritimeIdKind::kNone) return "";
  return FillPlaceholders(texts.GetLine("GI_MaritimeIdShown", 0),
                          {digits, MaritimeIdWords(texts, id.kind)});
}
