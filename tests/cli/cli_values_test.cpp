// get, set and apply: values by their address, and a fleet of clone files from one template.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_command_fixture.h"

namespace {

namespace fs = std::filesystem;

using CliValuesTest = CliCommandTest;

// Every kind of sheet by every kind of name; and the addresses that name no cell or several,
// each told with its candidates.
TEST_F(CliValuesTest, GetFindsTheAddressedCellOrNamesTheCandidates) {
  struct Case {
    int model;
    const char* address;
    int status;
    const char* expected;  // the value printed, or a part of the message
  } cases[] = {
      // A channel table by short form, key and caption, in any case.
      {7, "int:16:Comment", 0, "DISTRESS"},
      {7, "GI_Sheet_IntCh:16:comment", 0, "DISTRESS"},
      {7, "international CHANNELS:16:Ship transmit MHz", 0, "156.80000"},
      {7, "usa:22A:Use", 0, "Use"},
      // A sheet of settings: the row's first value, or a column of its small table.
      {7, "dscset:DSC self ID (your MMSI)", 0, "Not set"},
      {7, "dscset:dsc self id (your mmsi)", 0, "Not set"},
      {7, "dscset:Transmitting", 0, "50"},  // its sound is fixed: the volume is the first value
      {7, "dscset:Distress alert sent:Volume 0-100", 0, "100"},
      {7, "common:Scan", 0, "On"},
      // An address book and the waypoints: rows by their number.
      {7, "dscid:1:MMSI or group ID", 0, ""},
      {7, "waypoints:1:Name", 0, ""},
      // Unknown names.
      // Rows that share their first cell, told apart by their second.
      {7, "dsccall:Group call / Safety:Lowest volume", 0, "40"},
      {7, "DSCCALL:group call/safety:lowest VOLUME", 0, "40"},
      {7, "dsccall:Group call:Send", kExitUsage,
       "several rows are called 'Group call': Group call / Urgency, Group call / Safety"},
      {7, "int:300:Comment", kExitUsage, "no row '300'"},
      {7, "int:16:Colour", kExitUsage, "no column 'Colour' (the columns: Use, Scan tag"},
      {7, "int:16", kExitUsage, "name the column too"},
      {7, "atis:ATIS ID", kExitUsage, "no sheet 'atis' (overview, int, usa"},
      {7, "dscset:DSC self", kExitUsage, "no row 'DSC self' (rows with such a name: DSC self ID"},
      {7, "dscset:Own station", kExitUsage, "is a title"},
      {7, "int\\:16:Comment", kExitUsage, "no sheet 'int:16'"},
      {7, "int:16:Comment:x", kExitUsage, "no cell address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    ASSERT_EQ(RunCli({"get", Initial(c.model), c.address}), c.status) << errors_;
    if (c.status == 0) {
      EXPECT_EQ(printed_, std::string(c.expected) + "\n");
    } else {
      EXPECT_NE(errors_.find(c.expected), std::string::npos) << errors_;
    }
  }
}

TEST_F(CliValuesTest, GetPrintsEachValueOnALineOrAsJson) {
  ASSERT_EQ(RunCli({"get", Initial(7), "int:16:Comment", "common:Scan"}), 0) << errors_;
  EXPECT_EQ(printed_, "DISTRESS\nOn\n");
  ASSERT_EQ(RunCli({"get", Initial(7), "int:16:Comment", "common:Scan", "--json"}), 0);
  EXPECT_EQ(printed_, "{\n  \"int:16:Comment\": \"DISTRESS\",\n  \"common:Scan\": \"On\"\n}\n");
  // Every bad address is told, not only the first.
  EXPECT_EQ(RunCli({"get", Initial(7), "int:300:Comment", "usa:300:Comment"}), kExitUsage);
  EXPECT_NE(errors_.find("int:300:Comment"), std::string::npos) << errors_;
  EXPECT_NE(errors_.find("usa:300:Comment"), std::string::npos) << errors_;
  EXPECT_EQ(RunCli({"get", (dir_.path() / "missing.icf").string(), "int:16:Comment"}),
            kExitNoInput);
}

// The example of the help: set writes OUT, get reads the values back.
TEST_F(CliValuesTest, SetThenGetTheSelfIdAndAComment) {
  const std::string out = (dir_.path() / "out.icf").string();
  ASSERT_EQ(RunCli({"set", Initial(7), out, "dscset:DSC self ID (your MMSI)=366123456",
                    "int:16:Comment=SOS"}),
            0)
      << errors_;
  EXPECT_NE(printed_.find("int:16:Comment: 'DISTRESS' -> 'SOS'\n"), std::string::npos) << printed_;
  ASSERT_EQ(RunCli({"get", out, "dscset:DSC self ID (your MMSI)", "int:16:Comment"}), 0) << errors_;
  EXPECT_EQ(printed_, "366123456\nSOS\n");
}

// A value that the cell refuses, cuts or changes is told with its reason, and OUT is not made.
TEST_F(CliValuesTest, SetSavesNothingWhenAValueIsNotTakenAsGiven) {
  struct Case {
    std::vector<std::string> values;
    int status;
    const char* told;
  } cases[] = {
      {{"dscset:DSC self ID (your MMSI)=36612345"}, kExitDataError, "8 digits, an MMSI has 9"},
      {{"int:16:Comment=A COMMENT FAR TOO LONG"}, kExitDataError, "too long"},
      {{"common:Scan=Loud"}, kExitDataError, "'Loud' is none of"},
      {{"int:16:Ship transmit MHz=157.000"}, kExitDataError, "cannot be given"},
      // A good value beside a refused one is not saved either.
      {{"int:16:Comment=SOS", "dscid:1:MMSI or group ID=12"}, kExitDataError, "2 digits"},
      {{"int:16:Comment=SOS", "INT:16:COMMENT=MAYDAY"}, kExitUsage, "given twice"},
      {{"int:16:Comment"}, kExitUsage, "no '='"},
  };
  const std::string out = (dir_.path() / "refused.icf").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.front());
    std::vector<std::string> args = {"set", Initial(7), out};
    args.insert(args.end(), c.values.begin(), c.values.end());
    EXPECT_EQ(RunCli(args), c.status) << errors_;
    EXPECT_NE(errors_.find(c.told), std::string::npos) << errors_;
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(CliValuesTest, SetTakesTheValuesOfAFile) {
  const std::string values =
      dir_.WriteFile("values.txt",
                     "# the school's boat 7\r\ndscset:DSC self ID (your MMSI)=366123456\r\n\r\n"
                     "common:Clone comment (16 characters)=SCHOOL 7\r\n");
  const std::string out = (dir_.path() / "out.icf").string();
  ASSERT_EQ(RunCli({"set", Initial(7), out, "--values", values}), 0) << errors_;
  ASSERT_EQ(RunCli({"get", out, "dscset:DSC self ID (your MMSI)",
                    "common:Clone comment (16 characters)"}),
            0);
  EXPECT_EQ(printed_, "366123456\nSCHOOL 7\n");

  const std::string bad = dir_.WriteFile("bad.txt", "int:16:Comment=SOS\nint:16:Use\n");
  EXPECT_EQ(RunCli({"set", Initial(7), out + "2", "--values", bad}), kExitUsage);
  EXPECT_NE(errors_.find("line 2"), std::string::npos) << errors_;
}

// A fleet: three boats from one template; then a file with one bad line writes nothing.
TEST_F(CliValuesTest, ApplyWritesOneFilePerLineOrNoneAtAll) {
  const std::string csv = dir_.WriteFile(
      "fleet.csv",
      "file,dscset:DSC self ID (your MMSI),common:Clone comment (16 characters),int:16:Comment\r\n"
      "boat1,366123451,SCHOOL 1,\r\n"
      "boat2,366123452,SCHOOL 2,SOS\r\n"
      "boat3.icf,366123453,SCHOOL 3,\r\n");
  const fs::path fleet = dir_.path() / "fleet";
  ASSERT_EQ(RunCli({"apply", Initial(7), csv, fleet.string()}), 0) << errors_;
  EXPECT_NE(printed_.find("boat2.icf written: 3 values set\n"), std::string::npos) << printed_;
  const struct {
    const char* file;
    const char* values;
  } boats[] = {{"boat1.icf", "366123451\nSCHOOL 1\nDISTRESS\n"},
               {"boat2.icf", "366123452\nSCHOOL 2\nSOS\n"},
               {"boat3.icf", "366123453\nSCHOOL 3\nDISTRESS\n"}};
  for (const auto& boat : boats) {
    ASSERT_EQ(RunCli({"get", (fleet / boat.file).string(), "dscset:DSC self ID (your MMSI)",
                      "common:Clone comment (16 characters)", "int:16:Comment"}),
              0)
        << boat.file;
    EXPECT_EQ(printed_, boat.values) << boat.file;
  }
  // Made again, the files exist: only --force replaces them.
  EXPECT_EQ(RunCli({"apply", Initial(7), csv, fleet.string()}), kExitDataError);
  EXPECT_NE(errors_.find("exists; add --force"), std::string::npos) << errors_;
  EXPECT_EQ(RunCli({"apply", Initial(7), csv, fleet.string(), "--force"}), 0) << errors_;

  const std::string bad = dir_.WriteFile("bad.csv",
                                         "file,dscset:DSC self ID (your MMSI)\n"
                                         "a,366123451\n"
                                         "b,3661234\n"
                                         "../c,366123453\n"
                                         "A,366123454\n");
  const fs::path none = dir_.path() / "none";
  EXPECT_EQ(RunCli({"apply", Initial(7), bad, none.string()}), kExitDataError);
  EXPECT_FALSE(fs::exists(none));
  for (const char* told : {"line 3, dscset:DSC self ID (your MMSI): ", "line 4, file: '../c'",
                           "line 5, file: 'A' names the file of line 2"}) {
    EXPECT_NE(errors_.find(told), std::string::npos) << told << "\n" << errors_;
  }
  const std::string unknown = dir_.WriteFile("unknown.csv", "file,int:300:Comment\na,SOS\n");
  EXPECT_EQ(RunCli({"apply", Initial(7), unknown, none.string()}), kExitUsage);
  const std::string no_file = dir_.WriteFile("no_file.csv", "name,int:16:Comment\na,SOS\n");
  EXPECT_EQ(RunCli({"apply", Initial(7), no_file, none.string()}), kExitUsage);
  EXPECT_FALSE(fs::exists(none));
}

// find over the initial file of a handheld for the USA, whose contents are known: each result
// is an address get takes, and its text.
TEST_F(CliValuesTest, FindListsTheCellsThatShowTheText) {
  struct Case {
    const char* text;
    std::vector<std::string> found;      // lines that must be there
    std::vector<std::string> not_found;  // and lines that must not
  } cases[] = {
      {"16", {"int:16\t16\n", "usa:16\t16\n"}, {"int:116\t116\n", "int:16A\t16A\n"}},
      {"distress",
       {"int:16:Comment\tDISTRESS\n", "dscset:Distress alert sent\tDistress alert sent\n"},
       {}},
      {"SELF ID", {"dscset:DSC self ID (your MMSI)\tDSC self ID (your MMSI)\n"}, {}},
      {"port  ops", {"int:1:Comment\tPORT OPS\n"}, {}},
      {"nothing like it", {}, {"\t"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(RunCli({"find", Initial(7), c.text}), 0) << errors_;
    for (const std::string& line : c.found) {
      EXPECT_NE(printed_.find(line), std::string::npos) << line << printed_;
    }
    for (const std::string& line : c.not_found) {
      EXPECT_EQ(printed_.find(line), std::string::npos) << line << printed_;
    }
  }
  // A value set is found by it, and the address it gives reads it back.
  const std::string out = (dir_.path() / "out.icf").string();
  ASSERT_EQ(RunCli({"set", Initial(7), out, "dscid:3:MMSI or group ID=235012345"}), 0) << errors_;
  ASSERT_EQ(RunCli({"find", out, "235012345"}), 0);
  EXPECT_EQ(printed_, "dscid:3:MMSI or group ID\t235012345\n");
  ASSERT_EQ(RunCli({"get", out, "dscid:3:MMSI or group ID"}), 0);
  EXPECT_EQ(printed_, "235012345\n");
}

}  // namespace
