// What the clone manager shows while an operation runs, without knowing how it is drawn.
//
// The desktop program implements it with the "Cloning" window and by disabling its main
// window; the command-line tool with a progress line on a terminal; tests with a recorder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CloneProgressView {
 public:
  virtual ~CloneProgressView() = default;

  // The main window is disabled (false) when an operation starts, so that no command can
  // start a second one, and enabled again with the focus given back (true) when it ends,
  // however it ended.
  virtual void SetMainWindowEnabled(bool enabled) = 0;

  // The "Cloning" window of a read or write: shown at the start (centred over the main
  // window, its close request refused), repainted with the number of filled cells of the
  // 32-cell bar (0-32) while the operation runs, hidden and destroyed at the end.
  virtual void ShowProgress() = 0;
  // Names the port of the read or write that starts ("/dev/ttyUSB0 (FTDI FT232R USB UART)"),
  // just before ShowProgress; a view may show it with the bar.
  virtual void ShowPortLabel(const std::string& /*label*/) {}
  virtual void PaintProgress(int filled_cells) = 0;
  // With every repaint of the bar: the data bytes passed so far and those the operation
  // expects in all, for a view that prints counts rather than a bar (a script's progress).
  virtual void ShowTransferred(int64_t /*data_bytes*/, int64_t /*expected_bytes*/) {}
  // With every repaint of the bar: what is happening in words (CloneManager::ProgressText).
  virtual void ShowProgressText(const std::string& /*text*/) {}
  // Just after ShowProgress: whether the operation can be cancelled (an information or a
  // read; a write cannot) and what to call when the user asks to. The function stays valid
  // until HideProgress.
  virtual void OfferCancel(bool /*can_cancel*/, std::function<void()> /*cancel*/) {}
  virtual void HideProgress() = 0;

  // The step of a command made of more than one operation that the window shows next to its
  // "Cloning" ("Writing, step 1 of 2"); empty for a command of one operation. Called before
  // ShowProgress. A view that shows no steps ignores it.
  virtual void SetPhase(const std::string& phase) { (void)phase; }
};
