/*
 * Builds the typable sheet names by walking the tree depth first and keeping each node whose cell
 * carries an event text, which becomes the key. Find runs the typed name through OneLineText and
 * lower-cases it. It then checks each entry's key, caption and short form in tree order, and
 * returns the first match.
 */
#include "cli/sheet_names.h"

#include <cctype>
#include <map>

#include "sheet/sheet_text.h"

namespace {

constexpr std::string_view kKeyPrefix = "GI_Sheet_";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void Collect(const std::vector<std::unique_ptr<TreeNode>>& nodes, std::vector<SheetName>* names) {
  for (const std::unique_ptr<TreeNode>& node : nodes) {
    // A parent is listed before its children, and the children of a node without a sheet key are
    // still searched.
    if (node->cell && node->cell->event_text) {
      const std::string& key = *node->cell->event_text;
      names->push_back({key, OneLineText(node->caption), SheetNameLookup::ShortFormOf(key)});
    }
    Collect(node->children, names);
  }
}

}  // namespace

SheetNameLookup::SheetNameLookup(const TreeModel& tree) {
  Collect(tree.Nodes(), &names_);
}

std::string SheetNameLookup::ShortFormOf(const std::string& key) {
  // Words a technician types for the sheets; the channel plans by their plan's name.
  static const std::map<std::string, std::string> kShortForms = {
      {"GI_Sheet_IntCh", "int"},       {"GI_Sheet_UsaCh", "usa"},
      {"GI_Sheet_CanCh", "canada"},    {"GI_Sheet_WxCh", "weather"},
      {"GI_Sheet_FreeCh", "free"},     {"GI_Sheet_DscCh", "dscch"},
      {"GI_Sheet_DscId", "dscid"},     {"GI_Sheet_DscSet", "dscset"},
      {"GI_Sheet_DscCall", "dsccall"}, {"GI_Sheet_Common", "common"},
      {"GI_Sheet_Config", "config"},   {"GI_Sheet_Atis", "atis"},
      {"GI_Sheet_Waypt", "waypoints"}, {"GI_Sheet_Maker", "maker"},
  };
  const auto known = kShortForms.find(key);
  if (known != kShortForms.end()) return known->second;
  // An unknown key loses its prefix, so GI_Sheet_Tones would give tones; a key without the prefix
  // is only lower-cased.
  return Lower(key.starts_with(kKeyPrefix) ? key.substr(kKeyPrefix.size()) : key);
}

std::optional<SheetName> SheetNameLookup::Find(const std::string& typed) const {
  const std::string wanted = Lower(OneLineText(typed));
  if (wanted.empty()) return std::nullopt;
  for (const SheetName& name : names_) {
    // short_form is compared as stored; every short form built here is already lower case.
    if (wanted == Lower(name.key) || wanted == Lower(name.caption) || wanted == name.short_form) {
      return name;
    }
  }
  return std::nullopt;
}
