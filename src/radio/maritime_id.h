// MaritimeId: what a 9-digit maritime identity (an MMSI or another identity of the same
// numbering) stands for, and the 10-digit ATIS ID of inland waterways.
//
// The numbering: a ship station has its country's three-digit maritime identification digits
// (MID, 201-775) first; a group of ships "0" + MID; a coast station "00" + MID; a
// search-and-rescue aircraft "111" + MID; a handheld with DSC and a satellite receiver "8" +
// MID; craft belonging to a ship "98" + MID; aids to navigation "99" + MID; the AIS
// search-and-rescue transmitter, the man-overboard device and the AIS EPIRB "970", "972" and
// "974" without a MID. An ATIS ID is "9", a MID of 2xx (Europe) and six more digits; on the
// inland waterways it is "9" followed by the ship's MMSI.
#pragma once

#include <string>
#include <string_view>

#include "base/text_store.h"

enum class MaritimeIdKind {
  kNone,           // no ID set (no digits)
  kMalformed,      // not 9 digits, or digits the numbering does not use
  kAllZero,        // 000000000: no station has it
  kShip,           // MID + 6 digits, MID 201-775
  kGroup,          // 0 + MID + 5 digits
  kCoastStation,   // 00 + MID + 4 digits
  kSarAircraft,    // 111 + MID + 3 digits
  kHandheld,       // 8 + MID + 5 digits
  kCraftOfShip,    // 98 + MID + 4 digits
  kNavigationAid,  // 99 + MID + 4 digits
  kAisSart,        // 970 + 6 digits
  kManOverboard,   // 972 + 6 digits
  kEpirbAis,       // 974 + 6 digits
};

struct MaritimeId {
  MaritimeIdKind kind = MaritimeIdKind::kNone;
  int mid = 0;             // the MID the identity carries, 0 when its kind has none
  bool mid_known = false;  // the MID lies in 201-775
};

// Classifies a text of digits. A ship's layout whose MID lies outside 201-775 (a first digit 1
// other than "111" included) is kShip with mid_known false; a "9" that starts none of the
// 9xx identities is kMalformed.
MaritimeId ClassifyMaritimeId(std::string_view digits);

// Index of the kind's line in the overlay's GI_MaritimeIdKinds (the words that say what the ID
// is: "a ship station's MMSI", "a group ID"...).
int MaritimeIdKindLine(MaritimeIdKind kind);

// What is wrong with an ID as the radio's own DSC self ID, as the index of a line of the
// overlay's GI_MaritimeIdSelfWarnings, or -1 when it is fine: it must be a ship's MMSI with a
// MID of 201-775, or on a handheld set the handheld identity "8" + MID.
int SelfIdWarningLine(const MaritimeId& id, bool handheld);

// What is wrong with a 10-digit ATIS ID, as the index of a line of the overlay's
// GI_AtisIdWarnings, or -1 when it is fine: it must be "9", a MID of 200-299 and six digits;
// and unless the set is an inland type, "9" followed by the self ID (self_id: its 9 digits, or
// empty when none is set, which is not compared).
int AtisIdWarningLine(std::string_view atis, std::string_view self_id, bool inland);

// The texts of the overlay, for the cells and the status line.
// The words that say what an ID of the kind is (GI_MaritimeIdKinds).
std::string MaritimeIdWords(TextStore& texts, MaritimeIdKind kind);
// The warning about digits as the own DSC self ID (GI_MaritimeIdSelfWarnings), "" when fine.
std::string SelfIdWarningText(TextStore& texts, std::string_view digits, bool handheld);
// The warning about an ATIS ID (GI_AtisIdWarnings), "" when fine.
std::string AtisIdWarningText(TextStore& texts, std::string_view atis, std::string_view self_id,
                              bool inland);
// "235012345 is a ship station's MMSI." (GI_MaritimeIdShown), "" for no ID.
std::string MaritimeIdShownText(TextStore& texts, std::string_view digits);
