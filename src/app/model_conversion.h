// Carrying a clone file over to another model type: a boat owner who replaces a radio keeps
// the address book, the IDs, the channel names and the settings that mean the same on both.
//
// What is carried, wherever the source holds something else than its own factory value: the
// DSC settings (the self ID among them), the ATIS settings (the ATIS ID) where both types
// have them, the common settings and the configuration (the clone comment among them), the
// DSC individual IDs with their names, the waypoints (between handhelds), and the use and
// comment of every channel of the international, USA and Canadian plans that both types
// have. Values are matched by their address (the sheet, the row's name, the column's
// heading) and given to the target's cells as typing does; everything else comes from the
// target type's factory values.
#pragma once

#include <string>
#include <vector>

class MainController;
class Workspace;

// What a conversion did, a line per value in the words of the sheets ("int:16:Comment").
struct ConversionReport {
  std::vector<std::string> carried;   // "int:16:Comment: 'SOS'"
  std::vector<std::string> changed;   // taken in another form: "...: 'A' -> 'B' (why)"
  std::vector<std::string> left_out;  // "waypoints: mobile sets keep none (3 values)"
};

enum class ConversionResult {
  kDone,        // the workspace holds the converted document: untitled, one undo step
  kSameType,    // the document is of the target type already; nothing changed
  kNoSuchType,  // the target is no model type; nothing changed
  kCancelled,   // the user kept unsaved changes of the document; nothing changed
};

// Converts the workspace's document to model type `target` (0-14). The document becomes a
// new untitled one of the target type (unsaved changes are asked about first, as New does),
// holding the target's factory image with the carried values given, as one undo step named
// after the conversion. The report lists every value carried, changed to fit, or left out.
ConversionResult ConvertToModelType(Workspace& workspace, MainController& controller, int target,
                                    ConversionReport* report);

// The report as a message: what the document became (`model`: the target type's name), then
// the values carried, changed to fit and left out, at most `lines` of each with the count of
// the rest.
std::string ConversionReportText(const ConversionReport& report, const std::string& model,
                                 size_t lines = 12);
