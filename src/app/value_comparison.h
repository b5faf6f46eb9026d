// Comparing the document with another image of the same model type value by value, in the
// words of the sheets ("INT 16 Comment: 'DISTRESS' -> 'SOS'"): what a write would change in
// the radio, or what changed since a backup.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class EepromImage;
class Workspace;

// One value cell whose text differs.
struct ValueDifference {
  std::string sheet_key;  // GI_Sheet_IntCh
  int col = 0;            // the cell on that sheet
  int row = 0;
  std::string place;   // "INT 16 Comment"; a setting by its sheet: "Common settings: Beep"
  std::string before;  // the other image's text
  std::string after;   // the document's text

  // "INT 16 Comment: 'DISTRESS' -> 'SOS'".
  std::string Text() const;
};

struct ImageComparison {
  std::vector<ValueDifference> values;  // in tree order, row by row
  size_t bytes = 0;  // the bytes of the clone area that differ, whether a sheet shows them or not
};

class CellRecord;
class Sheet;

// Whether a cell of a built sheet shows a value (a heading or a label shows its own text,
// and a cell joined to the one on its left shows nothing of its own).
bool ShowsValue(const CellRecord& cell);

// How a difference names its cell: a table's row and column ("INT 16 Comment"); a setting by
// its sheet's caption and its label ("Common settings: Beep"). Reads the sheet's texts only.
std::string NameOfValueCell(Sheet& sheet, const std::string& sheet_caption, int col, int row);

// The document (the workspace's working image) against `other`, an image of the document's
// model type: every value cell of every sheet the tree shows but the overview. The other image
// stands in the document's place while its texts are read; the document is put back byte for
// byte and nothing is noted as an edit.
ImageComparison CompareDocumentWith(Workspace& workspace, const EepromImage& other);

// Gives each difference's other value (`before`) to its cell of the document, through the
// cell's own input as typing does, in sheet and row order; all of them one undo step named
// `step_name` (no step when nothing changed). A cell whose text follows from others (a DSC
// ID's kind) takes no input: it is fine once it shows the other value too. Returns a line
// per value that did not end up as the other image has it, with the reason.
std::vector<std::string> TakeOtherValues(Workspace& workspace,
                                         const std::vector<ValueDifference>& values,
                                         const std::string& step_name);
