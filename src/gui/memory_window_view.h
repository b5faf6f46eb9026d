// The maker's memory window: a non-modal window over the core's MemoryWindow, its sheet in a
// raised panel with a vertical scroll bar, the value label of the byte under the cursor and
// the buttons Close, "Set Comp" and "Redraw". The model decides everything; this only shows
// it. Closing frees the window and the model.
#pragma once

#include <QDialog>
#include <memory>

#include "debug/memory_window.h"
#include "gui/qt_canvas.h"

class GridWidget;
class QLabel;
class QPushButton;

class MemoryWindowView : public QDialog {
  Q_OBJECT
 public:
  // The window over the working image, placed over the owner and shown; its sheet is made
  // in `context` and its cells run through `handler` (the workspace's). Context and image
  // must outlive the window.
  MemoryWindowView(QWidget* owner, const QString& caption, const SheetContext& context,
                   const EepromImage& working, CellHandler handler, const SystemPalette& palette,
                   const ImageList* images);
  ~MemoryWindowView() override;

  MemoryWindow& Model() { return *model_; }
  GridWidget* Grid() const { return grid_; }
  QLabel* ValueLabel() const { return value_; }
  QPushButton* CloseButton() const { return close_; }
  QPushButton* SetCompButton() const { return set_comp_; }
  QPushButton* RedrawButton() const { return redraw_; }

 private:
  void ShowValue();

  MeasureCanvas measure_;
  std::unique_ptr<MemoryWindow> model_;
  GridWidget* grid_ = nullptr;
  QLabel* value_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* set_comp_ = nullptr;
  QPushButton* redraw_ = nullptr;
};
