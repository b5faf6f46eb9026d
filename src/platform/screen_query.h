// The size of the screen, for placing the main window when no position is stored.
//
// Only a program with a window can ask the display; the desktop program installs a query
// built on its toolkit before the settings are read, and tests install a fixed size. Until
// then the fixed fallback below answers.
#pragma once

struct ScreenSize {
  int width = 0;
  int height = 0;
};

class ScreenQuery {
 public:
  virtual ~ScreenQuery() = default;

  // The primary screen's size in pixels; both are positive.
  virtual ScreenSize PrimaryScreenSize() const = 0;
};

// A query that always answers the same size.
class FixedScreenQuery : public ScreenQuery {
 public:
  FixedScreenQuery(int width, int height) : size_{width, height} {}
  ScreenSize PrimaryScreenSize() const override { return size_; }

 private:
  ScreenSize size_;
};

// The size answered while no query is installed: a small common desktop, so that a window
// placed by it fits on nearly every screen.
inline constexpr ScreenSize kFallbackScreenSize{1024, 768};

// The installed query, or the fallback. The caller keeps ownership of what it installs and
// uninstalls it (nullptr) before destroying it.
const ScreenQuery& CurrentScreen();
void InstallScreenQuery(const ScreenQuery* query);
