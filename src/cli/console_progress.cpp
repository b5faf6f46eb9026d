/*
 * Draws a bar of CloneManager::kProgressCells cells on one line, repainted in place with '\r', and
 * can also print byte counts as whole lines. g_open_line remembers the stream whose line ends in a
 * bar, so BreakProgressLine can end that line before other text goes to the same stream;
 * HideProgress ends it the same way. ShowProgress sets shown_ and counted_ to -1, so the first
 * paint and the first count of a transfer are always printed.
 */
#include "cli/console_progress.h"

#include <algorithm>
#include <cinttypes>
#include <string>

#include "comm/clone_manager.h"

namespace {

// The stream whose current line holds a bar, if any.
FILE* g_open_line = nullptr;

}  // namespace

// Only the stream holding the open bar gets the newline; for any other stream the call does
// nothing.
void BreakProgressLine(FILE* stream) {
  if (g_open_line == nullptr || g_open_line != stream) return;
  std::fprintf(stream, "\n");
  g_open_line = nullptr;
}

void ConsoleProgress::ShowProgress() {
  shown_ = -1;
  counted_ = -1;
  PaintProgress(0);
}

void ConsoleProgress::PaintProgress(int filled_cells) {
  if (!enabled_) return;
  // Counts beyond the range are drawn as an empty or a full bar. A count equal to the one shown is
  // not redrawn.
  const int cells = std::clamp(filled_cells, 0, CloneManager::kProgressCells);
  if (cells == shown_) return;
  shown_ = cells;
  const std::string bar =
      std::string(static_cast<size_t>(cells), '#') +
      std::string(static_cast<size_t>(CloneManager::kProgressCells - cells), '.');
  // The bar is filled cells of '#' followed by '.' up to kProgressCells. An empty phase is shown
  // as "Cloning".
  std::fprintf(output_, "\r%s [%s] %s", phase_.empty() ? "Cloning" : phase_.c_str(), bar.c_str(),
               port_.c_str());
  std::fflush(output_);
  g_open_line = output_;
}

void ConsoleProgress::HideProgress() {
  if (!enabled_) return;
  BreakProgressLine(output_);
  std::fflush(output_);
  shown_ = -1;
}

void ConsoleProgress::ShowTransferred(int64_t data_bytes, int64_t expected_bytes) {
  // A count equal to the one printed last is not printed again.
  if (!counts_ || data_bytes == counted_) return;
  counted_ = data_bytes;
  std::fprintf(output_, "progress %" PRId64 "/%" PRId64 "\n", data_bytes, expected_bytes);
  std::fflush(output_);
}
