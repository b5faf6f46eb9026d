/*
 * KeepWindowReachable moves and grows stored window bounds, so that the window can be reached
 * within the work area and is at least 400 by 200.
 */
#include "app/window_bounds.h"

#include <gtest/gtest.h>

namespace {

// A work area that does not start at the origin (a panel on the left and at the top).
constexpr ScreenRect kWork{60, 30, 1920, 1080};

// The expected numbers keep a 16-pixel strip inside kWork: x at most 1920 - 16 = 1904, y at most
// 1080 - 16 = 1064, x + width at least 60 + 16 = 76 (-724 + 800), and y no less than 30.
TEST(WindowBounds, KeepsTheWindowReachableAndLargeEnough) {
  const struct {
    const char* what;
    WindowBounds stored;
    WindowBounds expected;
  } cases[] = {
      {"inside: unchanged", {100, 100, 800, 600}, {100, 100, 800, 600}},
      {"too small: grown to the minimum", {100, 100, 10, 0}, {100, 100, 400, 200}},
      {"off to the right", {100000, 100, 800, 600}, {1904, 100, 800, 600}},
      {"below the bottom", {100, 5000, 800, 600}, {100, 1064, 800, 600}},
      {"above the top: title bar brought back", {100, -500, 800, 600}, {100, 30, 800, 600}},
      {"off to the left: a strip stays visible", {-5000, 100, 800, 600}, {-724, 100, 800, 600}},
      {"just reachable on the left: unchanged", {-724, 100, 800, 600}, {-724, 100, 800, 600}},
      {"far off on both axes", {100000, -500, 300, 100}, {1904, 30, 400, 200}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeepWindowReachable(kWork, c.stored), c.expected) << c.what;
  }
}

}  // namespace
