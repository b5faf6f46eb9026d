// What a write will change: the document against the newest read of its model type.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/cli_command_fixture.h"

namespace {

namespace fs = std::filesystem;

// The runs' backups folder is the fixture's state folder.
class CliWritePreviewTest : public CliCommandTest {
 protected:
  CliWritePreviewTest() : backups_(dir_.path() / "state" / "ps-t58a" / "backups") {
    fs::create_directories(backups_);
  }

  // A read saved as a backup: the file's image under a backup's name.
  void Backup(const std::string& file, const std::string& name) {
    fs::copy_file(file, backups_ / name);
  }

  fs::path backups_;
};

TEST_F(CliWritePreviewTest, WriteSaysWhatChangesSinceTheLastReadOfItsType) {
  const std::string boat = (dir_.path() / "boat.icf").string();
  ASSERT_EQ(RunCli({"set", Initial(7), boat, "dscset:DSC self ID (your MMSI)=366123456",
                    "int:16:Comment=SOS", "dscid:1:MMSI or group ID=235012345",
                    "waypoints:1:Name=HARBOUR"}),
            0)
      << errors_;

  // No read yet: said so, and a dry run sends nothing.
  ASSERT_EQ(RunCli({"write", boat, "--dry-run"}), 0) << errors_;
  EXPECT_EQ(printed_, "no earlier read of this model type to compare with\n");
  EXPECT_EQ(opens_, 0);

  // The newest read of the file's type counts; a newer one of another type does not.
  Backup(Initial(7), "2026-12-13_143000_type07.icf");
  Backup(Initial(0), "2026-12-13_150000_type00.icf");
  ASSERT_EQ(RunCli({"write", boat, "--dry-run"}), 0) << errors_;
  EXPECT_EQ(printed_.rfind("compared with the read of 2026-12-13 14:30: ", 0), 0u) << printed_;
  for (const char* line :
       {"INT 16 Comment: 'DISTRESS' -> 'SOS'\n",
        "Settings and alarms: DSC self ID (your MMSI): 'Not set' -> '366123456'\n",
        "DSC ID 1 MMSI or group ID: '' -> '235012345'\n", "Waypoint 1 Name: '' -> 'HARBOUR'\n",
        " in all\n"}) {
    EXPECT_NE(printed_.find(line), std::string::npos) << line << printed_;
  }
  EXPECT_EQ(opens_, 0);

  // The same file as the read: nothing changes.
  Backup(boat, "2026-12-13_160000_type07.icf");
  ASSERT_EQ(RunCli({"write", boat, "--dry-run"}), 0) << errors_;
  EXPECT_EQ(printed_.rfind("compared with the read of 2026-12-13 16:00: 0 values change\n", 0), 0u)
      << printed_;
}

}  // namespace
