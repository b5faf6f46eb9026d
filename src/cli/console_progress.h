// The clone progress of the command-line tool: a bar redrawn in place on a terminal, and for
// scripts lines that count the bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "comm/clone_progress_view.h"

// Ends a progress bar that is being drawn on the stream, so that a message written next
// starts on a line of its own; the bar continues on the next line when it changes.
void BreakProgressLine(FILE* stream);

class ConsoleProgress : public CloneProgressView {
 public:
  // Draws the bar on `output` only when `enabled` (a terminal). With `counts`, writes a line
  // "progress DONE/EXPECTED" (data bytes) on `output` whenever the count changes, for a script
  // to read; a bar and counts together would garble each other, so counts replace the bar.
  ConsoleProgress(FILE* output, bool enabled, bool counts = false)
      : output_(output), enabled_(enabled && !counts), counts_(counts) {}

  void SetMainWindowEnabled(bool) override {}
  // The bar's line ends with the port's name.
  void ShowPortLabel(const std::string& label) override { port_ = label; }
  void ShowProgress() override;
  void PaintProgress(int filled_cells) override;
  void HideProgress() override;
  void ShowTransferred(int64_t data_bytes, int64_t expected_bytes) override;
  // Drawn before the bar instead of "Cloning".
  void SetPhase(const std::string& phase) override { phase_ = phase; }

 private:
  FILE* output_;
  bool enabled_;
  bool counts_;
  int64_t counted_ = -1;  // the byte count written last; -1 before the first line
  int shown_ = -1;        // the cells drawn last; -1 while no bar is shown
  std::string port_;
  std::string phase_;
};
