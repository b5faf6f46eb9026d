// The serial port dialog: a view of PortDialogModel (app/port_dialog_model.h), which decides
// what is listed, what is selected and what OK does.
//
// Kind 0 shows a number field, kind 1 an editable drop-down of the numbers present (refilled
// each time it drops down), kind 2 the list of connected devices, which follows the model
// while the dialog is open (a cable plugged in or out shows at once); a double click on a
// device is OK. OK with a number the model refuses shows the out-of-range message over the
// dialog and gives the field the focus again; Cancel, Esc and the close box change nothing.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <functional>

#include "app/port_dialog_model.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// A drop-down that asks for its items to be refilled just before it drops down.
class RefillingComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit RefillingComboBox(std::function<void()> refill, QWidget* parent = nullptr)
      : QComboBox(parent), refill_(std::move(refill)) {}
  void showPopup() override;

 private:
  std::function<void()> refill_;
};

class PortDialog : public QDialog {
  Q_OBJECT
 public:
  // The model must outlive the dialog. A kind 2 dialog fills its list and starts watching.
  PortDialog(PortDialogModel& model, QWidget* owner);
  ~PortDialog() override;

  // --- What tests look at and drive ---
  QLineEdit* NumberField() const { return number_field_; }
  QComboBox* PortList() const { return port_list_; }
  QListWidget* DeviceList() const { return device_list_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  void OnOk();
  void FillNumbers();
  void ShowDevices();

  PortDialogModel& model_;
  QLabel* notice_ = nullptr;
  QLineEdit* number_field_ = nullptr;
  RefillingComboBox* port_list_ = nullptr;
  QListWidget* device_list_ = nullptr;
  QLabel* empty_list_ = nullptr;
  QPushButton* ok_ = nullptr;
  bool showing_ = false;  // the list is being rebuilt from the model, not chosen in
};
