// A main overlay store built from lines for one test.
#pragma once

#include <string>
#include <vector>

#include "base/text_store.h"

class TestOverlay {
 public:
  // The lines of an overlay file; "#End_Of_Ovl" is appended.
  explicit TestOverlay(std::vector<std::string> lines) {
    lines.push_back("#End_Of_Ovl");
    store_.SetLines(std::move(lines));
  }
  TestOverlay(const TestOverlay&) = delete;
  TestOverlay& operator=(const TestOverlay&) = delete;

  TextStore& store() { return store_; }

 private:
  TextStore store_;
};
