// EditHistory: the user's changes to the working image, one step per edit, for Undo and Redo.
//
// The history keeps a reference copy of the image as it stood after the last step. After every
// input the handler took, Record compares the image with that copy: the bytes that differ become
// one step (their addresses with the bytes before and after), and the copy follows. A step is
// therefore whatever one input changed, however it changed it (a typed value, a drop-down
// choice, a pasted or deleted block of rows, a dialog), without each edit having to say what
// it touches. Keeping only the changed bytes rather than a copy of the whole image makes a step
// cost a few dozen bytes for a cell edit instead of 16 KB, so that a long history stays small;
// the comparison of 16 KB after each input costs microseconds.
//
// Changes the program makes on its own (the factory values merged before a save or a write) are
// not steps: Follow moves the reference copy without recording, so that they neither show up as
// a step nor get folded into the user's next one. A new document starts a fresh history (Reset).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "radio/eeprom_image.h"

// Where a step was made: the sheet key and the key of the cell the input came to. An empty
// sheet means "not on a sheet" (a dialog of the maker, a test).
struct EditPlace {
  std::string sheet;
  int32_t category = 0;
  int32_t label = 0;
  int32_t index = 0;
};

// What the user is told about a step: its name in the Edit menu ("Comment of INT 16") and
// where it was made, so that Undo can show the cell again.
struct EditStepInfo {
  std::string name;
  EditPlace place;
};

// One step: runs of consecutive changed addresses with their bytes before and after.
struct EditStep {
  struct Run {
    int32_t first = 0;   // the first address
    int32_t length = 0;  // the number of addresses
    size_t offset = 0;   // where its bytes start in `before` and `after`
  };
  EditStepInfo info;
  std::vector<Run> runs;
  std::vector<uint8_t> before;
  std::vector<uint8_t> after;

  // The lowest address the step changed.
  int32_t FirstAddress() const { return runs.empty() ? 0 : runs.front().first; }
  // The heap and object bytes the step holds.
  size_t MemoryUsage() const;
};

class EditHistory {
 public:
  // Steps kept before the oldest is dropped.
  static constexpr size_t kDefaultDepth = 1000;

  // An empty history with no reference image yet (Record starts it on the first image it
  // sees, without a step). `depth`: the steps kept, at least 1.
  explicit EditHistory(size_t depth = kDefaultDepth);

  // Forgets every step; `image` as it is now is what the next step is compared with.
  void Reset(const EepromImage& image);

  // The program changed the image on its own: the reference copy follows without a step.
  // The steps are kept; undoing one of them later restores only its own bytes.
  void Follow(const EepromImage& image);

  // Compares the image with the reference copy. When bytes differ, they become one step,
  // described by `describe` (called only then; empty: an unnamed step), the steps that could
  // be redone are dropped, the oldest step goes when the depth is exceeded, and true is
  // returned. An image of another size than the reference cannot be compared: the history
  // starts afresh on it (Reset) and false.
  bool Record(const EepromImage& image, const std::function<EditStepInfo()>& describe = {});

  bool CanUndo() const { return applied_ > 0; }
  bool CanRedo() const { return applied_ < steps_.size(); }
  // The step Undo (Redo) would take back (re-apply); null when there is none.
  const EditStep* NextUndo() const;
  const EditStep* NextRedo() const;

  // Writes the bytes the last step replaced back into the image (Redo: the bytes the next
  // undone step wrote), and the reference copy follows. Returns the step, or null (and nothing
  // changes) when there is none or the image is not of the reference's size. The step stays
  // owned by the history and valid until the history changes again.
  const EditStep* Undo(EepromImage& image);
  const EditStep* Redo(EepromImage& image);

  // Steps held, applied ones and undone ones together.
  size_t StepCount() const { return steps_.size(); }
  size_t depth() const { return depth_; }
  // The bytes the steps hold (the reference copy not counted).
  size_t MemoryUsage() const;

 private:
  void Apply(const EditStep& step, bool forward, EepromImage& image);

  size_t depth_;
  std::vector<uint8_t> reference_;
  bool started_ = false;
  std::deque<EditStep> steps_;
  size_t applied_ = 0;  // steps_[0 .. applied_) are in the image; the rest were undone
};
