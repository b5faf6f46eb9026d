// A desktop of the test's own: an X server without a screen (Xvfb) on a free display number,
// with a small window manager (openbox) on it, as a person's desktop has one. Windows get
// frames, focus and stacking from the window manager, as they do for a user.
#pragma once

#include <sys/types.h>

#include <string>

class VirtualDesktop {
 public:
  // Starts the server with one screen of the size and the window manager; Ok() says whether
  // both run, Error() why not.
  VirtualDesktop(int width, int height);
  // Ends the window manager and the server.
  ~VirtualDesktop();
  VirtualDesktop(const VirtualDesktop&) = delete;
  VirtualDesktop& operator=(const VirtualDesktop&) = delete;

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  // The DISPLAY value of the server (":93").
  const std::string& Display() const { return display_; }

 private:
  bool StartServer(int width, int height);
  bool StartWindowManager();

  std::string display_;
  std::string error_;
  pid_t server_ = -1;
  pid_t window_manager_ = -1;
};
