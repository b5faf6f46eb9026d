// Capsules for the value-format tests: a cell of an interactive sheet that is drawn, gets a
// key, gets an editor commit or a drop-down's choice.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "sheet/cell_capsule.h"
#include "sheet/cell_record.h"

inline void* TestEditingHost() {
  static int host;
  return &host;
}

inline CellCapsule DrawCapsule() {
  CellCapsule capsule;
  capsule.editing_host = TestEditingHost();
  return capsule;
}

inline CellCapsule KeyCapsule(int action) {
  CellCapsule capsule = DrawCapsule();
  capsule.action = action;
  return capsule;
}

inline CellCapsule CommitCapsule(std::string text) {
  CellCapsule capsule = DrawCapsule();
  capsule.edit_mode = kEditCommit;
  capsule.edit_text = std::move(text);
  return capsule;
}

// A choice coming back from a drop-down: the chosen cell is the owner link's cell. The
// chooser must outlive the capsule.
struct Chooser {
  CellRecord cell;
  CellCapsule capsule;
  explicit Chooser(int32_t value) {
    cell.label = 1;
    cell.index = value;
    capsule.cell = &cell;
  }
  Chooser(const Chooser&) = delete;
  Chooser& operator=(const Chooser&) = delete;
  CellCapsule Choose(std::string text = {}) {
    CellCapsule chosen = DrawCapsule();
    chosen.owner = &capsule;
    chosen.edit_mode = kEditChosen;
    chosen.edit_text = std::move(text);
    return chosen;
  }
};
