// convert: a clone file carried over to another model type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_command_fixture.h"

namespace {

using CliConvertTest = CliCommandTest;

// Each pair of types keeps what both have and says what the target has no place for; the
// carried values are read back from the saved file's sheets.
TEST_F(CliConvertTest, CarriesWhatBothTypesHaveAndReportsTheRest) {
  const std::string handheld = (dir_.path() / "handheld.icf").string();
  ASSERT_EQ(
      RunCli({"set", Initial(7), handheld, "dscset:DSC self ID (your MMSI)=366123456",
              "int:16:Comment=SOS", "usa:22A:Comment=COASTGUARD",
              "common:Clone comment (16 characters)=MY BOAT", "dscid:1:MMSI or group ID=235012345",
              "dscid:1:Name=SEA DOG", "waypoints:1:Name=HARBOUR"}),
      0)
      << errors_;
  const std::string atis = (dir_.path() / "atis.icf").string();
  ASSERT_EQ(RunCli({"set", Initial(1), atis, "atis:ATIS ID (10 digits)=9211234567",
                    "dscset:DSC self ID (your MMSI)=211234567"}),
            0)
      << errors_;

  struct Case {
    const char* what;
    const std::string* from;
    int to;
    std::vector<std::string> addresses;  // read back from the result
    const char* values;                  // what get prints for them
    std::vector<std::string> told;       // lines of the report
  } cases[] = {
      {"handheld USA to handheld Europe",
       &handheld,
       8,
       {"dscset:DSC self ID (your MMSI)", "int:16:Comment", "common:Clone comment (16 characters)",
        "dscid:1:Name", "waypoints:1:Name"},
       "366123456\nSOS\nMY BOAT\nSEA DOG\nHARBOUR\n",
       {"carried: dscid:1:MMSI or group ID: '235012345'\n",
        "left out: usa: this type has no USA plan (usa:16:Comment, usa:22A:Comment)\n"}},
      {"handheld to mobile",
       &handheld,
       0,
       {"dscset:DSC self ID (your MMSI)", "usa:22A:Comment", "dscid:1:MMSI or group ID"},
       "366123456\nCOASTGUARD\n235012345\n",
       {"left out: waypoints: mobile sets keep none (waypoints:1:Name)\n"}},
      {"ATIS to no ATIS",
       &atis,
       0,
       {"dscset:DSC self ID (your MMSI)"},
       "211234567\n",
       {"left out: atis: this type has no ATIS (atis:ATIS ID (10 digits))\n"}},
      {"ATIS to ATIS",
       &atis,
       10,
       {"atis:ATIS ID (10 digits)"},
       "9211234567\n",
       {"carried: atis:ATIS ID (10 digits): '9211234567'\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = (dir_.path() / (std::to_string(c.to) + ".icf")).string();
    ASSERT_EQ(RunCli({"convert", *c.from, out, "--model", std::to_string(c.to)}), 0) << errors_;
    for (const std::string& line : c.told) {
      EXPECT_NE(printed_.find(line), std::string::npos) << line << "\n" << printed_;
    }
    std::vector<std::string> args = {"get", out};
    args.insert(args.end(), c.addresses.begin(), c.addresses.end());
    ASSERT_EQ(RunCli(args), 0) << errors_;
    EXPECT_EQ(printed_, c.values);
  }

  // The same type is refused, and nothing is written.
  const std::string same = (dir_.path() / "same.icf").string();
  EXPECT_EQ(RunCli({"convert", handheld, same, "--model", "7"}), kExitUsage);
  EXPECT_NE(errors_.find("model type 7 already"), std::string::npos) << errors_;
  EXPECT_FALSE(std::filesystem::exists(same));
  EXPECT_EQ(RunCli({"convert", handheld, same}), kExitUsage);
}

}  // namespace
