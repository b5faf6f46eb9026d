// What the application controller needs from the main window, the navigation tree and the
// current sheet, without knowing how they are built.
//
// The controller (MainController, app/main_controller.h) decides which channel sheets the tree
// offers, when the document is reset and when the maker panel appears; others carry that
// out: the workspace (app/workspace.h), which holds the tree and the current sheet,
// implements ChannelSheetHost, and the document window (app/document_window.h) implements
// MainWindowHost. They hand themselves to the controller; tests hand in simple doubles.
#pragma once

#include <optional>
#include <string>

#include "base/cell_tables.h"

// The navigation tree and the current sheet.
//
// A tree node shows a sheet when its cell's event text is the sheet's name (the text after
// "%CallSheet:" in the tree's body line). Positions count the root node's children from 0.
class ChannelSheetHost {
 public:
  virtual ~ChannelSheetHost() = default;

  // --- Tree ---
  // False while there is no tree; the controller then leaves the tree alone.
  virtual bool HasTree() const = 0;

  // The position among the root's children of the first child that shows the sheet; -1 when
  // no child of the root shows it.
  virtual int RootChildShowing(const std::string& sheet_name) const = 0;

  // Whether any node of the tree, at any depth, shows the sheet.
  virtual bool ShowsSheet(const std::string& sheet_name) const = 0;

  // Adds a child of the root built from one line of the tree's body definition (the whole
  // line, its level blanks and "+" included, parsed as the tree parses its body) and moves it
  // to the position among the root's children; a position past the end appends it.
  virtual void InsertRootChild(const std::string& body_line, int position) = 0;

  // Deletes the first node, in tree order, whose cell has user flag `flag` (0-7), with the
  // nodes below it. False when no node has the flag.
  virtual bool RemoveFirstNodeWithUserFlag(int flag) = 0;

  // Appends the text to the root node's caption.
  virtual void AppendRootText(const std::string& text) = 0;

  // --- Current sheet ---
  // A channel of a channel table: the table's position category (kPosInt, kPosUsa or kPosCan)
  // and the channel's position in it.
  struct ChannelPlace {
    PositionCategory category = kPosNone;
    int position = 0;
  };
  // The channel of the current sheet's active cell. None when no sheet is open or its active
  // cell is not in one of the three channel tables.
  virtual std::optional<ChannelPlace> CurrentChannel() const = 0;

  // Closes the current sheet and opens it again, so that it lays its rows out anew (after a
  // change of the usable-channels view, for example). With a position, the cursor moves to
  // the row of that channel position; without one, it stays where it was. Nothing happens
  // when no sheet is open.
  virtual void ReopenCurrentSheet(std::optional<int> channel_position) = 0;
};

// The main window around the controller.
class MainWindowHost {
 public:
  virtual ~MainWindowHost() = default;

  // The main window's own tree build: destroys the tree, builds it anew from the overlay,
  // closes the current sheet and sends kEvRebuildChannelSheets, so that the controller prunes
  // the tree.
  virtual void BuildTree() = 0;

  // The working image was replaced by the default image after a confirmed model change and
  // the baseline image made equal to it: the window clears the modified flag, forgets the
  // document path (the document becomes "Untitled") and refreshes the title.
  virtual void DocumentReset() = 0;

  // A confirmed model change is about to replace the working image: the window asks, as File >
  // New does, whether to save the unsaved changes first (Yes saves, No discards). False when
  // the user cancelled or the save failed or was cancelled: the model change stops, and the
  // document, its history and its modified flag stay as they were.
  virtual bool SaveChangesBeforeReset() = 0;

  // Maker mode was entered: the window adds the maker panel, showing the text, to the status
  // bar just before its last panel, and lays the bar out again.
  virtual void ShowMakerPanel(const std::string& text) = 0;

  // Tells the user, in the status line, of something the program did on its own (the model
  // type followed an opened file).
  virtual void ShowNotice(const std::string& text) = 0;
};
