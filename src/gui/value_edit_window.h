// The value-edit window of latitude and longitude cells: a small borderless window next to
// the cell with a masked entry field, OK and Cancel, over the core's ValueEdit.
//
// The model decides what each typed key does to the text, where the caret goes, whether the
// text is valid (OK is enabled only then) and what is sent back to the cell. The window sends
// the result once: on OK, or when it loses the focus or kEvCommitEditors arrives while not
// cancelled; Cancel, Escape and kEvGoingAway for its sheet close it without sending anything.
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <optional>

#include "base/event_manager.h"
#include "radio/value_edit.h"
#include "sheet/cell_capsule.h"

class QLabel;
class QPushButton;
class Sheet;
class ValueEditWindow;

// The entry field: keys go to the model instead of the line edit's own editing.
class MaskedField : public QLineEdit {
  Q_OBJECT
 public:
  MaskedField(ValueEditWindow& window, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  ValueEditWindow& window_;
};

class ValueEditWindow : public QFrame {
  Q_OBJECT
 public:
  // Opens the dialog for the capsule's popup request (text, mask kind, opening key) of a cell
  // of the sheet, next to the cell's rectangle on the screen. `open_before`, the dialog the
  // caller opened before (may be null or done), commits first. Frees itself when closed.
  static ValueEditWindow* Open(ValueEditWindow* open_before, Sheet& sheet,
                               const CellCapsule& capsule, const QRect& cell);
  // Whether the dialog is still open (not committed or cancelled).
  bool IsOpen() const { return !done_; }

  ~ValueEditWindow() override;

  ValueEdit& Model() { return model_; }
  MaskedField* Field() const { return field_; }
  QPushButton* OkButton() const { return ok_; }
  // Why OK is disabled, below the field; hidden while the position is valid.
  QLabel* ProblemLabel() const { return problem_; }
  QPushButton* CancelButton() const { return cancel_; }

  // OK: sends the model's commit text to the cell and closes.
  void Commit();
  // Cancel: closes without sending.
  void Cancel();
  // Shows the model's text, caret and validity.
  void ShowModel();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  ValueEditWindow(Sheet& sheet, const CellCapsule& capsule);
  static void OnEvent(void* self, const Event& event);
  void Finish();

  Sheet* sheet_;
  EventManager& events_;
  CellCapsule capsule_;
  ValueEdit model_;
  MaskedField* field_ = nullptr;
  QPushButton* ok_ = nullptr;
  QLabel* problem_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool cancelled_ = false;
  bool done_ = false;
};
