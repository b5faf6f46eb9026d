// The clone progress of the command-line tool: a bar redrawn in place on a terminal.
#pragma once

#include <cstdio>
#include <string>

#include "comm/clone_progress_view.h"

// Ends a progress bar that is being drawn on the stream, so that a message written next
// starts on a line of its own; the bar continues on the next line when it changes.
void BreakProgressLine(FILE* stream);

class ConsoleProgress : public CloneProgressView {
 public:
  // Draws on `output` only when `enabled` (a terminal); otherwise shows nothing.
  ConsoleProgress(FILE* output, bool enabled) : output_(output), enabled_(enabled) {}

  void SetMainWindowEnabled(bool) override {}
  // The bar's line ends with the port's name.
  void ShowPortLabel(const std::string& label) override { port_ = label; }
  void ShowProgress() override;
  void PaintProgress(int filled_cells) override;
  void HideProgress() override;
  // Drawn before the bar instead of "Cloning".
  void SetPhase(const std::string& phase) override { phase_ = phase; }

 private:
  FILE* output_;
  bool enabled_;
  int shown_ = -1;  // the cells drawn last; -1 while no bar is shown
  std::string port_;
  std::string phase_;
};
