/*
 * Converts a document to another model type in three steps. CollectCarries reads every value cell
 * of the carried sheets and keeps those whose text differs from the source type's factory image.
 * ConvertToModelType then switches the model, starts a new document, and gives the kept values to
 * the target's cells by address in one GiveAndCheck step, sorting each into carried, changed or
 * left out by what the check reported. ConversionReportText turns that report into a message.
 * Collection must run before the model switch, because it compares against the controller's
 * default image, which the switch replaces.
 */
#include "app/model_conversion.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "app/addressed_sheets.h"
#include "app/document.h"
#include "app/main_controller.h"
#include "app/workspace.h"
#include "exchange/cell_address.h"
#include "exchange/cell_input.h"
#include "radio/eeprom_image.h"
#include "radio/model_types.h"
#include "sheet/sheet_text.h"

namespace {

// A sheet whose values are carried; `columns` empty: every value cell.
struct CarriedSheet {
  const char* key;
  const char* name;  // as the report names it (the command line's short form)
  // Headings are compared after ExchangeCanonical. When this is not empty, a cell with no column
  // heading is skipped.
  std::vector<std::string> columns;
  const char* absent;  // why its values are left out when the target type has no such sheet
};

const std::vector<CarriedSheet>& CarriedSheets() {
  static const std::vector<CarriedSheet> sheets = {
      {"GI_Sheet_DscSet", "dscset", {}, "this type has no DSC settings"},
      {"GI_Sheet_Atis", "atis", {}, "this type has no ATIS"},
      {"GI_Sheet_Common", "common", {}, "this type has no such settings"},
      {"GI_Sheet_Config", "config", {}, "this type has no such settings"},
      {"GI_Sheet_DscId", "dscid", {}, "this type keeps no DSC IDs"},
      {"GI_Sheet_Waypt", "waypoints", {}, "mobile sets keep none"},
      {"GI_Sheet_IntCh", "int", {"Use", "Comment"}, "this type has no international plan"},
      {"GI_Sheet_UsaCh", "usa", {"Use", "Comment"}, "this type has no USA plan"},
      {"GI_Sheet_CanCh", "canada", {"Use", "Comment"}, "this type has no Canadian plan"},
  };
  return sheets;
}

// One value of the source that differs from the source type's factory value.
struct Carry {
  const CarriedSheet* sheet;
  CellAddress address;
  std::string value;
};

// Gives the value's address with the sheet's short name in place of its key, as in
// "int:16:Comment", the form the report lines use.
std::string Named(const Carry& carry) {
  CellAddress address = carry.address;
  address.sheet = carry.sheet->name;
  return address.Text();
}

// The values of the document's carried sheets that its type's factory image does not hold.
std::vector<Carry> CollectCarries(Workspace& workspace, MainController& controller) {
  struct Found {
    const CarriedSheet* sheet;
    AddressedCell cell;
    std::string now;
  };
  std::vector<Found> found;
  std::vector<Carry> carries;
  AddressedSheets sheets(workspace);
  for (const CarriedSheet& carried : CarriedSheets()) {
    // A sheet the source type does not show holds nothing to carry and is not read.
    if (!workspace.ShowsSheet(carried.key)) continue;
    Sheet& sheet = sheets.Get(carried.key);
    for (AddressedCell& cell : AddressableValueCells(sheet)) {
      // With columns listed, only cells whose canonical column heading matches one of them pass;
      // on the channel sheets these are Use and Comment.
      if (!carried.columns.empty() &&
          (!cell.address.column ||
           std::none_of(carried.columns.begin(), carried.columns.end(), [&](const auto& column) {
             return ExchangeCanonical(column) == ExchangeCanonical(*cell.address.column);
           }))) {
        continue;
      }
      const std::string now = OneLineText(sheet.CellText(cell.place.col, cell.place.row));
      found.push_back({&carried, std::move(cell), now});
    }
  }
  // The same cells over the factory image, for a moment in place of the document's.
  EepromImage document;
  document.CopyFrom(workspace.WorkingImage());
  workspace.WorkingImage().CopyFrom(controller.default_image());
  for (Found& f : found) {
    const std::string factory =
        OneLineText(sheets.Get(f.sheet->key).CellText(f.cell.place.col, f.cell.place.row));
    // Compared canonically, so a value whose canonical form equals the factory text's is not
    // carried.
    if (ExchangeCanonical(factory) != ExchangeCanonical(f.now)) {
      carries.push_back({f.sheet, std::move(f.cell.address), std::move(f.now)});
    }
  }
  workspace.WorkingImage().CopyFrom(document);
  return carries;
}

}  // namespace

ConversionResult ConvertToModelType(Workspace& workspace, MainController& controller, int target,
                                    ConversionReport* report) {
  // Both checks come before anything is collected, so kNoSuchType and kSameType leave the document
  // and *report untouched.
  if (!IsModelType(target)) return ConversionResult::kNoSuchType;
  const int source = controller.ModelType();
  if (target == source) return ConversionResult::kSameType;
  // Collected before the switch: ChangeModel loads the target's default image, and the comparison
  // needs the source's.
  const std::vector<Carry> carries = CollectCarries(workspace, controller);

  // A new document of the target type; asked about unsaved changes as New is, and on Cancel
  // the source type is back with its document untouched (switching leaves the image alone).
  controller.ChangeModel(target, false);
  // NewDocument asks about unsaved changes. On Cancel, switching back reloads the source's default
  // image, and the working image was never touched by either switch.
  if (workspace.document().NewDocument() != DocumentResult::kDone) {
    controller.ChangeModel(source, false);
    return ConversionResult::kCancelled;
  }

  ConversionReport result;
  std::map<const CarriedSheet*, std::vector<std::string>> absent;  // sheet -> values left out
  AddressedSheets sheets(workspace);
  std::vector<const Carry*> given;
  std::vector<AddressedSheets::Value> values;
  for (const Carry& carry : carries) {
    // Values of a sheet the target type lacks are gathered per sheet and reported as one line each
    // further down.
    if (!workspace.ShowsSheet(carry.sheet->key)) {
      absent[carry.sheet].push_back(Named(carry));
      continue;
    }
    const CellLookup lookup = FindAddressedCell(sheets.Get(carry.sheet->key), carry.address);
    // An address the target sheet cannot resolve is left out, together with the lookup's own
    // reason.
    if (!lookup.place) {
      result.left_out.push_back(Named(carry) + ": '" + carry.value + "': " + lookup.error);
      continue;
    }
    // given and values stay parallel: entry i of one belongs to entry i of the other, which the
    // loop after GiveAndCheck relies on.
    given.push_back(&carry);
    values.push_back(
        {carry.sheet->key, {lookup.place->col, lookup.place->row, carry.value}, std::nullopt});
  }
  // In sheet order and row by row, as collected: a DSC ID's number before its name.
  std::string model = "type " + std::to_string(source);
  // The name starts as "type N" for TryGetLine to replace with the source model's name; it names
  // the undo step.
  workspace.services().texts.TryGetLine("GI_AppInd_Model", source, &model);
  sheets.GiveAndCheck(values, EditStepInfo{"Convert from " + model, {}});

  for (size_t i = 0; i < values.size(); ++i) {
    const Carry& carry = *given[i];
    const AddressedSheets::Value& value = values[i];
    const std::string name = Named(carry);
    const std::string now =
        OneLineText(sheets.Get(value.sheet_key).CellText(value.entry.col, value.entry.row));
    // A value with no problem was taken as given. A refused one left the factory text in place.
    // Any other problem means the cell took it in another form, and its current text shows that
    // form.
    if (!value.problem) {
      result.carried.push_back(name + ": '" + carry.value + "'");
    } else if (value.entry.refused) {
      result.left_out.push_back(name + ": " + *value.problem + "; the factory value '" + now +
                                "' stays");
    } else {
      result.changed.push_back(name + ": '" + carry.value + "' -> '" + now + "' (" +
                               *value.problem + ")");
    }
  }
  // Map keys point into the static CarriedSheets vector, so the lines follow that list's order. At
  // most three names are listed: five names give "a, b, c and 2 more".
  for (const auto& [sheet, names] : absent) {
    std::string line = std::string(sheet->name) + ": " + sheet->absent + " (";
    for (size_t i = 0; i < names.size() && i < 3; ++i) line += (i > 0 ? ", " : "") + names[i];
    if (names.size() > 3) line += " and " + std::to_string(names.size() - 3) + " more";
    result.left_out.push_back(line + ")");
  }
  *report = std::move(result);
  return ConversionResult::kDone;
}

std::string ConversionReportText(const ConversionReport& report, const std::string& model,
                                 size_t lines) {
  std::string text = "The file was carried over to " + model +
                     ". It is a new file without a name: save it under a name of its own.\n";
  const auto part = [&](const char* title, const std::vector<std::string>& values) {
    if (values.empty()) return;
    text += "\n" + std::string(title) + " (" + std::to_string(values.size()) + "):\n";
    for (size_t i = 0; i < values.size() && i < lines; ++i) text += "  " + values[i] + "\n";
    if (values.size() > lines) {
      text += "  and " + std::to_string(values.size() - lines) + " more\n";
    }
  };
  part("Carried", report.carried);
  part("Changed to fit", report.changed);
  part("Left out", report.left_out);
  // A document that differed nowhere from its factory values yields this line instead of any part.
  if (report.carried.empty() && report.changed.empty() && report.left_out.empty()) {
    text += "\nThe file held only factory values: there was nothing to carry.\n";
  }
  return text;
}
