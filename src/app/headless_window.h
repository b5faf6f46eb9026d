// A workspace's window when there is none (the command-line tool; tests override what they
// record). The workspace's title, status bar, tree, sheet area and dialogs go nowhere, and no
// window-only command is offered: printing, the port dialogs, help and the maker windows are
// disabled, as in any window that lacks them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/window_hosts.h"
#include "app/workspace.h"

class HeadlessWindow : public MainFormHost, public WorkspaceView {
 public:
  // --- MainFormHost ---
  void SetTitle(const std::string&) override {}
  bool IsFormVisible() const override { return false; }
  void CloseForm() override {}
  void SetToolbarVisible(bool) override {}
  void RepaintStatusBar() override {}
  void AddMakerPanel(const std::string&) override {}
  void ShowAbout() override {}
  void OpenPortDialog(int) override {}
  void ShowCloneInformation(const std::string&, const std::string&) override {}
  void PrintCurrentSheet() override {}
  void PrintSheets(const std::vector<std::string>&) override {}
  void OpenDebugWindow(int) override {}
  void ShowDebugCompare(const std::vector<std::string>&) override {}
  bool Offers(WindowFeature) const override { return false; }
  std::optional<WindowPlacement> NormalPlacement() const override { return std::nullopt; }

  // --- WorkspaceView ---
  void SheetOpened(Sheet&) override {}
  void SheetClosing(Sheet&) override {}
  void TreeRebuilt(TreeModel&) override {}
  void TreeChanged() override {}
  void TreeMarksChanged() override {}
  void TreeShown() override {}
  void FocusSheet() override {}
  void FocusTree() override {}
  void ShowHelpTopic(const std::string&, int32_t) override {}
  void ShowHelpContents(const std::string&) override {}
};
