/*
 * Maps a sheet's definition name to a registry name through the overlay's width list, then reads,
 * writes or deletes per-column integers under that name's key in the settings' width store.
 * RegistryName strips the reference decoration, searches the list once and caches the result, even
 * an empty one. Kept lets Read and Write act only when there is both a store and a non-empty
 * registry name. ForgetAll ignores the sheet and deletes the key of every registry name in the
 * list.
 */
#include "sheet/stored_column_widths.h"

#include <string_view>

#include "sheet/column_width_store.h"
#include "sheet/text_scan.h"

namespace {

constexpr const char* kWidthListKey = "GI_CellWidthRegList";

// The path below kSettingsRootKey; ForgetAll passes it with the root separately, while Read and
// Write use WidthKeyPath's full path.
std::string WidthSubkey(const std::string& registry_name) {
  return "Display\\" + registry_name + "\\colwidth";
}

std::string WidthKeyPath(const std::string& registry_name) {
  return std::string(kSettingsRootKey) + "\\" + WidthSubkey(registry_name);
}

// The lines "sheet name:registry name" of the width list, up to its "#" line. A program
// overlay without the list stores no widths.
std::vector<std::pair<std::string, std::string>> WidthList(TextStore& store) {
  std::vector<std::pair<std::string, std::string>> list;
  if (!store.HasKey(kWidthListKey)) return list;
  // Lines are read by index until the store has no more or one begins with "#". A line without a
  // colon is skipped, and only the first colon splits, so " a : b:c" gives "a" and "b:c".
  for (int n = 0;; ++n) {
    std::string line;
    if (!store.TryGetLine(kWidthListKey, n, &line)) break;
    if (!line.empty() && line.front() == '#') break;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    list.emplace_back(std::string(text_scan::TrimBlanks(std::string_view(line).substr(0, colon))),
                      std::string(text_scan::TrimBlanks(std::string_view(line).substr(colon + 1))));
  }
  return list;
}

}  // namespace

StoredColumnWidths::StoredColumnWidths(const SheetContext& context, const std::string& sheet_name)
    : context_(context), sheet_name_(sheet_name) {}

const std::string& StoredColumnWidths::RegistryName() const {
  if (registry_name_) return *registry_name_;
  // Everything from the first comma is dropped, then everything up to the first "]" after a "[":
  // "[x]Costs,3" looks up "Costs". A "[" without a later "]" leaves the text as it is.
  std::string lookup = sheet_name_.substr(0, sheet_name_.find(','));
  const size_t open = lookup.find('[');
  const size_t close = open == std::string::npos ? open : lookup.find(']', open);
  if (close != std::string::npos) lookup = lookup.substr(close + 1);
  // The cache is filled before the search, so a sheet the list does not name keeps an empty name
  // and the list is never read again for it.
  registry_name_.emplace();
  // The first line with a matching sheet name wins; later duplicates are ignored.
  for (const auto& entry : WidthList(context_.texts)) {
    if (entry.first == lookup) {
      *registry_name_ = entry.second;
      break;
    }
  }
  return *registry_name_;
}

bool StoredColumnWidths::Kept() const {
  return context_.settings.widths != nullptr && !RegistryName().empty();
}

std::vector<std::optional<int>> StoredColumnWidths::Read(const std::vector<int>& columns) const {
  std::vector<std::optional<int>> widths(columns.size());
  if (!Kept()) return widths;
  const std::string key = WidthKeyPath(RegistryName());
  for (size_t i = 0; i < columns.size(); ++i) {
    const int value = context_.settings.widths->ReadInteger(key, std::to_string(columns[i]));
    // Only values of zero or more are taken; a negative result leaves that column without a width.
    if (value >= 0) widths[i] = value;
  }
  return widths;
}

bool StoredColumnWidths::Write(const std::vector<std::pair<int, int>>& widths) const {
  // An empty list writes nothing and reports false, like a sheet whose widths are not kept.
  if (!Kept() || widths.empty()) return false;
  std::vector<std::pair<std::string, int>> values;
  values.reserve(widths.size());
  // Column numbers become the value names in decimal, the same names Read looks up.
  for (const auto& [column, width] : widths) values.emplace_back(std::to_string(column), width);
  return context_.settings.widths->WriteIntegers(WidthKeyPath(RegistryName()), values);
}

void StoredColumnWidths::ForgetAll() const {
  ColumnWidthStore* store = context_.settings.widths;
  if (store == nullptr) return;
  // Needs only a store, not Kept: every registry name in the list is deleted, whichever sheet this
  // object is for.
  for (const auto& entry : WidthList(context_.texts)) {
    store->DeleteKey(kSettingsRootKey, WidthSubkey(entry.second));
  }
}
