// A person's mouse and keyboard, through the X server's XTest extension: the events enter the
// server as if from real devices, so the program gets them through the window system, its
// platform plugin and the toolkit's own widget code, window manager and focus included.
#pragma once

#include <QPoint>
#include <QString>
#include <string>

struct _XDisplay;

class XTestInput {
 public:
  // Connects to the display; Ok() false when it cannot, or the server has no XTest.
  explicit XTestInput(const std::string& display);
  ~XTestInput();
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;

  bool Ok() const { return display_ != nullptr; }

  void MoveTo(QPoint point);
  // Presses and releases a mouse button (1 left, 2 middle, 3 right) at the point, count times
  // (2: a double click). A click near the last one waits out the double-click time first.
  void Click(QPoint point, int button = 1, int count = 1);
  void Press(int button);
  void Release(int button);
  // A key with modifiers, as "alt+f", "ctrl+shift+z", "Escape", "Return", "Down", "F1": the
  // last part is an X key name or one character. False when a name is unknown.
  bool Key(const std::string& combo);
  // Types the text key by key, with Shift where a character needs it. False when a character
  // has no key on the keyboard (only ASCII is typed).
  bool Type(const QString& text);

 private:
  void KeyEvent(unsigned long keysym, bool press);
  void Flush();

  _XDisplay* display_ = nullptr;
  // Where and when the last click ended: a single click soon after it at the same place
  // would be a double click, which a person makes only on purpose.
  QPoint last_click_;
  long long last_click_ms_ = 0;
};
