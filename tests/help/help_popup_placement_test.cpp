/*
 * Checks where a help popup is placed beside the mouse and how its first size is read from an
 * overlay. PlaceHelpPopup takes the mouse point, the popup size and a work area given as left,
 * top, right and bottom, and returns the popup's rectangle in the same form.
 * HelpPopupSizeFromOverlay reads a width and a height that each follow a tag line in a TextStore,
 * and raises them to minimums.
 */
#include "help/help_popup_placement.h"

#include <gtest/gtest.h>

#include "base/overlays.h"
#include "base/text_store.h"

namespace {

// Left, top, right, bottom: the whole 1024 by 768 screen.
constexpr ScreenRect kScreen{0, 0, 1024, 768};
// A work area with panels on the left and at the top.
constexpr ScreenRect kPanels{60, 30, 1024, 768};

TEST(HelpPopupPlacement, NextToTheMouseInsideTheWorkArea) {
  // In each case the mouse is at x, y, the popup has the given width and height, and expected is
  // its left, top, right and bottom. For example, x 500 with width 300 centres the popup to
  // 350..650. With y 700 and height 200 the bottom would be 900, past 768, so the popup goes above
  // the mouse at 500..700.
  const struct {
    const char* what;
    ScreenRect area;
    int32_t x, y, width, height;
    ScreenRect expected;
  } cases[] = {
      {"centred below the mouse", kScreen, 500, 100, 300, 200, {350, 100, 650, 300}},
      {"width 300 at x = 100: left edge 0", kScreen, 100, 100, 300, 200, {0, 100, 300, 300}},
      {"near the bottom: above the mouse", kScreen, 500, 700, 300, 200, {350, 500, 650, 700}},
      {"bottom edge exactly reached: stays below",
       kScreen,
       500,
       568,
       300,
       200,
       {350, 568, 650, 768}},
      {"fits neither below nor above: bottom on the work area's",
       kScreen,
       500,
       150,
       300,
       700,
       {350, 68, 650, 768}},
      {"mouse below the work area: bottom on the work area's",
       kScreen,
       500,
       790,
       300,
       200,
       {350, 568, 650, 768}},
      {"clamped at the right edge", kScreen, 1000, 100, 300, 200, {724, 100, 1024, 300}},
      {"right and bottom together", kScreen, 1010, 760, 360, 240, {664, 520, 1024, 760}},
      {"left panel: never under it", kPanels, 100, 100, 300, 200, {60, 100, 360, 300}},
      {"taller than the work area: the top stays reachable",
       kPanels,
       500,
       400,
       300,
       900,
       {350, 30, 650, 930}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceHelpPopup(c.x, c.y, c.width, c.height, c.area), c.expected) << c.what;
  }
}

// Width 0, height -5, a non-number and an empty value all give the minimums, while "500 pixels" is
// read as its leading 500.
TEST(HelpPopupPlacement, FirstSizeComesFromTheOverlayWithAFloor) {
  const struct {
    const char* width;
    const char* height;
    HelpPopupSize expected;
  } cases[] = {
      {"360", "240", {360, 240}},
      {"0", "-5", {kMinHelpPopupWidth, kMinHelpPopupHeight}},
      {"wide", "", {kMinHelpPopupWidth, kMinHelpPopupHeight}},
      {"500 pixels", "300", {500, 300}},
  };
  for (const auto& c : cases) {
    TextStore overlay;
    overlay.SetLines({"#GI_Sys_HtmlHelp_Popup_Width", c.width, "#GI_Sys_HtmlHelp_Popup_Height",
                      c.height, "#End_Of_Ovl"});
    const HelpPopupSize size = HelpPopupSizeFromOverlay(overlay);
    EXPECT_EQ(size.width, c.expected.width) << c.width;
    EXPECT_EQ(size.height, c.expected.height) << c.height;
  }
}

}  // namespace
