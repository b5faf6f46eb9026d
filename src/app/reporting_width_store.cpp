/*
 * Forwards every column-width call to the wrapped store and warns once for each run of refused
 * writes. refusing_ remembers that the last write failed and was reported.
 */
#include "app/reporting_width_store.h"

int ReportingWidthStore::ReadInteger(const std::string& key_path, const std::string& value_name) {
  return store_->ReadInteger(key_path, value_name);
}

bool ReportingWidthStore::WriteIntegers(const std::string& key_path,
                                        const std::vector<std::pair<std::string, int>>& values) {
  const bool written = store_->WriteIntegers(key_path, values);
  if (written) {
    // A successful write ends the run, so the next refusal warns again.
    refusing_ = false;
  } else if (!refusing_) {
    // refusing_ is set even when no receiver is present. A receiver installed later with SetWarn
    // hears nothing until a write succeeds and a later one fails.
    refusing_ = true;
    if (warn_) warn_(WidthsNotSavedText(store_->Location()));
  }
  return written;
}

bool ReportingWidthStore::DeleteKey(const std::string& key_path, const std::string& subkey_name) {
  return store_->DeleteKey(key_path, subkey_name);
}

std::string ReportingWidthStore::WidthsNotSavedText(const std::string& location) {
  std::string text = "The column widths could not be saved";
  if (!location.empty()) text += " to " + location;
  return text + ": the folder or the file cannot be written, or the disk is full.";
}
