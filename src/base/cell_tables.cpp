#include "base/cell_tables.h"

#include <array>

#include "base/name_hash.h"
#include "platform/fatal.h"

// Defined in cell_label_names.cpp, next to the generated table.
extern const std::array<const char*, kLabelCount> kCellLabelNames;

namespace {

struct CategoryRow {
  const char* name;
  PositionCategory position;
};

const std::array<CategoryRow, kCategoryCount> kCategories = {{
    {"CT_Null", kPosNone},
    {"CT_PopupMenu", kPosNone},
    {"CT_IntCh", kPosInt},
    {"CT_UsaCh", kPosUsa},
    {"CT_CanCh", kPosCan},
    {"CT_DscCh", kPosDscCh},
    {"CT_WxCh", kPosWx},
    {"CT_FreeCh", kPosFreeCh},
    {"CT_DscIndId", kPosDscIndId},
    {"CT_Waypoint", kPosWaypoint},
}};

// Categories and labels share one table of 1,031 buckets; each list is entered the first time
// a name of its kind is looked up. The names of the two lists never coincide.
NameHash& SharedHash() {
  static NameHash hash(1031);
  return hash;
}

// Finds a name in the shared table and makes sure it belongs to the list asked for: once both
// lists are entered, a label name must not pass for a category (its index would be out of the
// category range) nor the other way round.
bool FindIn(const std::string& name, const char* const* names, int32_t count, int32_t* index) {
  const NameHash::Node* node = SharedHash().Find(name);
  if (node == nullptr || node->value < 0 || node->value >= count) return false;
  if (name != names[node->value]) return false;
  *index = node->value;
  return true;
}

}  // namespace

int32_t CategoryIndex(const std::string& name) {
  if (name.empty()) return kNoCategory;
  static std::array<const char*, kCategoryCount> names = [] {
    std::array<const char*, kCategoryCount> list{};
    for (int32_t i = 0; i < kCategoryCount; ++i) {
      list[i] = kCategories[i].name;
      SharedHash().Add(list[i], i);
    }
    return list;
  }();
  int32_t index = 0;
  if (!FindIn(name, names.data(), kCategoryCount, &index)) {
    FatalError("Cannot use the specified category.\n'" + name + "'");
  }
  return index;
}

int32_t CellLabelIndex(const std::string& name) {
  if (name.empty()) return kNoLabel;
  static const bool entered = [] {
    for (int32_t i = 0; i < kLabelCount; ++i) SharedHash().Add(kCellLabelNames[i], i);
    return true;
  }();
  (void)entered;
  int32_t index = 0;
  if (!FindIn(name, kCellLabelNames.data(), kLabelCount, &index)) {
    FatalError("Cannot use the specified cell.\n'" + name + "'");
  }
  return index;
}

std::string CellLabelName(int32_t index) {
  if (index < 0 || index >= kLabelCount) return "";
  return kCellLabelNames[index];
}

std::string CategoryName(int32_t index) {
  if (index < 0 || index >= kCategoryCount) return "";
  return kCategories[index].name;
}

PositionCategory PositionCategoryOf(int32_t category) {
  if (category == kNoCategory) return kPosNone;
  if (category < 0 || category > kNoCategory) {
    FatalError("Unknown Cell Category. (" + std::to_string(category) + ")");
  }
  return kCategories[category].position;
}
