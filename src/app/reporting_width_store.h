// A column width store that tells the user when the widths could not be kept.
//
// The sheets store their widths whenever the user lets go of a column border, and ignore
// what the store answers: a sheet has no way to speak to the user. The workspace puts this
// store between the sheets and the real one, so that a settings file that cannot be written
// shows up on the status line instead of the widths quietly coming back as they were at the
// next start.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sheet/column_width_store.h"

class ReportingWidthStore : public ColumnWidthStore {
 public:
  // Says something to the user (the workspace's status-line warning).
  using Warn = std::function<void(const std::string& text)>;

  // Passes every call on to `store`, which must outlive this object. A write that `store`
  // refuses calls `warn` with WidthsNotSavedText, once for a run of refused writes: the
  // next refusal is reported again only after a write succeeded, so that dragging column
  // borders in a folder that cannot be written gives one warning, not one per drag.
  ReportingWidthStore(ColumnWidthStore& store, Warn warn)
      : store_(&store), warn_(std::move(warn)) {}

  int ReadInteger(const std::string& key_path, const std::string& value_name) override;
  // What `store` answers; a refusal is reported as described above.
  bool WriteIntegers(const std::string& key_path,
                     const std::vector<std::pair<std::string, int>>& values) override;
  // What `store` answers, never reported: a missing key is false as well, and a reset of the
  // widths that fails leaves nothing the user would miss.
  bool DeleteKey(const std::string& key_path, const std::string& subkey_name) override;
  std::string Location() const override { return store_->Location(); }

  // Replaces the receiver of the warnings; none: refusals are not reported.
  void SetWarn(Warn warn) { warn_ = std::move(warn); }

  // The warning for widths that could not be kept in the store at `location` (may be empty).
  static std::string WidthsNotSavedText(const std::string& location);

 private:
  ColumnWidthStore* store_;
  Warn warn_;
  bool refusing_ = false;  // the last write was refused and reported
};
