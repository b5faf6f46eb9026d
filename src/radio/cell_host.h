// What the per-cell handler needs from the rest of the program, without knowing how it is built.
//
// The handler (radio/handle_cell.h) edits the working image and carries out the commands of
// menu items, toolbar buttons and tree nodes. The images, the user's choices, the model type,
// maker mode and the clone-information record belong to the document and the application
// controller; the file, print, clone and help commands are theirs too. The workspace
// (app/workspace.h) implements CellHost and hands it to the handler; tests hand in a recorder.
//
// The row commands of a table's pop-up menu (copy, paste, clear...) belong to the row
// clipboard, reached through RowClipboard.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/cell_tables.h"
#include "base/services.h"
#include "platform/serial_device.h"
#include "radio/memory_map.h"
#include "sheet/cell_capsule.h"

class CellRecord;
class EepromImage;
class SelectionListCache;
struct PositionRecord;

// The 34 bytes the radio reports about itself in the clone information exchange, as the main
// window keeps them; radio/memory_map.h gives their layout.
using CloneInfoRecord = std::array<uint8_t, memory_map::kCloneInfoSize>;

// What one cell of the overview page shows; the application gathers the page
// (app/radio_overview.h).
struct OverviewCell {
  std::string text;
  uint8_t mark = 0;   // kCapsuleWarning or kCapsuleError: a line of the warning check
  bool link = false;  // Enter or a double click follows it (WindowCommands::FollowOverviewLink)
};

// The row clipboard: the pop-up commands 65-71 (CL_PMenu_Copy ... CL_PMenu_Insert) on the rows
// of a table.
class RowClipboard {
 public:
  virtual ~RowClipboard() = default;

  // Whether the clipboard holds rows of this category (Paste is offered only then).
  virtual bool CanPaste(PositionCategory category) const = 0;

  // Carries out the command (a CL_PMenu_ label) on the row of the capsule's cell, whose
  // record is given, or on the rows the capsule's range selects. The handler calls it only
  // for a position within the category's clipboard range (RangeOf, radio/position_record.h).
  virtual void RunCommand(int32_t command, CellCapsule& capsule, const PositionRecord& record) = 0;
};

// The roles the label handlers see. Each handler uses only the role its cell needs, through
// CellCall (radio/label_dispatch.h); CellHost joins them for whoever implements them all (the
// workspace; in tests a recorder).

// What cells show and edit.
class CellData {
 public:
  virtual ~CellData() = default;
  // The image the sheets show and edit, and the maker's compare reference.
  virtual EepromImage& WorkingImage() = 0;
  virtual const EepromImage& CompareImage() const = 0;
  // The selection lists of value cells.
  virtual SelectionListCache& SelectionLists() = 0;
  // The current model type (0-14) and whether maker mode is on.
  virtual int ModelType() const = 0;
  virtual bool IsMakerMode() const = 0;
  // The record of the last clone information exchange (all zero before the first).
  virtual const CloneInfoRecord& CloneInformation() const = 0;
  // The row clipboard; null when there is none (row commands then do nothing).
  virtual RowClipboard* Clipboard() = 0;
  // Called after every input the handler took (a key, a commit, a chosen value, a pop-up
  // command): the window refreshes and updates its modified state.
  virtual void NoteEdit() = 0;
  // The same, with the request that carried the input (its cell, pop-up command and sheet;
  // valid during the call only), so that the host can name what the input changed: the
  // handler calls this one. By default it is NoteEdit.
  virtual void NoteEditOf(const CellCapsule& capsule) {
    (void)capsule;
    NoteEdit();
  }
  // The overview page's cell `label` (CL_Overview_Value or CL_Overview_Finding) with `index`;
  // an empty cell where the host gathers no overview (the default) or the index is out of
  // range.
  virtual OverviewCell OverviewCellAt(int32_t label, int32_t index) const {
    (void)label;
    (void)index;
    return {};
  }
};

// The user's choices that menu items show with a check mark and change. Setters store the
// value only; the item's command does what follows from it.
class CommandSettings {
 public:
  virtual ~CommandSettings() = default;
  // The sheets' font size in percent.
  virtual int FontSizePercentage() const = 0;
  virtual void SetFontSizePercentage(int percentage) = 0;
  virtual bool ToolbarVisible() const = 0;
  // The clone port number (1-256; a number outside is clamped) and whether read and write
  // run at high speed.
  virtual int ComPort() const = 0;
  virtual void SetComPort(int port) = 0;
  virtual bool HighSpeed() const = 0;
  virtual void SetHighSpeed(bool high) = 0;
  // The device path port `port` stands for, which the port items show with their caption:
  // the default device here (1-32 /dev/ttyS0-31, 33-64 /dev/ttyUSB0-31, 65-96
  // /dev/ttyACM0-31); a host that knows the user's port map answers from it. Empty: none.
  virtual std::string PortDevicePath(int port) const { return DefaultSerialPortPath(port); }
  // Whether the channel tables show only the positions in use.
  virtual bool UsableChannelView() const = 0;
  // Whether a clone write reads the radio back afterwards and compares what it wrote.
  virtual bool VerifyAfterWrite() const = 0;
  virtual void SetVerifyAfterWrite(bool verify) = 0;
  // Entry n (0 most recent) of the recent-file list: its path, and the text the menu shows
  // for it (the file name alone for a file in the current folder); both empty when the list
  // has no entry n.
  virtual std::string RecentFilePath(int n) const = 0;
  virtual std::string RecentFileCaption(int n) const = 0;
};

// The file and print commands.
class DocumentCommands {
 public:
  virtual ~DocumentCommands() = default;
  virtual void NewDocument() = 0;
  virtual void OpenDocument() = 0;
  virtual void LoadDocument(const std::string& path) = 0;
  virtual void SaveDocument(const std::string& path) = 0;
  virtual void SaveDocumentAs() = 0;
  virtual bool IsUntitled() const = 0;
  virtual std::string GetDocumentPath() const = 0;
  // Whether a sheet is open and can be printed.
  virtual bool CanPrintCurrentSheet() const = 0;
  virtual void PrintCurrent() = 0;
  virtual void PrintAll() = 0;
  // Writes the current sheet (all false) or every sheet of the tree into a PDF file.
  virtual void ExportPdf(bool all) = 0;
  // Closes the main window through its usual close path (which asks to save).
  virtual void CloseMainForm() = 0;
  // The name of the edit that Undo would take back (Redo re-apply), as the Edit menu shows
  // it after "Undo" ("Comment of INT 16"); empty when there is none.
  virtual std::string UndoStepName() const = 0;
  virtual std::string RedoStepName() const = 0;
  virtual bool CanUndo() const = 0;
  virtual bool CanRedo() const = 0;
  // Takes back the last edit of the working image (Redo: re-applies the last one taken back)
  // and shows the cell it was made on; nothing when there is none.
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  // Opens a clone file from the folder of the automatic backups of clone reads.
  virtual void OpenBackup() = 0;
  // Whether the open sheet is a table that can be written as CSV and read from it.
  virtual bool CanExchangeCurrentSheet() const { return false; }
  // Writes the open table sheet into a CSV file the user chooses.
  virtual void ExportSheetCsv() {}
  // Reads a CSV file the user chooses into the open table sheet, after showing what changes.
  virtual void ImportSheetCsv() {}
  // Whether the model type has waypoints to write as GPX and read from it.
  virtual bool HasWaypointSheet() const { return false; }
  // Opens the waypoint sheet and writes its waypoints into a GPX file the user chooses.
  virtual void ExportWaypointsGpx() {}
  // Opens the waypoint sheet and reads a GPX file the user chooses into it, after showing what
  // changes.
  virtual void ImportWaypointsGpx() {}
  // Whether the document can be carried over to another model type here.
  virtual bool CanConvertModel() const { return false; }
  // Carries the document over to model type `model` (asking about unsaved changes first) and
  // shows what was carried, changed to fit and left out.
  virtual void ConvertToModel(int model) { (void)model; }
};

// Commands whose windows a platform window may not offer (yet). Their menu items and buttons
// are disabled where the window cannot carry them out, never silently inert.
enum class WindowFeature {
  kPrinting,     // print this sheet, print all sheets
  kPortDialogs,  // the serial port dialogs
  kHelp,         // help contents and help on an item
  kMakerTools,   // the maker's memory, log and compare windows
};

// The view, port, clone and model commands of the main window.
class WindowCommands {
 public:
  virtual ~WindowCommands() = default;
  // The font size setting changed: the current sheet is closed and re-opened at the new size.
  virtual void RelayoutSheet() = 0;
  virtual void ToggleToolbar() = 0;
  // Opens the serial port dialog of the kind (0 enter a number, 1 serial ports, 2 devices).
  virtual void OpenPortDialog(int kind) = 0;
  virtual void CloneRead() = 0;
  virtual void CloneWrite() = 0;
  virtual void CloneInfo() = 0;
  // Switches the model type, after the user's confirmation when `ask` is set.
  virtual void ChangeModel(int model, bool ask) = 0;
  // Opens a sheet by its reference (the tree's event text).
  virtual void OpenSheet(const std::string& reference) = 0;
  // The main menu object that the Edit menu's mirrored items belong to (kEvMirror).
  virtual const void* MainMenu() const = 0;
  // The number of items the Edit menu holds at present.
  virtual int EditMenuItemCount() const = 0;
  // Whether the window carries out the feature's commands.
  virtual bool Offers(WindowFeature feature) const = 0;
  // Follows line `index` of the overview's warning list: opens the sheet it names and selects
  // its cell. Nothing for an index the overview does not have (and by default).
  virtual void FollowOverviewLink(int32_t index) { (void)index; }
};

// Help on cells and the help contents.
class HelpCommands {
 public:
  virtual ~HelpCommands() = default;
  // The program's folder, with a trailing "/".
  virtual std::string ProgramFolder() const = 0;
  // The help context number of a cell (0: none).
  virtual int32_t HelpContext(const CellRecord& cell) const = 0;
  virtual void ShowHelpTopic(const std::string& help_file, int32_t context) = 0;
  virtual void ShowHelpContents(const std::string& help_file) = 0;
};

// Drawing, for the cells that paint instead of showing text. Called only while the capsule has
// a canvas. Colours are 0x00BBGGRR.
class CellPainter {
 public:
  virtual ~CellPainter() = default;
  virtual void PaintRect(CellCapsule& capsule, const CanvasRect& rect, uint32_t colour) = 0;
  virtual void PaintLine(CellCapsule& capsule, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         uint32_t colour) = 0;
};

// The services of the window the cells belong to: texts, events, messages.
class CellServices {
 public:
  virtual ~CellServices() = default;
  virtual const Services& services() const = 0;
};

// Every role together: what the handler is run on.
class CellHost : public CellServices,
                 public CellData,
                 public DocumentCommands,
                 public WindowCommands,
                 public HelpCommands,
                 public CellPainter {
 public:
  // The user's choices the menu items show and change; the host keeps the object.
  virtual CommandSettings& Settings() = 0;
};
