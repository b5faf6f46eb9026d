// The clone driver's script: what it sends and how it reopens the port before an operation.
//
// A script is text consumed from its front one element at a time. "(9600,N,8,1)" reopens
// the port with that setup string; any other run of text up to the next "(" is hexadecimal
// text whose bytes are sent (blanks and other characters between the digits are skipped).
// The high-speed script, for example, opens at 9600 baud, sends the speed-switch frame and
// leaves the reopening at 38,400 baud to the driver's open step.
#pragma once

#include <cstddef>
#include <string_view>

struct CloneScriptElement {
  enum class Kind { kNone, kReopen, kSend };
  Kind kind = Kind::kNone;
  // The setup string of a reopening, or the hexadecimal text to send.
  std::string_view text;
  // How much of the script the element takes up: a reopening counts its brackets, so an
  // element without its ")" is longer than what is left and takes up all of it.
  size_t length = 0;
};

// The element at the front of the script; kNone for an empty script.
CloneScriptElement NextScriptElement(std::string_view script);
