// Capsules for the value-format tests: a cell of an interactive sheet that is drawn, gets a
// key, gets an editor commit or a drop-down's choice.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "sheet/cell_capsule.h"
#include "sheet/cell_obj.h"

inline void* TestEditingHost() {
  static int host;
  return &host;
}

inline cmcCellCapsule DrawCapsule() {
  cmcCellCapsule capsule;
  capsule.editing_host = TestEditingHost();
  return capsule;
}

inline cmcCellCapsule KeyCapsule(int action) {
  cmcCellCapsule capsule = DrawCapsule();
  capsule.action = action;
  return capsule;
}

inline cmcCellCapsule CommitCapsule(std::string text) {
  cmcCellCapsule capsule = DrawCapsule();
  capsule.edit_mode = kEditCommit;
  capsule.edit_text = std::move(text);
  return capsule;
}

// A choice coming back from a drop-down: the chosen cell is the owner link's cell. The
// chooser must outlive the capsule.
struct Chooser {
  cmcCellObj cell;
  cmcCellCapsule capsule;
  explicit Chooser(int32_t value) {
    cell.label = 1;
    cell.index = value;
    capsule.cell = &cell;
  }
  Chooser(const Chooser&) = delete;
  Chooser& operator=(const Chooser&) = delete;
  cmcCellCapsule Choose(std::string text = {}) {
    cmcCellCapsule chosen = DrawCapsule();
    chosen.owner = &capsule;
    chosen.edit_mode = kEditChosen;
    chosen.edit_text = std::move(text);
    return chosen;
  }
};
