// The size of the screen and its work area, for placing the main window when no position is
// stored.
//
// Only a program with a window can ask the display; the desktop program installs a query
// built on its toolkit before the settings are read, and tests install a fixed size. Until
// then the fixed fallback below answers.
#pragma once

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// A part of the screen: its top-left corner and its size, in pixels.
struct ScreenArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class ScreenQuery {
 public:
  virtual ~ScreenQuery() = default;

  // The primary screen's size in pixels; both are positive.
  virtual ScreenSize PrimaryScreenSize() const = 0;

  // The part of the primary screen windows may take: the screen less the desktop's panels and
  // task bars. The whole screen for a query that cannot tell.
  virtual ScreenArea PrimaryWorkArea() const {
    const ScreenSize size = PrimaryScreenSize();
    return {0, 0, size.width, size.height};
  }
};

// A query that always answers the same size, and the same work area (the whole screen unless
// one is given).
class FixedScreenQuery : public ScreenQuery {
 public:
  FixedScreenQuery(int width, int height)
      : FixedScreenQuery(width, height, {0, 0, width, height}) {}
  FixedScreenQuery(int width, int height, ScreenArea work_area)
      : size_{width, height}, work_area_(work_area) {}
  ScreenSize PrimaryScreenSize() const override { return size_; }
  ScreenArea PrimaryWorkArea() const override { return work_area_; }

 private:
  ScreenSize size_;
  ScreenArea work_area_;
};

// The size a program without a screen (the command-line tool, tests) places windows for: a
// small common desktop, so that a window placed by it fits on nearly every screen.
inline constexpr ScreenSize kFallbackScreenSize{1024, 768};
