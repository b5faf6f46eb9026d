// Placing a window next to a cell and centring one over a form, within the work area.
#include "sheet/window_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacementTest, NextToACell) {
  const ScreenRect work{0, 0, 800, 600};
  struct Case {
    const char* what;
    ScreenRect cell;
    int32_t width;
    int32_t height;
    ScreenRect expected;
  };
  const Case cases[] = {
      {"below, 8 right of the cell's left", {100, 100, 150, 120}, 100, 50, {108, 120, 208, 170}},
      {"above when it does not fit below", {100, 580, 150, 600}, 100, 50, {108, 530, 208, 580}},
      {"on the work area's bottom when it fits neither",
       {100, 300, 150, 320},
       100,
       590,
       {108, 10, 208, 600}},
      {"right edge on the work area's", {750, 100, 790, 120}, 100, 50, {700, 120, 800, 170}},
      {"on the bottom and left of the cell", {750, 300, 790, 320}, 100, 590, {650, 10, 750, 600}},
      {"on the bottom, no room left of the cell",
       {50, 300, 790, 320},
       780,
       590,
       {20, 10, 800, 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceNextToCell(c.cell, c.width, c.height, work), c.expected) << c.what;
  }
}

TEST(WindowPlacementTest, CentredOverAFormAndKeptInTheWorkArea) {
  const ScreenRect work{0, 0, 800, 600};
  EXPECT_EQ(CentreOverForm({100, 100, 500, 400}, 200, 100, work), (ScreenRect{200, 200, 400, 300}));
  // (201 - 300) / 2 truncates to -49.
  EXPECT_EQ(CentreOverForm({100, 100, 301, 400}, 300, 100, work), (ScreenRect{51, 200, 351, 300}));
  EXPECT_EQ(CentreOverForm({700, 500, 900, 700}, 300, 300, work), (ScreenRect{500, 300, 800, 600}));
  // Larger than the work area: its top-left corner stays on the screen.
  EXPECT_EQ(CentreOverForm({0, 0, 800, 600}, 900, 700, work), (ScreenRect{0, 0, 900, 700}));
}

}  // namespace
