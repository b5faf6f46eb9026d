/*
 * Implements the in-memory settings tree: every key except the root is one entry of a map ordered
 * by PathLess, and each entry holds its values in a vector. Every public path goes through
 * CanonicalPath before a lookup. Value names are found by a linear case-folding scan, so a key's
 * values keep the order in which they were first set.
 */
#include "platform/settings_tree.h"

#include <algorithm>

namespace {

// Only 'A' to 'Z' are folded; every other byte, including those of non-ASCII names, compares as it
// is.
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool SettingsTree::PathLess::operator()(const std::string& a, const std::string& b) const {
  // Paths share long prefixes; equal bytes are the common case and need no folding.
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;
    auto x = static_cast<unsigned char>(LowerAscii(a[i]));
    auto y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y) return x < y;
  }
  // When one path is a prefix of the other, the shorter sorts first, so "A" comes before "A\B".
  return a.size() < b.size();
}

std::string SettingsTree::CanonicalPath(std::string_view path) {
  std::string result;
  size_t start = 0;
  // The "<=" lets the part after the last separator, or a path with no separator, be taken before
  // the loop ends: "\Software\\Vesk" gives "Software\Vesk", and "" gives "".
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!result.empty()) result += '\\';
      result.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return result;
}

bool SettingsTree::HasKey(std::string_view path) const {
  std::string canonical = CanonicalPath(path);
  return canonical.empty() || keys_.count(canonical) != 0;
}

const SettingsValue* SettingsTree::FindValue(std::string_view path, std::string_view name) const {
  auto key = keys_.find(CanonicalPath(path));
  if (key == keys_.end()) return nullptr;
  for (const auto& [value_name, value] : key->second) {
    if (EqualIgnoringCase(value_name, name)) return &value;
  }
  return nullptr;
}

std::vector<std::string> SettingsTree::ValueNames(std::string_view path) const {
  std::vector<std::string> names;
  auto key = keys_.find(CanonicalPath(path));
  if (key == keys_.end()) return names;
  for (const auto& entry : key->second) names.push_back(entry.first);
  return names;
}

void SettingsTree::CreateKey(std::string_view path) {
  // Every key's parents exist, so the walk up stops at the first key that was there already.
  std::string key = CanonicalPath(path);
  // try_emplace returns false for a key that is already there. With "A" present, "A\B\C" inserts
  // "A\B\C" and then "A\B", and stops at "A".
  while (!key.empty() && keys_.try_emplace(key).second) {
    size_t separator = key.rfind('\\');
    if (separator == std::string::npos) break;
    key.resize(separator);
  }
}

SettingsTree::Values* SettingsTree::MutableValues(std::string_view path) {
  std::string canonical = CanonicalPath(path);
  if (canonical.empty()) return nullptr;
  auto key = keys_.find(canonical);
  if (key == keys_.end()) {
    CreateKey(canonical);
    // CreateKey returns no iterator, so the key is looked up again after it has been made.
    key = keys_.find(canonical);
  }
  return &key->second;
}

void SettingsTree::Merge(Values& values, std::string_view name, SettingsValue value) {
  for (auto& entry : values) {
    if (EqualIgnoringCase(entry.first, name)) {
      entry.second = std::move(value);
      return;
    }
  }
  values.emplace_back(std::string(name), std::move(value));
}

void SettingsTree::SetValue(std::string_view path, std::string_view name, SettingsValue value) {
  if (Values* values = MutableValues(path)) Merge(*values, name, std::move(value));
}

void SettingsTree::SetValues(std::string_view path, Values values) {
  Values* target = MutableValues(path);
  if (target == nullptr) return;
  for (auto& [name, value] : values) Merge(*target, name, std::move(value));
}

bool SettingsTree::DeleteKey(std::string_view path) {
  std::string canonical = CanonicalPath(path);
  // The root is never stored in the map, so the empty path is refused here as if it were missing.
  auto key = canonical.empty() ? keys_.end() : keys_.find(canonical);
  if (key == keys_.end()) return false;
  // The keys below it are adjacent in the map, from the first path not less than "key\".
  std::string below = canonical + '\\';
  auto end = keys_.lower_bound(below);
  while (end != keys_.end() && StartsWithIgnoringCase(end->first, below)) ++end;
  // The keys below are erased before the key itself; erasing other elements of a map leaves `key`
  // valid.
  keys_.erase(keys_.lower_bound(below), end);
  keys_.erase(key);
  return true;
}

bool SettingsTree::operator==(const SettingsTree& other) const {
  // Map equality compares the stored spellings and the value order exactly, without case folding.
  // Trees that differ only in a key's letter case or in the order of its values are unequal.
  return keys_ == other.keys_;
}
