// Random requests on random cells over random images: no request may reach outside the image
// (which would end the program), and every answer must be a well-formed one.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "radio/cell_host_fixture.h"
#include "radio/label_dispatch.h"
#include "radio/value_format.h"
#include "support/result_printers.h"

namespace {

using RandomRequestsTest = CellHostTest;

// Seed 8 makes the run repeat exactly. Each of the 40 rounds fills the image and the host's
// compare image with random bytes, alternates ch_list_type, and sends 2000 requests. Every request
// must come back with a result in range and with caret and selection inside the cell's text.
TEST_F(RandomRequestsTest, NoRequestReachesOutsideTheImage) {
  std::mt19937 random(8);
  // Computes random() % n, so n must not be 0, which means the handled list needs at least one
  // label.
  const auto below = [&](uint32_t n) { return static_cast<int32_t>(random() % n); };
  // Indexes on both sides of each table's ends: 28/29, 59/60, 88/89, 99/100, 233/234 and 303/304,
  // plus both int32 extremes.
  const int32_t positions[] = {-1,  0,   1,     2,     3,     16,        28,       29,  50,
                               51,  59,  60,    88,    89,    99,        100,      233, 234,
                               303, 304, 0x3FF, 0x406, 0x407, INT32_MAX, INT32_MIN};
  const int actions[] = {kActionDraw,
                         kActionBackspace,
                         kActionEnter,
                         kActionSpace,
                         kActionExecute,
                         kActionLeftEdge,
                         kActionRightEdge,
                         kActionBeginEdit,
                         kActionSearchForward,
                         kActionSearchBack,
                         '0',
                         '9',
                         'a',
                         '.',
                         '=',
                         '-'};
  const std::string texts[] = {
      "",   "1",  "366123456", "156.025", "99999999999", "abc~", " 35°41.2345'N", "139°41.2345'E",
      "ff", "-5", "\xFF\xFE"};
  std::vector<int32_t> handled;  // half the requests go to labels that have a function
  for (int32_t label = 0; label < kLabelCount; ++label) {
    if (Labels().Get(label) != nullptr) handled.push_back(label);
  }
  for (int round = 0; round < 40; ++round) {
    for (int32_t a = 0; a < kImageSize; ++a) image().SetByte(a, static_cast<uint8_t>(random()));
    host().compare.Fill(static_cast<uint8_t>(random()));
    settings().ch_list_type = round % 2 == 1;
    for (int request = 0; request < 2000; ++request) {
      // The bound is one past kCategoryCount, so a category past the last one is also sent. Labels
      // on odd requests likewise go one past kLabelCount.
      const int32_t category = below(kCategoryCount + 1);
      const int32_t label =
          request % 2 == 0
              ? handled[static_cast<size_t>(below(static_cast<uint32_t>(handled.size())))]
              : below(kLabelCount + 1);
      // One request in three takes an arbitrary int32 index instead of a listed one.
      const int32_t index = request % 3 == 0 ? static_cast<int32_t>(random())
                                             : positions[below(std::size(positions))];
      // Kind 0 sends an action or character, and 1 commits one of the texts. Kind 2 answers as a
      // chosen value on behalf of an owner capsule, and 3 sends one of ten popup commands starting
      // at CL_PMenu_NoItem.
      const int kind = below(4);
      CellRecord owner_cell;
      owner_cell.category = below(kCategoryCount + 1);
      owner_cell.index = positions[below(std::size(positions))];
      CellCapsule owner;
      owner.cell = &owner_cell;
      CellRun run = Run(category, label, index, [&](CellCapsule& c) {
        if (kind == 0) c.action = actions[below(std::size(actions))];
        if (kind == 1) {
          c.edit_mode = kEditCommit;
          c.edit_text = texts[below(std::size(texts))];
        }
        if (kind == 2) {
          c.edit_mode = kEditChosen;
          c.owner = &owner;
        }
        if (kind == 3) c.popup_command = CL_PMenu_NoItem + below(10);
        // About one request in four also gets the owner, whatever its kind.
        if (below(4) == 0) c.owner = &owner;
      });
      // These checks take kDone and kOpenEditor as the two ends of the valid results in the enum's
      // order.
      ASSERT_GE(run.result, HandlerResult::kDone);
      ASSERT_LE(run.result, HandlerResult::kOpenEditor);
      // Caret and selection count characters rather than bytes, so a multi-byte character such as
      // the degree sign counts once.
      const int length = CharCount(run.text());
      ASSERT_GE(run.capsule.caret, 0);
      ASSERT_LE(run.capsule.caret + run.capsule.selection_length, length);
    }
    // No request may resize the image.
    ASSERT_EQ(image().GetSize(), kImageSize);
  }
}

}  // namespace
