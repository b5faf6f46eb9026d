// What the workspace tells the window that shows it: sheets opening and closing, the tree
// rebuilt, changed and shown, where the input focus goes and which help to show.
#pragma once

#include <cstdint>
#include <string>

class Sheet;
class TreeModel;

// A window without a tree or sheet area (the command-line tool) implements the calls as doing
// nothing, explicitly.
class WorkspaceView {
 public:
  virtual ~WorkspaceView() = default;
  // A sheet was opened and built; it stays valid until SheetClosing names it.
  virtual void SheetOpened(Sheet&) = 0;
  // The sheet is closing: the window stops showing it and forwards nothing more to it.
  virtual void SheetClosing(Sheet&) = 0;
  // A new tree replaced the old one (which must no longer be shown); it is hidden until
  // TreeShown.
  virtual void TreeRebuilt(TreeModel&) = 0;
  // Nodes were inserted or removed, or a caption changed.
  virtual void TreeChanged() = 0;
  // The overlay marks of the nodes changed.
  virtual void TreeMarksChanged() = 0;
  // The tree is to be shown; its root is selected.
  virtual void TreeShown() = 0;
  // The input focus moves to the sheet's grid or to the tree.
  virtual void FocusSheet() = 0;
  virtual void FocusTree() = 0;
  // Help: a topic of the help file by context number, or the file's contents.
  virtual void ShowHelpTopic(const std::string& help_file, int32_t context) = 0;
  virtual void ShowHelpContents(const std::string& help_file) = 0;
};
