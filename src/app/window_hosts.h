// What the workspace (app/workspace.h) needs from the platform window around it: the title,
// the status bar, the dialogs and windows it opens. The desktop program's main form
// implements MainFormHost, the command-line tool a form that shows nothing, and tests hand in
// recorders. Every operation must be implemented: a window that forgets one does not build.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/window_bounds.h"
#include "radio/cell_host.h"

// The window's outer rectangle in its normal (restored) placement, and the width of its left
// panel.
struct WindowPlacement {
  WindowBounds bounds;
  int left_panel_width = 0;
};

// The platform window around the main window, and the windows it opens.
class MainFormHost {
 public:
  virtual ~MainFormHost() = default;

  // The window caption and the application title.
  virtual void SetTitle(const std::string&) = 0;

  // Whether the form is shown; the periodic task reopens sheets only then.
  virtual bool IsFormVisible() const = 0;

  // Closes the form through its close query (which calls Workspace::QueryClose).
  virtual void CloseForm() = 0;

  virtual void SetToolbarVisible(bool) = 0;

  // Repaints the status bar after the message text or colours changed.
  virtual void RepaintStatusBar() = 0;

  // Adds the maker panel showing the text just before the status bar's last panel.
  virtual void AddMakerPanel(const std::string&) = 0;

  // The About box (kEvAbout).
  virtual void ShowAbout() = 0;

  // The COM port dialog of the given kind (0, 1 or 2).
  virtual void OpenPortDialog(int) = 0;

  // Opens the clone information window over the sheet, after a successful information
  // exchange; CloneCommands::info() holds the radio's record.
  virtual void ShowCloneInformation(const std::string& /*caption*/,
                                    const std::string& /*sheet_name*/) = 0;

  // Printing: the current sheet, or these sheets in this order (print all).
  virtual void PrintCurrentSheet() = 0;
  virtual void PrintSheets(const std::vector<std::string>&) = 0;
  // Export as PDF: the current sheet, or these sheets in this order, into a file the user
  // chooses.
  virtual void ExportCurrentSheetPdf() = 0;
  virtual void ExportSheetsPdf(const std::vector<std::string>&) = 0;

  // The maker's debug windows: kEvFreeDebugWindow (the log window) or kEvEeDebugWindow (the
  // memory window).
  virtual void OpenDebugWindow(int) = 0;

  // The debug compare window with its lines (modal in the desktop program).
  virtual void ShowDebugCompare(const std::vector<std::string>&) = 0;

  // Whether the window carries out the feature's commands.
  virtual bool Offers(WindowFeature feature) const = 0;

  // The window's placement to store when it closes; none without a window.
  virtual std::optional<WindowPlacement> NormalPlacement() const = 0;
};
