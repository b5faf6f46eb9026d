/*
 * Builds the serial port dialog around a PortDialogModel and passes values between them. The
 * constructor creates one field control according to the model's kind: a number field, a refilling
 * drop-down or a device list. A typed number reaches the model only at OK. A device clicked in the
 * list goes to the model at once through Select, and the OK button's enabled state then follows
 * CanAccept. For the device list the model is refilled, shown and then watched, its callback
 * redrawing the list. The destructor stops that watch. OnOk closes the dialog only when the model
 * accepts.
 */
#include "gui/port_dialog.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui_service.h"

namespace {

// Port numbers are at most three digits; one more lets a blank stand around them.
constexpr int kFieldLength = 4;
// Rows the device list shows without scrolling.
constexpr int kDeviceRows = 6;

// Converts model text to a QString, taking the std::string as UTF-8 as fromStdString does; every
// caption and item goes through it.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

// The refill runs before the base class opens the popup, so the items are the numbers present at
// the moment it drops down. A null refill function only opens it.
void RefillingComboBox::showPopup() {
  if (refill_) refill_();
  QComboBox::showPopup();
}

PortDialog::PortDialog(PortDialogModel& model, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      model_(model) {
  setObjectName(QStringLiteral("portDialog"));
  setWindowTitle(Q(model_.Caption()));
  const QFontMetrics metrics(font());
  const int unit = metrics.height();  // the margin unit: the height of a line
  const int indent = metrics.horizontalAdvance(QStringLiteral("WW"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(unit, unit, unit, unit);
  layout->setSpacing(unit / 2);
  // SetFixedSize pins the dialog to its layout's size hint. It follows the notice and the controls
  // but can't be resized by hand.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  notice_ = new QLabel(Q(model_.Notice()), this);
  notice_->setTextFormat(Qt::PlainText);  // an "&" in the text is shown as it is
  notice_->setWordWrap(true);
  // Lines of a usual length stay whole; only a long one wraps.
  int widest_line = 0;
  // Each explicit line of the notice is measured alone, so its widest line and not the whole text
  // sets the width.
  for (const QString& line : notice_->text().split(QLatin1Char('\n'))) {
    widest_line = std::max(widest_line, metrics.horizontalAdvance(line));
  }
  // The cap keeps one very long line from widening the dialog; that line wraps instead. For
  // example, a 600-pixel line with a 12-pixel W gives min(600, 480) = 480.
  notice_->setMinimumWidth(std::min(widest_line, metrics.horizontalAdvance(QLatin1Char('W')) * 40));
  layout->addWidget(notice_);

  auto* field_row = new QHBoxLayout;
  field_row->addSpacing(indent);
  switch (model_.kind()) {
    case PortDialogModel::kNumberEntry:
      number_field_ = new QLineEdit(Q(model_.FieldText()), this);
      // Input methods are off so only direct keystrokes fill the field, up to kFieldLength
      // characters.
      number_field_->setMaxLength(kFieldLength);
      number_field_->setAttribute(Qt::WA_InputMethodEnabled, false);
      // The width comes from a sample string's advance, not from the field's text, so it is the
      // same whatever number is shown.
      number_field_->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("255WWWW")));
      number_field_->selectAll();
      field_row->addWidget(number_field_);
      break;
    case PortDialogModel::kPortList:
      // The popup refills through FillNumbers each time it opens. It is also filled once below, so
      // the list has items before the model's text is set.
      port_list_ = new RefillingComboBox([this] { FillNumbers(); }, this);
      port_list_->setEditable(true);
      // NoInsert means a typed number never becomes an item; items come only from the model.
      port_list_->setInsertPolicy(QComboBox::NoInsert);
      port_list_->lineEdit()->setMaxLength(kFieldLength);
      port_list_->setAttribute(Qt::WA_InputMethodEnabled, false);
      port_list_->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("255WWWW9999WW")));
      FillNumbers();
      // This is set after FillNumbers, which restores whatever text was current, so the model's
      // field text is what shows.
      port_list_->setEditText(Q(model_.FieldText()));
      field_row->addWidget(port_list_);
      break;
    case PortDialogModel::kDeviceList: {
      auto* column = new QVBoxLayout;
      device_list_ = new QListWidget(this);
      device_list_->setSelectionMode(QAbstractItemView::SingleSelection);
      device_list_->setMinimumWidth(
          metrics.horizontalAdvance(QStringLiteral("33: /dev/ttyUSB0 \u2014 Vesk USB-to-Serial "
                                                   "Comm. Port (A10K3ZQ1)WW")));
      device_list_->setFixedHeight(metrics.height() * kDeviceRows + 2 * device_list_->frameWidth() +
                                   unit / 2);
      empty_list_ = new QLabel(Q(model_.EmptyListText()), this);
      empty_list_->setTextFormat(Qt::PlainText);
      empty_list_->setWordWrap(true);
      column->addWidget(device_list_);
      column->addWidget(empty_list_);
      field_row->addLayout(column);
      // While ShowDevices rebuilds the list, showing_ is set and the row changes that rebuild
      // causes are ignored, so the model's own selection isn't overwritten by them.
      connect(device_list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (showing_) return;
        model_.Select(row);
        ok_->setEnabled(model_.CanAccept());
      });
      // A double click goes through OnOk with all its checks, just as the OK button does.
      connect(device_list_, &QListWidget::itemDoubleClicked, this, [this] { OnOk(); });
      break;
    }
  }
  field_row->addStretch(1);
  layout->addLayout(field_row);
  layout->addSpacing(unit);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ok_ = new QPushButton(Q(model_.OkCaption()), this);
  auto* cancel = new QPushButton(Q(model_.CancelCaption()), this);
  const int button_width = metrics.horizontalAdvance(Q(model_.ButtonSizeSample()));
  for (QPushButton* button : {ok_, cancel}) {
    button->setMinimumWidth(button_width);
    button->setMinimumHeight(metrics.height() * 2);
    buttons->addWidget(button);
  }
  ok_->setDefault(true);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] { OnOk(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Only the device-list kind fills and watches. Refill comes before ShowDevices so the list
  // starts from the current devices. Watching starts only after ok_ and every other widget the
  // callback touches exist.
  if (device_list_ != nullptr) {
    // The explanation runs at least as wide as the list below it.
    notice_->setMinimumWidth(
        std::max(notice_->minimumWidth(), indent + device_list_->minimumWidth()));
    model_.Refill();
    ShowDevices();
    model_.StartWatching([this] { ShowDevices(); });
    device_list_->setFocus();
  }
}

PortDialog::~PortDialog() {
  // Stops the model's callback, which captures this dialog.
  model_.StopWatching();
}

void PortDialog::FillNumbers() {
  // The text being typed is saved before the items are replaced and put back after, so a refill
  // never changes what the user typed.
  const QString typed = port_list_->currentText();
  model_.Refill();
  port_list_->clear();
  for (const std::string& item : model_.Items()) port_list_->addItem(Q(item));
  port_list_->setEditText(typed);
}

void PortDialog::ShowDevices() {
  showing_ = true;
  const std::vector<std::string>& items = model_.Items();
  // The list is rebuilt only when count or text differs item by item. For example, 3 shown against
  // 4 in the model makes same false, and the list is rebuilt. An equal list keeps its items
  // untouched.
  bool same = device_list_->count() == static_cast<int>(items.size());
  for (int i = 0; same && i < device_list_->count(); ++i) {
    same = device_list_->item(i)->text() == Q(items[static_cast<size_t>(i)]);
  }
  if (!same) {
    device_list_->clear();
    for (const std::string& item : items) device_list_->addItem(Q(item));
  }
  // A negative Selected() means nothing is chosen, so any leftover highlight is cleared too.
  device_list_->setCurrentRow(model_.Selected());
  if (model_.Selected() < 0) device_list_->clearSelection();
  // The empty-list text shows only when the model lists no device.
  empty_list_->setVisible(items.empty());
  ok_->setEnabled(model_.CanAccept());
  showing_ = false;
}

void PortDialog::OnOk() {
  // At most one of the two fields exists, by kind, and its text goes to the model before the
  // checks. The device list has already passed its choice through Select.
  if (number_field_ != nullptr) model_.SetFieldText(number_field_->text().toStdString());
  if (port_list_ != nullptr) model_.SetFieldText(port_list_->currentText().toStdString());
  if (!model_.CanAccept()) return;
  if (model_.Accept()) {
    accept();
    return;
  }
  // A refused Accept leaves the dialog open. The model shows its message, and the number field
  // gets the focus back with its text selected so the next number replaces it.
  model_.ShowOutOfRange();
  // This is null for the device-list kind, which keeps its focus.
  QWidget* field = number_field_ != nullptr ? static_cast<QWidget*>(number_field_) : port_list_;
  if (field != nullptr) {
    field->setFocus();
    if (number_field_ != nullptr) number_field_->selectAll();
  }
}
