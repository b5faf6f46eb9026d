/*
 * Keeps the text and colours of the last kEvStatusText event that arrives through Take. It posts
 * new texts through the event manager, so they come back to Take as events. A notice is also kept
 * in pending_ until RepostPending sends it once more and forgets it.
 */
#include "app/status_line.h"

#include <cstdint>
#include <utility>

#include "base/event_codes.h"

namespace {

// Warnings on the status line: dark red text (0x00BBGGRR).
constexpr Colour kWarningText = 0x000090u;

}  // namespace

bool StatusLine::Take(const Event& event) {
  if (event.type != kEvStatusText) return false;
  text_colour_ = static_cast<Colour>(event.first);
  background_ = static_cast<Colour>(event.second);
  text_ = std::string(event.Text());
  return true;
}

void StatusLine::PostNotice(const std::string& text, bool warning) {
  pending_ = text;
  pending_warning_ = warning;
  Post(text, warning);
}

void StatusLine::RepostPending() {
  if (pending_.empty()) return;
  // std::exchange empties pending_ before the post, so a second RepostPending does nothing.
  // pending_warning_ keeps its old value but is read only together with a non-empty text.
  const std::string text = std::exchange(pending_, "");
  Post(text, pending_warning_);
}

// The colours travel in the event's first and second fields, which Take reads back as text colour
// and background.
void StatusLine::Post(const std::string& text, bool warning) {
  events_.PostText(kEvStatusText, static_cast<intptr_t>(warning ? kWarningText : clWindowText),
                   static_cast<intptr_t>(clBtnFace), text);
}
