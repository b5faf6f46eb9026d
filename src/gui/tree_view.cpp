/*
 * Shows a TreeModel's nodes as QTreeWidget items and carries selection and expansion between the
 * widget and the model. Each item stores a raw pointer to its node in its UserRole data, and
 * items_ maps nodes back to items. Rebuild remakes both together, so they hold only until the
 * model's nodes change and Rebuild runs again. The updating_ flag marks changes the view makes
 * itself, so they are not sent back to the model as user actions. A user's selection reaches the
 * model only when the single-shot delay timer fires, so a quick walk through the tree reports just
 * the last item.
 */
#include "gui/tree_view.h"

#include <QHeaderView>
#include <QPainter>
#include <algorithm>

#include "gui/icons.h"
#include "sheet/canvas_font.h"
#include "sheet/column_width_store.h"

namespace {

// A null item, or one without a stored pointer, gives a null node.
TreeNode* NodeOf(const QTreeWidgetItem* item) {
  if (item == nullptr) return nullptr;
  return static_cast<TreeNode*>(item->data(0, Qt::UserRole).value<void*>());
}

}  // namespace

TreeView::TreeView(const QtImageList& images, int delay_ms, QWidget* parent)
    : QTreeWidget(parent), images_(images) {
  setHeaderHidden(true);
  setColumnCount(1);
  setIconSize(QSize(images.Width(), images.Height()));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformRowHeights(true);
  setIndentation(14);
  delay_.setSingleShot(true);
  // A negative delay is clamped to 0, which still defers the report until the event loop runs.
  delay_.setInterval(std::max(0, delay_ms));
  connect(&delay_, &QTimer::timeout, this, [this] { Report(); });
  connect(this, &QTreeWidget::currentItemChanged, this, [this] { OnCurrentChanged(); });
  // One handler serves both expand and collapse. AddItems restores expansion with setExpanded,
  // which can emit these signals, and updating_ keeps that from writing the same state back. An
  // owner's on_expand_ takes precedence over changing the model directly.
  const auto expansion = [this](QTreeWidgetItem* item, bool expanded) {
    if (updating_ || model_ == nullptr) return;
    TreeNode* node = NodeOf(item);
    if (node == nullptr) return;
    if (on_expand_) {
      on_expand_(*node, expanded);
    } else {
      model_->SetExpanded(*node, expanded);
    }
  };
  connect(this, &QTreeWidget::itemExpanded, this,
          [expansion](QTreeWidgetItem* item) { expansion(item, true); });
  connect(this, &QTreeWidget::itemCollapsed, this,
          [expansion](QTreeWidgetItem* item) { expansion(item, false); });
}

void TreeView::SetModel(TreeModel* model, std::function<void(TreeNode*)> on_select,
                        std::function<void(TreeNode&, bool)> on_expand) {
  // A report still pending for the old model is dropped before the model changes.
  delay_.stop();
  model_ = model;
  on_select_ = std::move(on_select);
  on_expand_ = std::move(on_expand);
  if (model_ != nullptr) {
    // Whatever the model reports as selected is shown without a new report, since ShowSelected
    // sets updating_, and is then handed to the owner.
    model_->SetSelectionHandler([this](TreeNode* node) {
      ShowSelected(node);
      if (on_select_) on_select_(node);
    });
    // Only the Base role changes, to the model's background colour resolved through the widget's
    // own palette.
    const QColor background =
        ToQColor(PaletteFromQt(palette()).Resolve(model_->BackgroundColour()));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, background);
    setPalette(colours);
  }
  Rebuild();
}

void TreeView::Rebuild() {
  if (model_ != nullptr) {
    // View > Font size scales the tree with the sheets.
    QFont font = ToQFont(ToCanvasFont(model_->Font()));
    // Worked example: 9 pt at 150 percent gives 13.5 pt, 12 px gives 18 px, and 1 px at 50 percent
    // gives 0, which is raised to 1; a percentage of 0 or less leaves the font as it is.
    const int percentage = model_->Context().settings.font_size_percentage;
    if (percentage > 0 && percentage != 100) {
      if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * percentage / 100.0);
      } else if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, font.pixelSize() * percentage / 100));
      }
    }
    // Setting the same font again is skipped.
    if (font != this->font()) setFont(font);
  }
  // clear() and setCurrentItem emit currentItemChanged; with updating_ set, those signals start no
  // delayed report. items_ must be emptied because clear() deleted the items it points to.
  updating_ = true;
  delay_.stop();
  clear();
  items_.clear();
  if (model_ != nullptr) {
    AddItems(nullptr, model_->Nodes());
    // Restores the model's selection when its node has an item; with none, nothing is made
    // current.
    if (QTreeWidgetItem* item = ItemOf(model_->Selected())) setCurrentItem(item);
  }
  updating_ = false;
}

void TreeView::AddItems(QTreeWidgetItem* parent,
                        const std::vector<std::unique_ptr<TreeNode>>& nodes) {
  for (const std::unique_ptr<TreeNode>& node : nodes) {
    // Top-level nodes become top-level items of the widget itself.
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdString(node->caption));
    // A caption cut off by a narrow panel can still be read.
    item->setToolTip(0, item->text(0));
    item->setIcon(0, IconOf(*node));
    // The stored pointer is owned by the model's unique_ptr, and stays valid only as long as that
    // node exists.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(node.get())));
    items_[node.get()] = item;
    AddItems(item, node->children);
    item->setExpanded(node->expanded);
  }
}

QIcon TreeView::IconOf(const TreeNode& node) const {
  // A missing image becomes a transparent square of the list's size, so an overlay mark still has
  // something to be drawn on.
  QPixmap image = images_.Image(node.image_index);
  if (image.isNull()) {
    image = QPixmap(images_.Width(), images_.Height());
    image.fill(Qt::transparent);
  }
  // A negative overlay means no mark. kTreeErrorOverlay draws the error image, and any other
  // non-negative value draws the warning image.
  if (node.overlay >= 0) {
    // The mark sits over the lower left of the node's own image, at half its size.
    const QPixmap mark =
        images_.Image(node.overlay == kTreeErrorOverlay ? kTreeErrorImage : kTreeWarningImage);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // For 16 by 16 images the mark is 10 pixels square, drawn at (0, 6) so that it touches the
    // left and bottom edges.
    const int size = images_.Width() * 5 / 8;
    painter.drawPixmap(QRect(0, images_.Height() - size, size, size), mark);
  }
  return QIcon(image);
}

void TreeView::RefreshMarks() {
  // Repaints every item's icon from its node's current marks without rebuilding the items.
  for (auto& [node, item] : items_) item->setIcon(0, IconOf(*node));
}

QTreeWidgetItem* TreeView::ItemOf(const TreeNode* node) const {
  const auto it = items_.find(node);
  return it != items_.end() ? it->second : nullptr;
}

void TreeView::ShowSelected(TreeNode* node) {
  // updating_ keeps the currentItemChanged from setCurrentItem from restarting the delay. A node
  // without an item clears the current item.
  updating_ = true;
  QTreeWidgetItem* item = ItemOf(node);
  setCurrentItem(item);
  if (item != nullptr) scrollToItem(item);
  updating_ = false;
}

void TreeView::OnCurrentChanged() {
  if (updating_ || model_ == nullptr) return;
  // Each change restarts the single-shot timer, so only the last change inside the delay is
  // reported.
  delay_.start();
}

void TreeView::Report() {
  if (model_ == nullptr) return;
  // The item that is current when the timer fires is reported, not the one that started the timer.
  TreeNode* node = NodeOf(currentItem());
  if (node != nullptr) model_->Select(node);
}

// Cancels any pending delayed report so the model gets this selection only once, directly.
void TreeView::SelectNow(TreeNode* node) {
  ShowSelected(node);
  delay_.stop();
  if (model_ != nullptr && node != nullptr) model_->Select(node);
}
