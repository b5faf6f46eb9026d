/*
 * Sends mouse and keyboard events through the XTest extension on one X connection, which the
 * constructor opens and checks. Every other method uses that connection as it is, so callers check
 * Ok() first. Each event is synced with the server and followed by a short sleep, so events arrive
 * one at a time. Key and Type turn names and characters into key symbols and press and release
 * their keys. Click remembers where and when it last clicked.
 */
#include "desktop/x_test_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// A short pause between the parts of a gesture, as a hand makes: a toolkit that sees a press
// and its release in the same instant may merge or drop them.
void Pause(int ms = 8) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Modifier names match in any case, so "Ctrl" gives left Control. A single character is its own
// Latin-1 symbol, so "Z" gives the symbol of 'z'. Longer names go to XStringToKeysym.
KeySym KeySymOf(const std::string& name) {
  static const struct {
    const char* name;
    KeySym sym;
  } kModifiers[] = {
      {"alt", XK_Alt_L}, {"ctrl", XK_Control_L}, {"control", XK_Control_L}, {"shift", XK_Shift_L}};
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& modifier : kModifiers) {
    if (lower == modifier.name) return modifier.sym;
  }
  if (name.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(name[0]);
    // Latin-1 key symbols are the characters' own codes; letters by their lower case key.
    return std::isalpha(c) ? static_cast<KeySym>(std::tolower(c)) : static_cast<KeySym>(c);
  }
  return XStringToKeysym(name.c_str());
}

}  // namespace

XTestInput::XTestInput(const std::string& display) {
  display_ = XOpenDisplay(display.c_str());
  if (display_ == nullptr) return;
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  // Without XTest the connection is closed and display_ cleared, so Ok() is false and the
  // destructor closes nothing.
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(display_);
    display_ = nullptr;
  }
}

XTestInput::~XTestInput() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

void XTestInput::Flush() {
  // XSync waits until the server has handled the request, not only until it is sent.
  XSync(display_, False);
}

void XTestInput::MoveTo(QPoint point) {
  XTestFakeMotionEvent(display_, -1, point.x(), point.y(), CurrentTime);
  Flush();
  Pause();
}

void XTestInput::Press(int button) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  Flush();
  Pause();
}

void XTestInput::Release(int button) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
  Flush();
  Pause();
}

void XTestInput::Click(QPoint point, int button, int count) {
  const auto now_ms = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  // Longer than the toolkit's double-click time (400 ms by default).
  constexpr long long kApartMs = 600;
  constexpr int kNear = 8;
  // last_click_ms_ starts at 0, so the first click never waits. A click 200 ms after one 3 pixels
  // away sleeps 400 ms first.
  const long long since = now_ms() - last_click_ms_;
  if (since < kApartMs && (point - last_click_).manhattanLength() <= kNear) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kApartMs - since));
  }
  MoveTo(point);
  for (int i = 0; i < count; ++i) {
    Press(button);
    Release(button);
  }
  last_click_ = point;
  last_click_ms_ = now_ms();
}

void XTestInput::KeyEvent(unsigned long keysym, bool press) {
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  // A keysym with no key in the current keyboard map is dropped without a word.
  if (code == 0) return;
  XTestFakeKeyEvent(display_, code, press ? True : False, CurrentTime);
  Flush();
  Pause(4);
}

bool XTestInput::Key(const std::string& combo) {
  std::vector<KeySym> keys;
  size_t from = 0;
  while (from <= combo.size()) {
    size_t plus = combo.find('+', from);
    // A "+" at the end is the plus key itself.
    if (plus == from && plus + 1 == combo.size()) plus = std::string::npos;
    const size_t end = plus == std::string::npos ? combo.size() : plus;
    const KeySym sym = KeySymOf(combo.substr(from, end - from));
    // Every part is checked before any key goes down, so an unknown name sends nothing.
    if (sym == NoSymbol || XKeysymToKeycode(display_, sym) == 0) return false;
    keys.push_back(sym);
    from = end + 1;
  }
  for (const KeySym sym : keys) KeyEvent(sym, true);
  // Keys are released in reverse order, so the modifiers stay held until the main key is up.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) KeyEvent(*it, false);
  return true;
}

bool XTestInput::Type(const QString& text) {
  for (const QChar ch : text) {
    const KeySym sym = ch == QLatin1Char('\n') ? XK_Return : static_cast<KeySym>(ch.unicode());
    if (ch.unicode() > 0x7E) return false;
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (code == 0) return false;
    // The key's first level gives the character unshifted; otherwise Shift is held.
    const bool shift = XkbKeycodeToKeysym(display_, code, 0, 0) != sym;
    if (shift) KeyEvent(XK_Shift_L, true);
    KeyEvent(sym, true);
    KeyEvent(sym, false);
    if (shift) KeyEvent(XK_Shift_L, false);
  }
  return true;
}
