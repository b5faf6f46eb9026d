/*
 * Builds Qt toolbars from a toolbar model's entries and keeps each button's checkable, checked and
 * enabled state in step with the model. The constructor walks the entries once and opens a new
 * toolbar whenever an entry's row differs from the one before. It records one action slot per
 * entry, indexed like model_.Entries(). Button clicks and kEvToolbarStates events both end in
 * Sync, which refreshes the model and copies each entry's state to its action. Sync indexes the
 * entries by the positions recorded here, so it relies on the entry list keeping its length.
 */
#include "gui/toolbar_bridge.h"

#include <QAction>
#include <QMainWindow>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include "base/event_codes.h"

ToolBarBridge::ToolBarBridge(ToolBarModel& model, const QtImageList& images, QMainWindow* window)
    : QObject(window), model_(model) {
  // With -1 as the starting value, an entry whose row is 0 or above opens the first toolbar.
  int row = -1;
  QToolBar* bar = nullptr;
  // One slot per entry keeps entry and action indices equal; separator and wrap slots stay null,
  // and Sync and ActionOf skip or return them.
  actions_.resize(model_.Entries().size(), nullptr);
  for (size_t i = 0; i < model_.Entries().size(); ++i) {
    const ToolEntry& entry = model_.Entries()[i];
    if (entry.row != row) {
      row = entry.row;
      // A break goes only between toolbars, so rows 0, 0, 1 give one toolbar, a break, then a
      // second toolbar on its own line.
      if (bar != nullptr) window->addToolBarBreak();
      bar = window->addToolBar(QStringLiteral("Toolbar"));
      // Each row gets its own object name, for example "toolbar1" for row 1.
      bar->setObjectName(QStringLiteral("toolbar%1").arg(row));
      bar->setMovable(false);
      bar->setFloatable(false);
      bar->setIconSize(QSize(images.Width(), images.Height()));
      bar->setContentsMargins(ToolBarModel::kIndent, 0, 0, 0);
      bars_.push_back(bar);
    }
    if (entry.kind == ToolEntryKind::kSeparator) {
      // The separator is a fixed-width empty widget rather than an action separator, so the
      // entry's separator_width sets its size; it leaves its action slot null.
      auto* gap = new QWidget(bar);
      gap->setFixedWidth(entry.separator_width);
      bar->addWidget(gap);
      continue;
    }
    // A wrap entry adds nothing; toolbars are split only by the row check above.
    if (entry.kind == ToolEntryKind::kWrap) continue;
    QAction* action =
        bar->addAction(QIcon(images.Image(entry.image_index)), QString::fromStdString(entry.hint));
    action->setToolTip(QString::fromStdString(entry.hint));
    // The lambda captures the entry's index rather than a reference, so the click handler finds
    // the entry through the model each time.
    connect(action, &QAction::triggered, this, [this, i] {
      // Queued: the tool button's mouse handler returns before the command runs, since a
      // command may open a modal window whose event loop would run under it.
      QMetaObject::invokeMethod(
          this,
          [this, i] {
            // States are refreshed before the click reaches the model, and Sync afterwards shows
            // whatever the command changed.
            model_.RefreshStates();
            model_.ClickEntry(i);
            Sync();
          },
          Qt::QueuedConnection);
    });
    actions_[i] = action;
  }
  // Subscribed with this as the self pointer that OnEvent casts back; the destructor removes the
  // same pair.
  model_.Context().events.Subscribe(&ToolBarBridge::OnEvent, this);
  Sync();
}

ToolBarBridge::~ToolBarBridge() {
  model_.Context().events.Unsubscribe(&ToolBarBridge::OnEvent, this);
}

// Several kEvToolbarStates events that arrive before the event loop runs again give a single Sync,
// because scheduled_ stays set until the zero-delay timer fires.
void ToolBarBridge::OnEvent(void* self, const Event& event) {
  if (event.type != kEvToolbarStates) return;
  auto* bridge = static_cast<ToolBarBridge*>(self);
  if (bridge->scheduled_) return;
  bridge->scheduled_ = true;
  // The model refreshes on the same event; show its states once it has.
  QTimer::singleShot(0, bridge, [bridge] {
    bridge->scheduled_ = false;
    bridge->Sync();
  });
}

void ToolBarBridge::Sync() {
  model_.RefreshStates();
  for (size_t i = 0; i < actions_.size(); ++i) {
    QAction* action = actions_[i];
    if (action == nullptr) continue;
    const ToolEntry& entry = model_.Entries()[i];
    // Checkability is set on every sync, and only a check-style entry can show as checked.
    action->setCheckable(entry.check_style);
    action->setChecked(entry.check_style && entry.pressed);
    action->setEnabled(entry.enabled);
  }
}

void ToolBarBridge::SetVisible(bool visible) {
  for (QToolBar* bar : bars_) bar->setVisible(visible);
}

bool ToolBarBridge::IsVisible() const {
  // Visibility is judged by the first toolbar, since SetVisible sets all of them alike; isHidden
  // reports an explicit hide even before the window is shown, and with no toolbars the answer is
  // false.
  return !bars_.empty() && !bars_.front()->isHidden();
}

QAction* ToolBarBridge::ActionOf(size_t entry) const {
  // An index past the entries gives null rather than failing.
  return entry < actions_.size() ? actions_[entry] : nullptr;
}
