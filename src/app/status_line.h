// The status line of a window: what kEvStatusText last said, and the notices the window posts.
//
// Anything may post a status text (a cell's hint, a command's result). A notice (a command's
// result, a warning) is posted the same way, but the next periodic tick posts it once more:
// a cursor move clears the line, and so does the tick's reopening of a sheet that the command
// closed, which would otherwise hide the notice at once.
#pragma once

#include <string>

#include "base/event_manager.h"
#include "sheet/colour_table.h"

class StatusLine {
 public:
  // Posts through `events`, which must outlive the line.
  explicit StatusLine(EventManager& events) : events_(events) {}

  // What the line shows: the text of the last kEvStatusText and its colours.
  const std::string& text() const { return text_; }
  Colour text_colour() const { return text_colour_; }
  Colour background() const { return background_; }

  // Takes a kEvStatusText; false (and nothing changes) for any other event.
  bool Take(const Event& event);

  // Posts the notice (a warning in dark red) and keeps it for RepostPending.
  void PostNotice(const std::string& text, bool warning);
  // Posts the kept notice once more and forgets it; nothing when none is kept.
  void RepostPending();

 private:
  void Post(const std::string& text, bool warning);

  EventManager& events_;
  std::string text_;
  Colour text_colour_ = clWindowText;
  Colour background_ = clBtnFace;
  std::string pending_;
  bool pending_warning_ = false;
};
