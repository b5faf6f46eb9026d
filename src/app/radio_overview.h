// RadioOverview: what the overview page of the tree's root shows, the radio at a glance.
//
// The page (GI_Sheet_Overview in the overlay) lays the lines out; this class gathers their
// texts from the working image and from what the program knows beside it (where the image
// came from, unsaved changes, the radio information of this run, the newest backup), and the
// warning check's findings: the cells the check marks, each with the place that its link
// opens. The words come from the overlay's GI_App_Overview. The workspace gathers one when
// the page is made and hands its cells to the handler (CellData::OverviewCellAt); the
// command-line tool prints the same page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/edit_history.h"
#include "base/cell_tables.h"
#include "print/sheet_source.h"
#include "radio/cell_host.h"
#include "radio/eeprom_image.h"

// The index of each line's value cell (CL_Overview_Value[index] on the page).
enum class OverviewItem : int32_t {
  kModel = 0,        // "Handheld, USA (type 7)"
  kOrigin = 1,       // the file, "read from the radio on ... at 14:30" or the default image
  kUnsaved = 2,      // whether the document has unsaved changes
  kComment = 3,      // the clone comment
  kSelfId = 4,       // the DSC self ID with what it is
  kAtisId = 5,       // the ATIS ID with what is wrong with it; models without ATIS say so
  kIntChannels = 6,  // channels in use of each plan; a plan switched off says so
  kUsaChannels = 7,
  kCanChannels = 8,
  kFreeChannels = 9,  // free channels a plan uses (not skipped in its row of the plan)
  kDscIds = 10,       // DSC individual IDs in use
  kWaypoints = 11,    // waypoints in use (handheld sets)
  kRadioInfo = 12,    // the radio information asked in this run
  kNewestBackup = 13,
  kCount = 14,
};

// A cell the warning check marks.
struct OverviewFinding {
  bool error = false;  // else a warning
  EditPlace place;     // its sheet and cell
  std::string text;    // "Error: International channels: INT 16, Use"
};

// What the overview says beside the image.
struct OverviewFacts {
  ImageOrigin origin;
  bool modified = false;
  bool has_radio_info = false;  // an information exchange succeeded in this run
  CloneInfoRecord radio_info{};
  std::string newest_backup;  // the newest backup's file name; empty: none
};

// The things in use, counted from the image alone. A plan switched off counts -1.
struct OverviewCounts {
  int int_channels = 0;
  int usa_channels = -1;
  int can_channels = -1;
  int free_channels = 0;
  int dsc_ids = 0;
  int waypoints = 0;  // 0 on mobile sets, which have none
};

// Counts what is in use in the image of the model type. Only reads the image (the row records
// it loads are made for storing too, so they take a mutable one).
OverviewCounts CountInUse(EepromImage& image, int model_type);

// The cells of the built sheet `sheet_key` whose check marks (CellCheckBits on `host`) have
// any of `bits` (kCapsuleError, kCapsuleWarning), in the sheet's order. The sheet is made by
// `sheets` and built here; an unknown key is the overlay's fatal lookup.
std::vector<OverviewFinding> FindMarkedCells(CellHost& host, SheetSource& sheets,
                                             const std::string& sheet_key, uint8_t bits);

class RadioOverview {
 public:
  // An empty page: every cell empty, no findings.
  RadioOverview() = default;
  // Gathers the page of the image of the model type (0-14) with the facts and the findings
  // (taken as they are). Reads the overlay's words from `texts`; keeps no reference to its
  // arguments.
  RadioOverview(TextStore& texts, EepromImage& image, int model_type, const OverviewFacts& facts,
                std::vector<OverviewFinding> findings);

  // The text of a value cell; "" for an index outside the items.
  const std::string& Value(OverviewItem item) const;
  const std::vector<OverviewFinding>& findings() const { return findings_; }
  const OverviewCounts& counts() const { return counts_; }

  // The page's cell: CL_Overview_Value[item], or CL_Overview_Finding[n] (line n of the
  // warning list, a link to its cell; line 0 says that there is nothing when the list is
  // empty). Empty for anything else.
  OverviewCell Cell(int32_t label, int32_t index) const;

 private:
  std::vector<std::string> values_;
  std::string nothing_found_;  // the one line of an empty warning list
  std::vector<OverviewFinding> findings_;
  OverviewCounts counts_;
};
