/*
 * Keeps the user's edits to the working image as steps of changed bytes and plays them back for
 * Undo and Redo. Record scans the image against the reference copy with NextDifference, gathers
 * each run of differing bytes into the step's before and after buffers and moves the reference
 * copy as it goes. Apply writes one side of a step back and moves the reference copy too, so the
 * next Record sees no difference. `applied_` divides the steps into those in the image and those
 * undone; a new step drops the undone ones.
 */
#include "app/edit_history.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {

// Bytes compared at once while looking for the next difference: a cell edit changes a few
// bytes of 16 KB, so nearly all of the image is skipped this way.
constexpr size_t kWord = sizeof(uint64_t);

// The first index at or after `from` where the buffers differ, or `size` when none: whole words
// are skipped first, then single bytes. With size 10 and a difference at 9, the words skip to 8
// and the byte loop stops at 9.
size_t NextDifference(const uint8_t* a, const uint8_t* b, size_t from, size_t size) {
  size_t i = from;
  while (i + kWord <= size && std::memcmp(a + i, b + i, kWord) == 0) i += kWord;
  while (i < size && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

size_t EditStep::MemoryUsage() const {
  return sizeof(EditStep) + info.name.capacity() + info.place.sheet.capacity() +
         runs.capacity() * sizeof(Run) + before.capacity() + after.capacity();
}

EditHistory::EditHistory(size_t depth) : depth_(std::max<size_t>(depth, 1)) {}

void EditHistory::Reset(const EepromImage& image) {
  steps_.clear();
  applied_ = 0;
  Follow(image);
}

void EditHistory::Follow(const EepromImage& image) {
  reference_.assign(image.Data(), image.Data() + image.GetSize());
  started_ = true;
}

bool EditHistory::Record(const EepromImage& image, const std::function<EditStepInfo()>& describe) {
  const size_t size = static_cast<size_t>(image.GetSize());
  // A first image, or one of another size, only becomes the reference; no step is made.
  if (!started_ || size != reference_.size()) {
    Reset(image);
    return false;
  }
  const uint8_t* now = image.Data();
  const uint8_t* was = reference_.data();
  size_t i = NextDifference(now, was, 0, size);
  // An input that changed nothing makes no step and keeps the redoable steps.
  if (i == size) return false;

  EditStep step;
  while (i < size) {
    size_t end = i;
    while (end < size && now[end] != was[end]) ++end;
    // The run's offset is the size of `before` so far, which `after` shares: changes at 4 to 6 and
    // at 20 give runs {4,3,0} and {20,1,3}.
    step.runs.push_back(
        {static_cast<int32_t>(i), static_cast<int32_t>(end - i), step.before.size()});
    step.before.insert(step.before.end(), was + i, was + end);
    step.after.insert(step.after.end(), now + i, now + end);
    // The scan goes on from `end`, past the bytes just copied into the reference.
    std::memcpy(reference_.data() + i, now + i, end - i);
    i = NextDifference(now, was, end, size);
  }
  step.runs.shrink_to_fit();
  if (describe) step.info = describe();

  // A new step drops every undone step, so Redo has nothing left to re-apply.
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(applied_), steps_.end());
  steps_.push_back(std::move(step));
  // At most one step is over the depth, so dropping the oldest once keeps the limit.
  if (steps_.size() > depth_) steps_.pop_front();
  applied_ = steps_.size();
  return true;
}

const EditStep* EditHistory::NextUndo() const {
  return CanUndo() ? &steps_[applied_ - 1] : nullptr;
}

const EditStep* EditHistory::NextRedo() const {
  return CanRedo() ? &steps_[applied_] : nullptr;
}

void EditHistory::Apply(const EditStep& step, bool forward, EepromImage& image) {
  const std::vector<uint8_t>& bytes = forward ? step.after : step.before;
  for (const EditStep::Run& run : step.runs) {
    const std::span<const uint8_t> part(bytes.data() + run.offset, static_cast<size_t>(run.length));
    image.WriteBlock(run.first, part);
    // The reference copy follows, so the next Record does not count the undo or redo as an edit.
    std::memcpy(reference_.data() + run.first, part.data(), part.size());
  }
}

const EditStep* EditHistory::Undo(EepromImage& image) {
  // A size mismatch returns null before `applied_` moves, leaving the history unchanged.
  if (!CanUndo() || static_cast<size_t>(image.GetSize()) != reference_.size()) return nullptr;
  const EditStep& step = steps_[--applied_];
  Apply(step, false, image);
  return &step;
}

const EditStep* EditHistory::Redo(EepromImage& image) {
  if (!CanRedo() || static_cast<size_t>(image.GetSize()) != reference_.size()) return nullptr;
  const EditStep& step = steps_[applied_++];
  Apply(step, true, image);
  return &step;
}

size_t EditHistory::MemoryUsage() const {
  size_t total = 0;
  for (const EditStep& step : steps_) total += step.MemoryUsage();
  return total;
}
