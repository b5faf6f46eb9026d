// What the main window (DocumentWindow, app/document_window.h) needs from the sheet engine, the
// tree model and the platform window around it, without knowing how they are built.
//
// DocumentWindow holds the document and decides every command; these interfaces carry out what
// only a sheet, the tree or a window can do. The sheet engine and the tree model implement
// MainSheetHost, the desktop program's main form MainFormHost, the command-line tool only
// the little of MainFormHost it needs, and tests hand in recorders. Without a host the main
// window behaves as a window that has no sheet, no tree and is not shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

class CellRecord;

// Where the cursor of a sheet's grid stood: its current cell and its first visible cell.
struct GridPosition {
  int col = 0;
  int row = 0;
  int left_col = 0;
  int top_row = 0;
  bool operator==(const GridPosition&) const = default;
};

// The sheet area (at most one sheet) and the navigation tree.
class MainSheetHost {
 public:
  virtual ~MainSheetHost() = default;

  // --- The current sheet ---
  virtual bool HasSheet() const = 0;

  // The grid position of the current sheet; none when no sheet is open or its grid is not
  // (yet) valid.
  virtual std::optional<GridPosition> SheetPosition() const = 0;

  // Destroys the current sheet; nothing happens without one.
  virtual void DestroySheet() = 0;

  // Creates the sheet of the reference (an optional "[tag]", the sheet key and ",arguments")
  // in the sheet area through the controller's sheet kind, moves its grid to `position` when
  // one is given, hands it the one-shot font-size flag and lets it finish its start-up. A
  // sheet is open afterwards.
  virtual void CreateSheet(const std::string& reference,
                           const std::optional<GridPosition>& position, bool font_size_changed) = 0;

  // Whether the open sheet can be printed (false without a sheet).
  virtual bool SheetCanPrint() const = 0;

  // Focus: whether the tree is the form's active control; focusing the grid (false when it
  // cannot take the focus); focusing the tree.
  virtual bool TreeIsActiveControl() const = 0;
  virtual bool FocusSheet() = 0;
  virtual void FocusTree() = 0;

  // --- The tree ---
  virtual bool HasTree() const = 0;

  // Destroys the tree and builds it anew, hidden, from GI_Tree_Main with the tree image
  // list; expanding or collapsing a node will run the warning check, a selection change
  // activates the node's cell unless it shows the open sheet.
  virtual void BuildTree() = 0;

  // Shows the tree and selects its root node.
  virtual void ShowTree() = 0;

  // Activates the selected node's cell with action 13 (Enter): a CallSheet node opens its
  // sheet. Nothing happens without a selected node.
  virtual void ActivateSelectedNode() = 0;

  // Clears every node's overlay mark.
  virtual void ClearOverlayMarks() = 0;

  // Gives overlay mark `mark` (0 error, 1 warning) to every node whose sheet name is in
  // the list, and to each collapsed node above one of them; returns how many nodes showing
  // such a sheet were marked.
  virtual int MarkSheets(const std::vector<std::string>& sheet_names, int mark) = 0;

  // The sheet names of every node that has a cell description, in tree order.
  virtual std::vector<std::string> SheetNames() const = 0;
};

// The window's left, top, width and height in its normal (restored) placement, and the
// width of its left panel.
struct WindowPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int left_panel_width = 0;
};

// The platform window around the main window, and the windows it opens. Every operation has
// the behaviour of a window that is not there: nothing happens.
class MainFormHost {
 public:
  virtual ~MainFormHost() = default;

  // The window caption and the application title.
  virtual void SetTitle(const std::string&) {}

  // Whether the form is shown; the periodic task reopens sheets only then.
  virtual bool IsFormVisible() const { return false; }

  // Closes the form through its close query (which calls DocumentWindow::QueryClose).
  virtual void CloseForm() {}

  virtual void SetToolbarVisible(bool) {}

  // Repaints the status bar after the message text or colours changed.
  virtual void RepaintStatusBar() {}

  // Adds the maker panel showing the text just before the status bar's last panel.
  virtual void AddMakerPanel(const std::string&) {}

  // The About box (event 3).
  virtual void ShowAbout() {}

  // The COM port dialog of the given kind (0, 1 or 2).
  virtual void OpenPortDialog(int) {}

  // Opens the clone information window over the sheet, after a successful information
  // exchange; DocumentWindow::clone_info() holds the radio's record.
  virtual void ShowCloneInformation(const std::string& /*caption*/,
                                    const std::string& /*sheet_name*/) {}

  // Printing: the current sheet (mode 0), or these sheets in this order (mode 1).
  virtual void PrintCurrentSheet() {}
  virtual void PrintSheets(const std::vector<std::string>&) {}
  // Export as PDF: the current sheet, or these sheets in this order, into a file the user
  // chooses.
  virtual void ExportCurrentSheetPdf() {}
  virtual void ExportSheetsPdf(const std::vector<std::string>&) {}

  // Opens the help file at this path.
  virtual void ShowHelpFile(const std::string&) {}

  // The maker's debug windows: 5 the free debug window, 6 the EE debug window.
  virtual void OpenDebugWindow(int) {}

  // The debug compare window with its lines (modal in the desktop program).
  virtual void ShowDebugCompare(const std::vector<std::string>&) {}

  // The window's placement to store when it closes; none without a window.
  virtual std::optional<WindowPlacement> NormalPlacement() const { return std::nullopt; }
};

// Evaluates one line of GI_WarningCheckList, parsed as a cell description, with the
// per-cell handler (mode 0, drawing only): the handler's result bits, of which 0x08 marks an
// error and 0x04 a warning.
class WarningCheckEvaluator {
 public:
  virtual ~WarningCheckEvaluator() = default;
  virtual int Evaluate(CellRecord& cell) = 0;
};
