// The toolbar widget over the toolbar model (ToolBarModel): one tool button per button entry,
// with its image and hint, separators of 8 pixels, and a new row after a "/" entry. Button
// states (pressed check buttons, disabled buttons) follow the model on kEvToolbarStates. A
// clicked button's command runs once the button's own handler has returned.
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "base/event_manager.h"
#include "gui/qt_canvas.h"
#include "sheet/toolbar_model.h"

class QAction;
class QMainWindow;
class QToolBar;

class ToolBarBridge : public QObject {
  Q_OBJECT
 public:
  // Adds the model's rows as toolbars of the window (the model, images and window must outlive
  // the bridge) and subscribes to kEvToolbarStates.
  ToolBarBridge(ToolBarModel& model, const QtImageList& images, QMainWindow* window);
  ~ToolBarBridge() override;

  void SetVisible(bool visible);
  bool IsVisible() const;
  // Asks the model for every button's state and shows it.
  void Sync();
  // The action of entry i (null for separators), for tests.
  QAction* ActionOf(size_t entry) const;
  const std::vector<QToolBar*>& Bars() const { return bars_; }

 private:
  static void OnEvent(void* self, const Event& event);

  ToolBarModel& model_;
  std::vector<QToolBar*> bars_;
  std::vector<QAction*> actions_;  // one per entry
  bool scheduled_ = false;
};
