/*
 * Tests LoadInitialSimImage, which uses the data directory's overlay to find the initial clone
 * file for a model and loads it. Each checked model yields a file numbered with two digits and an
 * image holding the model at 0x0D39, without anything shown. A missing directory, a missing file
 * or a model with no overlay line ends in false with an error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "sim/sim_image.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

const std::string kDataDir = std::string(PST_SOURCE_DATA_DIR) + "/";

TEST(SimInitialImage, ServesTheInitialCloneFileTheOverlayNamesForTheModel) {
  ScriptedUi ui;
  for (int model : {0, 7, 14}) {
    EepromImage image;
    std::string path;
    std::string error;
    ASSERT_TRUE(LoadInitialSimImage(kDataDir, model, &image, &path, &error)) << error;
    char name[32];
    // %02d pads the model to two digits, so model 7 gives _07.
    std::snprintf(name, sizeof name, "PST58A_T312_%02d.icf", model);
    EXPECT_EQ(path, kDataDir + name);
    EXPECT_EQ(image.GetByte(0x0D39), model);
    EXPECT_EQ(image.GetByte(0x0D3A), 1);
  }
  EXPECT_TRUE(ui.shown().empty());
}

TEST(SimInitialImage, MissingDataOrFileIsReportedNotFatal) {
  ScriptedUi ui;
  TempDir dir;
  const std::string data = dir.path().string() + "/";
  // An overlay whose entry names a file that is not there, and a model it has no line for.
  dir.WriteFile("PST58A_T312.OVL", "#GI_App_InitialFile\nnone.icf\n#End_Of_Ovl\n");
  struct Case {
    std::string dir;
    int model;
  } cases[] = {{data + "nothing/", 7}, {data, 0}, {data, 1}};
  for (const Case& c : cases) {
    EepromImage image;
    std::string path;
    std::string error;
    EXPECT_FALSE(LoadInitialSimImage(c.dir, c.model, &image, &path, &error)) << c.dir << c.model;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
