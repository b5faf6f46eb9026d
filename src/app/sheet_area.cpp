#include "app/sheet_area.h"

#include <algorithm>
#include <utility>

SheetArea::SheetArea(const SheetContext& context, const CellHandler& handler, Canvas* measure,
                     const ImageList* images, std::function<void()> retired)
    : context_(context),
      handler_(handler),
      measure_(measure),
      images_(images),
      retired_callback_(std::move(retired)) {}

std::optional<SheetPosition> SheetArea::CurrentPosition() const {
  if (!sheet_ || !sheet_->Built()) return std::nullopt;
  return sheet_->Position();
}

std::unique_ptr<Sheet> SheetArea::Make(const std::string& key, CellsControlHook* kind) const {
  auto sheet = std::make_unique<Sheet>(context_, key, nullptr, std::nullopt, images_);
  sheet->SetHandler(handler_);
  sheet->SetControlHook(kind);
  return sheet;
}

void SheetArea::Open(const std::string& key, std::unique_ptr<CellsControlHook> kind,
                     const std::optional<SheetPosition>& position, bool font_size_changed) {
  Retire();
  std::unique_ptr<Sheet> sheet = Make(key, kind.get());
  sheet->SetMeasureCanvas(measure_);
  if (position) sheet->SetSavedPosition(*position);
  // A new font size lays the columns out afresh.
  if (font_size_changed) sheet->ResetColumnWidths();
  sheet->Build();
  kind_ = std::move(kind);
  sheet_ = std::move(sheet);
  key_ = key;
  if (view_ != nullptr) view_->SheetOpened(*sheet_);
}

bool SheetArea::Close() {
  if (!sheet_) return false;
  const std::optional<SheetPosition> position = CurrentPosition();
  if (position) {
    const std::string key = key_;
    std::erase_if(saved_positions_,
                  [&key](const SavedPosition& saved) { return saved.sheet == key; });
    saved_positions_.insert(saved_positions_.begin(), SavedPosition{key, *position});
  }
  Retire();
  return position.has_value();
}

std::optional<SheetPosition> SheetArea::SavedPositionOf(const std::string& key) const {
  for (const SavedPosition& saved : saved_positions_) {
    if (saved.sheet == key) return saved.position;
  }
  return std::nullopt;
}

std::string SheetArea::KeyOf(const std::string& reference) {
  std::string key = reference.substr(0, reference.find(','));
  const size_t open = key.find('[');
  const size_t close = key.find(']', open == std::string::npos ? 0 : open);
  if (open != std::string::npos && close != std::string::npos) key = key.substr(close + 1);
  const size_t first = key.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return key.substr(first, key.find_last_not_of(' ') - first + 1);
}

void SheetArea::Retire() {
  if (!sheet_) return;
  if (view_ != nullptr) view_->SheetClosing(*sheet_);
  // What the main window did not commit before closing the sheet is not taken any more: the
  // image it was typed for may already have been replaced.
  sheet_->CancelEditor();
  sheet_->SetView(nullptr);
  // Without the focus it takes its pop-up items out of the main menu.
  sheet_->FocusChanged(false);
  retired_.push_back({std::move(kind_), std::move(sheet_)});
  key_.clear();
  if (retired_callback_) retired_callback_();
}

void SheetArea::FreeRetired() {
  // Moved out first: freeing a sheet sends events that may retire nothing, but must not find
  // the list half cleared.
  std::vector<RetiredSheet> sheets = std::move(retired_);
  retired_.clear();
}
