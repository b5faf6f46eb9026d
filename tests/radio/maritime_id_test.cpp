#include "radio/maritime_id.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = MaritimeIdKind;

// Identities of every kind, with the MID they carry and what each means as the radio's own
// DSC self ID on a mobile and on a handheld set (-1: fine; else the warning's line).
TEST(MaritimeId, ClassifiesEveryKindAndWarnsAboutSelfIdsThatAreNoShipsMmsi) {
  const struct {
    std::string id;
    Kind kind;
    int mid;
    bool mid_known;
    int self_mobile;
    int self_handheld;
  } cases[] = {
      {"235012345", Kind::kShip, 235, true, -1, -1},
      {"775999999", Kind::kShip, 775, true, -1, -1},
      {"201000000", Kind::kShip, 201, true, -1, -1},
      {"199123456", Kind::kShip, 199, false, 0, 0},  // MID 199: no country
      {"200123456", Kind::kShip, 200, false, 0, 0},  // MID below 201
      {"776123456", Kind::kShip, 776, false, 0, 0},  // MID above 775
      {"023501234", Kind::kGroup, 235, true, 2, 2},
      {"002350123", Kind::kCoastStation, 235, true, 2, 2},
      {"111235123", Kind::kSarAircraft, 235, true, 2, 2},
      {"823501234", Kind::kHandheld, 235, true, 1, -1},
      {"819901234", Kind::kHandheld, 199, false, 1, 0},
      {"970123456", Kind::kAisSart, 0, false, 2, 2},
      {"972123456", Kind::kManOverboard, 0, false, 2, 2},
      {"974123456", Kind::kEpirbAis, 0, false, 2, 2},
      {"982351234", Kind::kCraftOfShip, 235, true, 2, 2},
      {"992351234", Kind::kNavigationAid, 235, true, 2, 2},
      {"971123456", Kind::kMalformed, 0, false, 2, 2},
      {"000000000", Kind::kAllZero, 0, false, 2, 2},
      {"23501234", Kind::kMalformed, 0, false, 2, 2},
      {"", Kind::kNone, 0, false, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const MaritimeId id = ClassifyMaritimeId(c.id);
    EXPECT_EQ(id.kind, c.kind);
    EXPECT_EQ(id.mid, c.mid);
    EXPECT_EQ(id.mid_known, c.mid_known);
    EXPECT_EQ(SelfIdWarningLine(id, false), c.self_mobile);
    EXPECT_EQ(SelfIdWarningLine(id, true), c.self_handheld);
  }
}

TEST(MaritimeId, AtisIdIsNineAndAEuropeanMidAndOutsideInlandTypesTheSelfId) {
  const struct {
    std::string atis;
    std::string self;
    bool inland;
    int warning;
  } cases[] = {
      {"9235012345", "235012345", false, -1},
      {"9235012345", "", false, -1},          // no self ID to compare with
      {"9211012345", "235012345", true, -1},  // inland: any European MID
      {"9211012345", "235012345", false, 2},  // not 9 + the self ID
      {"8235012345", "235012345", false, 1},  // must start with 9
      {"9335012345", "", true, 1},            // MID 335 is not European
      {"923501234", "", true, 0},             // 9 digits
      {"92350123X5", "", true, 0},
      {"", "235012345", false, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AtisIdWarningLine(c.atis, c.self, c.inland), c.warning)
        << c.atis << " self " << c.self << (c.inland ? " inland" : "");
  }
}

}  // namespace
