#include "gui/help_viewer.h"

#include <QGuiApplication>
#include <QScreen>

#include "gui/help_browser.h"
#include "gui/help_popup.h"
#include "gui/help_window.h"
#include "help/help_popup_placement.h"

namespace {

// The work area of the screen the point is on.
ScreenRect WorkAreaAt(QPoint point) {
  QScreen* screen = QGuiApplication::screenAt(point);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0, 1024, 768};
  const QRect area = screen->availableGeometry();
  return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

}  // namespace

HelpViewer::HelpViewer(QWidget* owner, const Services& services)
    : owner_(owner), texts_(services.texts), desk_(services.help, services.texts, services.ui) {}

HelpWindow* HelpViewer::Window() const {
  return window_.data();
}

HelpPopup* HelpViewer::Popup() const {
  return popup_.data();
}

void HelpViewer::ShowTopic(const std::string& help_file, int32_t context, QPoint at) {
  const HelpTarget target = desk_.OpenTopic(help_file, context);
  if (target.result != HelpResult::kFound) return;
  if (!popup_) {
    popup_ = new HelpPopup(owner_, texts_);
    const HelpPopupSize size = HelpPopupSizeFromOverlay(texts_);
    popup_->resize(size.width, size.height);
    popup_->SetOpenHandler([this](const HelpLocation& where) { Open(where); });
  }
  popup_->SetTopic(desk_.Index(), target.location);
  // The window keeps the size it has; its frame counts once the window system gave it one.
  const QSize size = popup_->isVisible() ? popup_->frameGeometry().size() : popup_->size();
  const ScreenRect place =
      PlaceHelpPopup(at.x(), at.y(), size.width(), size.height(), WorkAreaAt(at));
  popup_->move(place.left, place.top);
  popup_->show();
  popup_->raise();
  popup_->activateWindow();
}

void HelpViewer::ShowContents(const std::string& help_file) {
  const HelpTarget target = desk_.OpenContents(help_file);
  if (target.result != HelpResult::kFound) return;
  Open(target.location);
}

void HelpViewer::Open(const HelpLocation& where) {
  if (!window_) window_ = new HelpWindow(owner_, texts_);
  // The window shows the help as last read; a page it does not know yet comes with it.
  if (window_->Browser()->Index() != desk_.Index().get()) window_->SetIndex(desk_.Index());
  window_->ShowLocation(where);
}
