/*
 * Ties the document, the controller, the navigation tree, the sheet area, the menu, the toolbar,
 * the clone commands and the status line together, and serves as the controller's sheet and window
 * host and the document's observer. Every cell handler call goes through handler_, which counts
 * its nesting so that the reaper frees retired sheets and trees only once no call is running.
 * Edits restart a countdown. The periodic tick runs the warning check when the countdown expires,
 * reopens a sheet while none is open and the form is visible, refreshes a stale overview and
 * reposts a pending notice. Sheets close with their position remembered and reopen through
 * OpenSheet at that position, with focus restored.
 */
#include "app/workspace.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "app/edit_naming.h"
#include "app/exchange_commands.h"
#include "app/main_controller.h"
#include "app/model_conversion.h"
#include "app/port_choice.h"
#include "app/program_settings.h"
#include "app/write_preview.h"
#include "base/event_codes.h"
#include "base/overlays.h"
#include "debug/image_compare.h"
#include "exchange/gpx_waypoints.h"
#include "exchange/sheet_exchange.h"
#include "platform/fatal.h"
#include "radio/channel_sheet_kind.h"
#include "radio/handle_cell.h"
#include "sheet/body_definition.h"
#include "sheet/cell_parser.h"

namespace {

// The sheet key of the waypoint table.
constexpr const char* kWaypointSheet = "GI_Sheet_Waypt";

// Mark indices that CheckWarnings passes to tree_.Mark for errors and for warnings.
constexpr int kOverlayMarkError = 0;
constexpr int kOverlayMarkWarning = 1;

// The position category of a sheet's rows, for its row conditions and the usable view.
PositionCategory CategoryOfSheet(const std::string& key) {
  // Only these three keys have a channel category. Every other sheet gets kPosNone, and
  // CurrentChannel answers none for it.
  if (key == "GI_Sheet_IntCh") return kPosInt;
  if (key == "GI_Sheet_UsaCh") return kPosUsa;
  if (key == "GI_Sheet_CanCh") return kPosCan;
  return kPosNone;
}

// The overview page's control hook: its count-less loop holds one row per line of the warning
// list (at least one, which says when there is nothing).
class OverviewSheetControls : public CellsControlHook {
 public:
  // Example: zero findings still give one row, and three findings give three rows.
  explicit OverviewSheetControls(size_t findings) : rows_(std::max<size_t>(findings, 1)) {}
  int DefaultLoopCount() override { return static_cast<int>(rows_); }

 private:
  size_t rows_;
};

}  // namespace

Workspace::Workspace(MainController& controller, Document& document, ProgramSettings& settings,
                     std::unique_ptr<SerialDevice> device, WorkspaceOptions options,
                     const Services& services)
    : controller_(controller),
      document_(document),
      settings_(settings),
      program_dir_(options.program_dir),
      options_(std::move(options)),
      services_(services),
      timers_(services.timers),
      events_(services.events),
      handler_([this](CellCapsule& capsule, HandlerMode mode) {
        // Counted, so that nothing retired meanwhile is freed under the call (see
        // OnReaperTick).
        ++handler_depth_;
        // handler_depth_ is raised for the length of the call, so OnReaperTick can tell when some
        // handler call is still on the stack.
        const HandlerResult result = HandleCell(*this, capsule, mode);
        --handler_depth_;
        return result;
      }),
      sheet_context_{services, sheet_settings_, handler_},
      selection_lists_(services.texts),
      clipboard_(services),
      settings_commands_(settings, [&document] { return document.current_directory(); }),
      warning_check_(services.texts, [this](CellRecord& line) { return Evaluate(line); }),
      tree_(
          sheet_context_, [this](TreeNode* node) { ActivateTreeNode(node); },
          [this] { reaper_->SetInterval(1); }),
      sheets_(sheet_context_, handler_, options_.measure, options_.images,
              [this] { reaper_->SetInterval(1); }),
      status_line_(services.events),
      periodic_(std::make_unique<PeriodicTask>(services.timers)),
      reaper_(std::make_unique<PeriodicTask>(services.timers)) {
  clone_ = std::make_unique<CloneCommands>(
      controller_, document_, *this,
      [&settings, &services] {
        // The port of the user's choice with its device's name, read afresh before every
        // clone operation.
        return ChosenClonePort(settings, services.ports);
      },
      std::move(device), services);
  // The backup folder and the verify setting are passed as callables that read settings_ when
  // called, so a change of settings applies to the next clone operation.
  clone_->SetBackupSource(
      [this] { return BackupFolder(BackupFolderPath(), settings_.backups_kept); });
  clone_->SetVerifySource([this] { return settings_.verify_after_write; });
  // A trailing slash is added so that file names can be appended directly. An empty directory
  // stays empty.
  if (!program_dir_.empty() && program_dir_.back() != '/') program_dir_ += '/';
  sheet_settings_.font_size_percentage = settings_.font_size_percentage;
  sheet_settings_.printer_font_size = settings_.printer_font_size;
  // Without a width store in the options, sheet_settings_.widths is null and no width warning can
  // be shown.
  if (options_.widths != nullptr) {
    widths_ = std::make_unique<ReportingWidthStore>(
        *options_.widths, [this](const std::string& text) { ShowWarning(text); });
  }
  sheet_settings_.widths = widths_.get();
  sheet_settings_.popup_mirror_label = CL_Menu_Edit_Top;

  // The tree and the sheet area arm the reaper through their retire callbacks (interval 1).
  // OnReaperTick disarms it again once it has freed them.
  reaper_->SetCallback(&Workspace::OnReaperTick, this);

  // The menu and the toolbar are built after handler_ exists and get it as their handler, so their
  // commands run through the same counted handler as cell calls.
  menu_ = std::make_unique<MenuModel>(sheet_context_, "GI_Menu_Main");
  menu_->SetHandler(handler_);
  menu_->Build();
  toolbar_ = std::make_unique<ToolBarModel>(sheet_context_, "GI_ToolBar_Main");
  toolbar_->SetHandler(handler_);
  toolbar_->Build();

  periodic_->SetCallback(&Workspace::OnPeriodicTick, this);
  events_.Subscribe(&Workspace::OnEvent, this);
  // The hooks are registered last, after every member they may reach is set up. The destructor
  // removes them first, in the reverse order.
  controller_.SetSheetHost(this);
  controller_.SetWindowHost(this);
  document_.SetObserver(this);
}

Workspace::~Workspace() {
  document_.SetObserver(nullptr);
  controller_.SetWindowHost(nullptr);
  controller_.SetSheetHost(nullptr);
  events_.Unsubscribe(&Workspace::OnEvent, this);
  // When the destructor runs inside the periodic task's own callback, the task is stopped and
  // handed to DestroyLater rather than freed under its call.
  if (periodic_->InCallback()) {
    periodic_->Stop();
    PeriodicTask::DestroyLater(std::move(periodic_));
  }
  // The widths of the sheets freed now are stored as ever, but nobody would read a warning.
  if (widths_) widths_->SetWarn(nullptr);
  // Both areas retire what they show, and FreeRetired frees it at once, before the reaper stops
  // and the toolbar and menu are reset.
  sheets_.Retire();
  tree_.Retire();
  FreeRetired();
  reaper_->Stop();
  toolbar_.reset();
  menu_.reset();
}

// ---------------------------------------------------------------------------------------
// Retired sheets and trees

void Workspace::FreeRetired() {
  sheets_.FreeRetired();
  tree_.FreeRetired();
}

void Workspace::OnReaperTick(void* self) {
  auto* workspace = static_cast<Workspace*>(self);
  // A handler call that asks a question runs the toolkit's loop inside it, and what that loop
  // delivers may retire the open sheet (a posted reopen, the periodic task). The call's
  // capsule points into that sheet's cells, and the sheet's own action is still on the stack:
  // the retired objects wait until every handler call has returned.
  if (workspace->handler_depth_ > 0) {
    // While a handler call is active the reaper tries again after kReaperRetryMs. At depth zero it
    // disarms itself with -1 and frees.
    workspace->reaper_->SetInterval(kReaperRetryMs);
    return;
  }
  workspace->reaper_->SetInterval(-1);
  workspace->FreeRetired();
}

// ---------------------------------------------------------------------------------------
// Input to the tree

void Workspace::SelectNode(TreeNode* node) {
  tree_.Select(node);
}

bool Workspace::SelectSheetNode(const std::string& sheet_name) {
  TreeNode* node = tree_.FindSheetNode(sheet_name);
  if (node == nullptr) return false;
  SelectNode(node);
  return true;
}

void Workspace::ActivateTreeNode(TreeNode* node) {
  // A node without a cell, or with kNoLabel, is a plain caption and does nothing when activated.
  if (node == nullptr || !node->cell || node->cell->label == kNoLabel) return;
  // The node that shows the open sheet does nothing.
  if (sheets_.Current() != nullptr && node->cell->event_text &&
      SheetArea::KeyOf(*node->cell->event_text) == sheets_.Key()) {
    return;
  }
  // The pending edit is committed before the enter action, which may replace the sheet that holds
  // it.
  document_.CommitEdit();
  // A copy: the command may rebuild the tree and free the node.
  CellRecord cell = *node->cell;
  CellCapsule capsule;
  capsule.cell = &cell;
  capsule.action = kActionEnter;
  // The action runs quietly as kActionEnter on the copy, never on the tree's own record.
  RunCellHandler(handler_, capsule, HandlerMode::kQuiet);
}

void Workspace::SetNodeExpanded(TreeNode& node, bool expanded) {
  // The warning check runs again only when SetExpanded reports a change.
  if (tree_.SetExpanded(node, expanded)) CheckWarnings();
}

void Workspace::NoteTreeFocus(bool tree_focused) {
  tree_focused_ = tree_focused;
  // The sheet is told it has focus exactly when the tree does not.
  if (Sheet* sheet = sheets_.Current()) sheet->FocusChanged(!tree_focused);
}

bool Workspace::OpenTreeSheet(const std::string& sheet_name) {
  if (!ShowsSheet(sheet_name)) return false;
  TreeNode* node = tree_.FindSheetNode(sheet_name);
  // A node that is already selected is activated directly. Any other node is selected instead.
  if (tree_.Selected() == node) {
    ActivateTreeNode(node);
  } else {
    SelectNode(node);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// CellHost

EepromImage& Workspace::WorkingImage() {
  return controller_.working_image();
}

const EepromImage& Workspace::CompareImage() const {
  return controller_.compare_image();
}

int Workspace::ModelType() const {
  return controller_.ModelType();
}

bool Workspace::IsMakerMode() const {
  return controller_.IsMakerMode();
}

const CloneInfoRecord& Workspace::CloneInformation() const {
  return clone_->info();
}

void Workspace::NoteEdit() {
  if (edits_held_) return;
  // The countdown is created on first use and restarted by every edit, so a burst of edits leads
  // to one check kWarningCheckDelayMs after its last edit.
  if (!warning_countdown_) warning_countdown_ = std::make_unique<Countdown>(timers_);
  warning_countdown_->Start(kWarningCheckDelayMs);
  // could_undo is read before NoteEdit, so NoteUndoState can see the change from no undo step to
  // one.
  const bool could_undo = CanUndo();
  // The step's name comes from a callable, and this one describes the edit without a sheet or a
  // cell.
  document_.NoteEdit([this] { return DescribeEdit(services_.texts, nullptr, "", {}, 0); });
  NoteUndoState(could_undo);
}

void Workspace::NoteUndoState(bool could_undo) {
  // A disabled Undo takes no shortcut either: the menus learn at once that it has a step now,
  // also after an input (a drop-down's choice) that refreshes no menu itself.
  if (!could_undo && CanUndo()) events_.Post(kEvCommandStates);
}

void Workspace::NoteEditOf(const CellCapsule& capsule) {
  if (edits_held_) return;
  if (!warning_countdown_) warning_countdown_ = std::make_unique<Countdown>(timers_);
  warning_countdown_->Start(kWarningCheckDelayMs);
  // Copied now: the name is asked for only when bytes changed, and only the open sheet's cells
  // can be named (a drop-down's or a dialog's choice comes back to the cell that opened it).
  const CellKey key = capsule.cell != nullptr ? CellKey{capsule.cell->category, capsule.cell->label,
                                                        capsule.cell->index}
                                              : CellKey{};
  // Only a capsule of the open sheet keeps its sheet for the description. Any other capsule is
  // described without a sheet.
  Sheet* sheet =
      capsule.sheet != nullptr && capsule.sheet == CurrentSheet() ? CurrentSheet() : nullptr;
  const int32_t popup = capsule.popup_command;
  const bool could_undo = CanUndo();
  document_.NoteEdit([this, sheet, key, popup] {
    return DescribeEdit(services_.texts, sheet, CurrentSheetKey(), key, popup);
  });
  NoteUndoState(could_undo);
}

// The file commands show their own messages; what they return is only whether they did it,
// which a menu command has no further use for.
void Workspace::NewDocument() {
  (void)document_.NewDocument();
}

void Workspace::OpenDocument() {
  (void)document_.OpenDocument();
}

void Workspace::LoadDocument(const std::string& path) {
  (void)document_.LoadDocument(path);
}

void Workspace::SaveDocument(const std::string& path) {
  (void)document_.SaveDocument(path);
}

void Workspace::SaveDocumentAs() {
  (void)document_.SaveDocumentAs();
}

void Workspace::OpenBackup() {
  (void)document_.OpenBackup(BackupFolderPath());
}

bool Workspace::IsUntitled() const {
  return document_.IsUntitled();
}

std::string Workspace::GetDocumentPath() const {
  return document_.GetDocumentPath();
}

bool Workspace::CanPrintCurrentSheet() const {
  return CurrentSheet() != nullptr && CurrentSheet()->IsPrintable();
}

void Workspace::PrintCurrent() {
  document_.CommitEdit();
  // The commit comes first, so the printout shows the edit still being typed. Without a form
  // nothing is printed.
  if (form_ != nullptr) form_->PrintCurrentSheet();
}

void Workspace::PrintAll() {
  document_.CommitEdit();
  if (form_ != nullptr) form_->PrintSheets(SheetNames());
}

void Workspace::ExportPdf(bool all) {
  document_.CommitEdit();
  if (form_ == nullptr) return;
  // Only the current sheet is exported here. Otherwise every sheet the tree lists is exported, in
  // tree order.
  if (!all) return form_->ExportCurrentSheetPdf();
  form_->ExportSheetsPdf(SheetNames());
}

bool Workspace::CanExchangeCurrentSheet() const {
  return CurrentSheet() != nullptr &&
         SheetExchange(*CurrentSheet(), controller_.working_image()).IsTable();
}

ExchangeCommands Workspace::Exchange() {
  return ExchangeCommands(
      services_, [this] { return CurrentSheet(); }, WorkingImage(), document_.current_directory());
}

void Workspace::ExportSheetCsv() {
  document_.CommitEdit();
  // Nothing happens unless the open sheet is a table that SheetExchange accepts.
  if (!CanExchangeCurrentSheet()) return;
  Exchange().ExportCsv();
}

void Workspace::ImportSheetCsv() {
  document_.CommitEdit();
  if (!CanExchangeCurrentSheet()) return;
  NoteImport([this] { return Exchange().ImportCsv(); });
}

bool Workspace::HasWaypointSheet() const {
  return ShowsSheet(kWaypointSheet);
}

bool Workspace::OpenWaypointSheet() {
  document_.CommitEdit();
  // The waypoint sheet is opened through the tree and then checked to be a waypoint table before
  // any GPX exchange. False when it is hidden, did not open or is not one.
  if (!OpenTreeSheet(kWaypointSheet) || CurrentSheet() == nullptr) return false;
  return GpxWaypoints(*CurrentSheet(), controller_.working_image()).IsWaypointSheet();
}

void Workspace::ExportWaypointsGpx() {
  if (OpenWaypointSheet()) Exchange().ExportGpx();
}

void Workspace::ImportWaypointsGpx() {
  if (OpenWaypointSheet()) NoteImport([this] { return Exchange().ImportGpx(); });
}

void Workspace::ConvertToModel(int model) {
  ConversionReport report;
  if (ConvertToModelType(*this, controller_, model, &report) != ConversionResult::kDone) return;
  // "type N" is the default name, which the lookup of GI_AppInd_Model may replace.
  std::string name = "type " + std::to_string(model);
  services_.texts.TryGetLine("GI_AppInd_Model", model, &name);
  services_.ui.ShowMessage(AppTitle(services_.texts), ConversionReportText(report, name),
                           MsgIcon::Information, MsgButtons::Ok);
}

void Workspace::NoteImport(const std::function<std::optional<EditStepInfo>()>& import) {
  // The cells' own input would note one undo step per cell; the import is one step.
  edits_held_ = true;
  const std::optional<EditStepInfo> step = import();
  edits_held_ = false;
  // When no step comes back, nothing is noted, no warning check is scheduled and nothing is
  // repainted.
  if (!step) return;
  const bool could_undo = CanUndo();
  document_.NoteEdit([&] { return *step; });
  NoteUndoState(could_undo);
  if (!warning_countdown_) warning_countdown_ = std::make_unique<Countdown>(timers_);
  warning_countdown_->Start(kWarningCheckDelayMs);
  // A repaint is posted so that every cell the import touched is drawn again.
  events_.Post(kEvRepaintBound);
}

void Workspace::CloseMainForm() {
  if (form_ != nullptr) form_->CloseForm();
}

void Workspace::RelayoutSheet() {
  // The flag makes the next OpenSheet lay out the columns afresh. OpenSheet clears it after that
  // one open.
  font_size_changed_ = true;
  CloseSheet();
  // The tree's captions take the new size too.
  sheet_settings_.font_size_percentage = settings_.font_size_percentage;
  if (view_ != nullptr) view_->TreeChanged();
}

void Workspace::ToggleToolbar() {
  settings_.toolbar_visible = !settings_.toolbar_visible;
  if (form_ != nullptr) form_->SetToolbarVisible(settings_.toolbar_visible);
}

void Workspace::OpenPortDialog(int kind) {
  if (form_ != nullptr) form_->OpenPortDialog(kind);
}

void Workspace::CloneRead() {
  clone_->Read();
}

void Workspace::CloneWrite() {
  clone_->Write();
}

void Workspace::CloneInfo() {
  clone_->Information();
}

void Workspace::ChangeModel(int model, bool ask) {
  controller_.ChangeModel(model, ask);
}

int Workspace::EditMenuItemCount() const {
  // Counts the Edit menu's items that the menu model mirrors. The count is 0 when there is no Edit
  // menu.
  const MenuItem* edit = menu_->FindByLabel(CL_Menu_Edit_Top);
  if (edit == nullptr) return 0;
  return static_cast<int>(std::count_if(
      edit->items.begin(), edit->items.end(),
      [this](const std::unique_ptr<MenuItem>& item) { return menu_->IsMirrored(*item); }));
}

// ---------------------------------------------------------------------------------------
// Undo and redo

std::string Workspace::UndoStepName() const {
  const EditStep* step = document_.history().NextUndo();
  // An empty name means there is no step to undo.
  return step != nullptr ? step->info.name : "";
}

std::string Workspace::RedoStepName() const {
  const EditStep* step = document_.history().NextRedo();
  return step != nullptr ? step->info.name : "";
}

bool Workspace::CanUndo() const {
  return document_.history().CanUndo();
}

bool Workspace::CanRedo() const {
  return document_.history().CanRedo();
}

void Workspace::Undo() {
  document_.CommitEdit();
  ShowUndoneStep(document_.Undo());
}

void Workspace::Redo() {
  document_.CommitEdit();
  ShowUndoneStep(document_.Redo());
}

void Workspace::ShowUndoneStep(const EditStep* step) {
  // A null step means there was nothing to undo or redo, and everything stays as it was.
  if (step == nullptr) return;
  const EditPlace place = step->info.place;
  if (!warning_countdown_) warning_countdown_ = std::make_unique<Countdown>(timers_);
  warning_countdown_->Start(kWarningCheckDelayMs);
  // The step may switch a channel plan on or off, and the usable-channels view shows the rows
  // the image enables: the tree and the sheet are made afresh from the image.
  events_.Send(kEvRebuildChannelSheets);
  ShowPlace(place);
}

void Workspace::ShowPlace(const EditPlace& place) {
  // A step that belongs to another shown sheet opens that sheet. Otherwise the open sheet is
  // reopened so that it shows the restored bytes.
  if (!place.sheet.empty() && place.sheet != CurrentSheetKey() && ShowsSheet(place.sheet)) {
    OpenTreeSheet(place.sheet);
  } else if (CurrentSheet() != nullptr) {
    ReopenCurrentSheet(std::nullopt);
  }
  Sheet* sheet = CurrentSheet();
  // Nothing is selected when the sheet did not build or the place belongs to a sheet other than
  // the one now open.
  if (sheet == nullptr || !sheet->Built() || place.sheet != CurrentSheetKey()) return;
  // The first selectable cell, in row-major order, that matches the place's category, label and
  // index is selected.
  for (int row = 0; row < sheet->Rows(); ++row) {
    for (int col = 0; col < sheet->Columns(); ++col) {
      const CellRecord& cell = sheet->Cell(col, row);
      if (cell.category == place.category && cell.label == place.label &&
          cell.index == place.index && sheet->IsSelectable(col, row)) {
        sheet->SelectCell(col, row);
        return;
      }
    }
  }
}

bool Workspace::Offers(WindowFeature feature) const {
  return form_ != nullptr && form_->Offers(feature);
}

int32_t Workspace::HelpContext(const CellRecord& cell) const {
  return controller_.LookupHelpContext(cell);
}

void Workspace::ShowHelpTopic(const std::string& help_file, int32_t context) {
  if (view_ != nullptr) view_->ShowHelpTopic(help_file, context);
}

void Workspace::ShowHelpContents(const std::string& help_file) {
  if (view_ != nullptr) view_->ShowHelpContents(help_file);
}

void Workspace::PaintRect(CellCapsule& capsule, const CanvasRect& rect, uint32_t colour) {
  // A capsule without a canvas, such as one evaluated for the warning check, draws nothing.
  if (capsule.canvas != nullptr) {
    capsule.canvas->FillRect(rect, colour);
  }
}

void Workspace::PaintLine(CellCapsule& capsule, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          uint32_t colour) {
  if (capsule.canvas != nullptr) capsule.canvas->Line({x1, y1}, {x2, y2}, colour, 1);
}

// ---------------------------------------------------------------------------------------
// The sheet area

void Workspace::CreateSheet(const std::string& reference,
                            const std::optional<SheetPosition>& position, bool font_size_changed) {
  // The open sheet is retired, not freed, because CreateSheet may run inside a call of one of that
  // sheet's cells.
  sheets_.Retire();
  // Whatever opens first after a document was replaced settles what is shown.
  end_on_overview_ = false;
  const std::string key = SheetArea::KeyOf(reference);
  // The user's font size may have changed since the last sheet was built.
  sheet_settings_.font_size_percentage = settings_.font_size_percentage;
  sheet_settings_.printer_font_size = settings_.printer_font_size;
  sheets_.Open(key, MakeSheetKind(key), position, font_size_changed);
}

bool Workspace::FocusSheet() {
  Sheet* sheet = sheets_.Current();
  // A missing or disabled sheet cannot take focus. OpenSheet then moves focus to the tree.
  if (sheet == nullptr || !sheet->Enabled()) return false;
  tree_focused_ = false;
  sheet->FocusChanged(true);
  if (view_ != nullptr) view_->FocusSheet();
  return true;
}

void Workspace::FocusTree() {
  tree_focused_ = true;
  if (Sheet* sheet = sheets_.Current()) sheet->FocusChanged(false);
  if (view_ != nullptr) view_->FocusTree();
}

// ---------------------------------------------------------------------------------------
// The tree

std::vector<std::string> Workspace::SheetNames() const {
  return tree_.SheetNames();
}

int Workspace::RootChildShowing(const std::string& sheet_name) const {
  return tree_.RootChildShowing(sheet_name);
}

bool Workspace::ShowsSheet(const std::string& sheet_name) const {
  return tree_.ShowsSheet(sheet_name);
}

void Workspace::InsertRootChild(const std::string& body_line, int position) {
  tree_.InsertRootChild(body_line, position);
}

bool Workspace::RemoveFirstNodeWithUserFlag(int flag) {
  return tree_.RemoveFirstNodeWithUserFlag(flag);
}

void Workspace::AppendRootText(const std::string& text) {
  tree_.AppendRootText(text);
}

std::optional<ChannelSheetHost::ChannelPlace> Workspace::CurrentChannel() const {
  const Sheet* sheet = sheets_.Current();
  if (sheet == nullptr || !sheet->Built()) return std::nullopt;
  // Only the three channel sheets report a place, and it is the index of the current cell's
  // record.
  const PositionCategory category = CategoryOfSheet(sheets_.Key());
  if (category == kPosNone) return std::nullopt;
  const GridCell current = sheet->Current();
  return ChannelPlace{category, sheet->Cell(current.col, current.row).index};
}

void Workspace::ReopenCurrentSheet(std::optional<int> channel_position) {
  if (sheets_.Current() == nullptr) return;
  const std::string key = sheets_.Key();
  // OpenSheet closes the sheet first, which remembers its position, and then reopens it at that
  // position.
  OpenSheet(key);
  Sheet* sheet = sheets_.Current();
  // With a channel position given, the first selectable row in the current column whose cell has
  // that index is selected, and the column is kept.
  if (!channel_position || sheet == nullptr || !sheet->Built()) return;
  const GridCell current = sheet->Current();
  for (int row = 0; row < sheet->Rows(); ++row) {
    if (sheet->IsSelectable(current.col, row) &&
        sheet->Cell(current.col, row).index == *channel_position) {
      sheet->SelectCell(current.col, row);
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Sheets for printing

PrintableSheet Workspace::MakeSheet(const std::string& name) {
  const std::string key = SheetArea::KeyOf(name);
  PrintableSheet made;
  // PrintableSheet holds the kind as well as the sheet, because the sheet is made from a pointer
  // to the kind.
  made.kind = MakeSheetKind(key);
  made.sheet = sheets_.Make(key, made.kind.get());
  return made;
}

std::unique_ptr<CellsControlHook> Workspace::MakeSheetKind(const std::string& key) {
  if (key == kOverviewSheet) {
    // The overview's row count comes from the findings just gathered, so GatherOverview runs
    // before the kind is made.
    GatherOverview();
    return std::make_unique<OverviewSheetControls>(overview_.findings().size());
  }
  // Any other key gets a channel-sheet kind built on the working image, the clone information and
  // the list type setting.
  return std::make_unique<ChannelSheetControls>(controller_.working_image(), clone_->info(),
                                                controller_.ModelType(), CategoryOfSheet(key),
                                                settings_.ch_list_type);
}

// ---------------------------------------------------------------------------------------
// The overview

void Workspace::GatherOverview() {
  // Gathering makes the overview current, so any staleness noted before is settled here.
  overview_stale_ = false;
  OverviewFacts facts;
  facts.origin = document_.origin();
  facts.modified = document_.IsModified();
  facts.has_radio_info = clone_->HasInfo();
  facts.radio_info = clone_->info();
  const std::vector<std::string> backups =
      BackupFolder(BackupFolderPath(), settings_.backups_kept).List();
  if (!backups.empty()) {
    const std::string& newest = backups.back();
    // The last listed backup is reported by its name after the last '/'. With no slash, npos + 1
    // wraps to 0 and the whole name is kept.
    facts.newest_backup = newest.substr(newest.find_last_of('/') + 1);
  }
  // The cells behind each sheet the warning check flags, of the severity it flagged.
  std::vector<OverviewFinding> findings;
  if (HasTree()) {
    for (const WarningCheck::Finding& line : warning_check_.Run()) {
      // Plain lines, and sheets the tree does not show, add no findings.
      if (!line.sheet || !ShowsSheet(*line.sheet)) continue;
      // An error hides the warnings of its sheet, as in the tree's mark.
      const uint8_t severity = (line.bits & WarningCheck::kError) != 0     ? kCapsuleError
                               : (line.bits & WarningCheck::kWarning) != 0 ? kCapsuleWarning
                                                                           : 0;
      // A line with neither bit set adds nothing.
      if (severity == 0) continue;
      std::vector<OverviewFinding> found = FindMarkedCells(*this, *this, *line.sheet, severity);
      findings.insert(findings.end(), std::make_move_iterator(found.begin()),
                      std::make_move_iterator(found.end()));
    }
  }
  overview_ = RadioOverview(services_.texts, controller_.working_image(), controller_.ModelType(),
                            facts, std::move(findings));
}

OverviewCell Workspace::OverviewCellAt(int32_t label, int32_t index) const {
  return overview_.Cell(label, index);
}

void Workspace::FollowOverviewLink(int32_t index) {
  // A negative or out-of-range index is ignored.
  if (index < 0 || static_cast<size_t>(index) >= overview_.findings().size()) return;
  const EditPlace place = overview_.findings()[static_cast<size_t>(index)].place;
  ShowPlace(place);
  // After the place is shown, focus moves to the sheet when it can take it.
  FocusSheet();
}

// ---------------------------------------------------------------------------------------
// The warning check

int Workspace::Evaluate(CellRecord& cell) {
  // When the options carry check_line, it answers every line in place of the handler.
  if (options_.check_line) return options_.check_line(cell);
  CellCapsule capsule;
  capsule.cell = &cell;
  HandleCell(*this, capsule, HandlerMode::kQuiet);
  // Only the warning and error flags that the quiet handler call leaves in the capsule count.
  return capsule.flags & (kCapsuleWarning | kCapsuleError);
}

// ---------------------------------------------------------------------------------------
// The start and the end of the window

void Workspace::Attach() {
  controller_.StartDocument();
  // The started document is marked unmodified and gets a fresh history, before any sheet opens.
  document_.SetModified(false);
  document_.StartHistory();
  CloseSheet();
  if (form_ != nullptr) form_->SetToolbarVisible(settings_.toolbar_visible);
  events_.Send(kEvPortChanged);
  controller_.BuildTree();
  // The program stops with a fatal error when the working image is smaller than kImageSize.
  if (controller_.working_image().GetSize() < kImageSize)
    FatalError("Self Check Error.\nEEPROM Map is too large.");
  // The periodic task starts only once the tree is built, and from then on it opens the first
  // sheet.
  periodic_->SetInterval(kPeriodicIntervalMs);
}

bool Workspace::QueryClose() {
  // Cancel in the save question keeps the window open. The placement is stored only when the form
  // reports one.
  if (document_.AskSaveChanges(false) == MsgAnswer::Cancel) return false;
  if (form_ != nullptr) {
    if (std::optional<WindowPlacement> placement = form_->NormalPlacement()) {
      settings_.left = placement->bounds.left;
      settings_.top = placement->bounds.top;
      settings_.width = placement->bounds.width;
      settings_.height = placement->bounds.height;
      settings_.splitter_v = placement->left_panel_width;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Sheets with their remembered positions

void Workspace::CloseSheet() {
  // focus_on_sheet_ changes only when a position was remembered, and it records whether the sheet
  // rather than the tree had focus.
  if (sheets_.Close()) focus_on_sheet_ = !(HasTree() && tree_focused_);
}

void Workspace::OpenSheet(const std::string& reference) {
  CloseSheet();
  // The sheet reopens at the position saved for its key, if any, and with the pending font-size
  // flag.
  CreateSheet(reference, sheets_.SavedPositionOf(SheetArea::KeyOf(reference)), font_size_changed_);
  font_size_changed_ = false;
  // Focus returns to the sheet when it had focus and can take it. Otherwise it goes to the tree.
  if (!(focus_on_sheet_ && FocusSheet())) FocusTree();
}

// ---------------------------------------------------------------------------------------
// The controller's window

void Workspace::BuildTree() {
  // The marks are set on the new tree before the sheet closes. The periodic tick then opens the
  // sheet of the selected node.
  tree_.Rebuild();
  CheckWarnings();
  CloseSheet();
  events_.Send(kEvRebuildChannelSheets);
  tree_.Show();
}

void Workspace::DocumentReset() {
  document_.Reset();
}

bool Workspace::SaveChangesBeforeReset() {
  return document_.AskSaveChanges(false) != MsgAnswer::Cancel;
}

void Workspace::ShowMakerPanel(const std::string& text) {
  if (form_ != nullptr) form_->AddMakerPanel(text);
}

void Workspace::TitleChanged(const std::string& title) {
  if (form_ != nullptr) form_->SetTitle(title);
  // A save or an edit changes what the overview says about unsaved changes; it is gathered
  // again on the next tick, once the document has settled.
  overview_stale_ = true;
}

void Workspace::DocumentReplacing() {
  CloseSheet();
  // What arrived is shown first: the sheet reopened next is the overview of the tree's root.
  end_on_overview_ = true;
}

std::string Workspace::DescribeWrite() {
  return PreviewWrite(*this).Summary();
}

int Workspace::CountSheetsWithErrors() {
  // The count of sheets marked with an error. It is 0 without a tree, or when the list marks
  // nothing.
  return CheckWarnings().errors;
}

void Workspace::ShowCloneInformation() {
  if (form_ != nullptr)
    form_->ShowCloneInformation(AppTitle(services_.texts), "GI_Sheet_CloneInfo");
}

// ---------------------------------------------------------------------------------------
// Notices on the status line

void Workspace::PostNotice(const std::string& text, bool warning) {
  status_line_.PostNotice(text, warning);
}

void Workspace::ExplainUnusedRowKey(bool paste) {
  MenuModel* popup = sheets_.Current() != nullptr ? sheets_.Current()->PopupMenu() : nullptr;
  // The sheet has row commands exactly when its pop-up menu holds a Copy item.
  const bool has_copy = popup != nullptr && popup->FindByLabel(CL_PMenu_Copy) != nullptr;
  // Lines: 0 the sheet has no row commands, 1 nothing to paste, 2 not on this cell.
  const int line = !has_copy ? 0 : paste ? 1 : 2;
  ShowNotice(services_.texts.GetLine("GI_AppMess_NoRowCommand", line));
}

void Workspace::ShowNotice(const std::string& text) {
  PostNotice(text, false);
}

void Workspace::ShowWarning(const std::string& text) {
  PostNotice(text, true);
}

std::string Workspace::BackupFolderPath() const {
  // An empty option falls back to BackupFolder::DefaultPath.
  return options_.backup_folder.empty() ? BackupFolder::DefaultPath() : options_.backup_folder;
}

// ---------------------------------------------------------------------------------------
// The warning check and the periodic task

Workspace::WarningCheckCounts Workspace::CheckWarnings() {
  WarningCheckCounts counts;
  if (!HasTree()) return counts;
  // The marks are cleared and set again only when the list marks the tree at all. Otherwise the
  // old marks stay and both counts are 0.
  const WarningCheck::Marks marks = WarningCheck::MarksOf(warning_check_.Run());
  if (marks.any) {
    tree_.ClearMarks();
    counts.warnings = tree_.Mark(marks.warnings, kOverlayMarkWarning);
    counts.errors = tree_.Mark(marks.errors, kOverlayMarkError);
  }
  return counts;
}

void Workspace::OnPeriodicTick(void* self) {
  static_cast<Workspace*>(self)->PeriodicTick();
}

void Workspace::PeriodicTick() {
  // A sheet opens again only while none is open and the form is visible. After a document
  // replacement the root is selected. Otherwise the selected node is activated, and with no tree
  // the most recently closed sheet reopens.
  if (sheets_.Current() == nullptr && form_ != nullptr && form_->IsFormVisible()) {
    if (end_on_overview_ && tree_.Root() != nullptr) {
      end_on_overview_ = false;
      SelectNode(tree_.Root());
    } else if (HasTree()) {
      ActivateTreeNode(tree_.Selected());
    } else if (!sheets_.saved_positions().empty()) {
      OpenSheet(sheets_.saved_positions().front().sheet);
    }
  }
  // An open overview that is stale is reopened, which gathers it anew. The flag is cleared either
  // way, because opening the overview later gathers it then.
  if (overview_stale_ && sheets_.Key() == kOverviewSheet) ReopenCurrentSheet(std::nullopt);
  overview_stale_ = false;
  // The notice is reposted after any reopen above, so the status line cleared by that reopen shows
  // it again.
  status_line_.RepostPending();
  // When the countdown reaches zero it is dropped, so each burst of edits runs the check and posts
  // kEvWarningCheckDone once.
  if (warning_countdown_ && warning_countdown_->Remaining() == 0) {
    warning_countdown_.reset();
    CheckWarnings();
    events_.Post(kEvWarningCheckDone);
  }
}

// ---------------------------------------------------------------------------------------
// Events

void Workspace::OnEvent(void* self, const Event& event) {
  auto* workspace = static_cast<Workspace*>(self);
  MainFormHost* form = workspace->form_;
  switch (event.type) {
    // A port change refreshes the command and toolbar states.
    case kEvPortChanged:
      workspace->events_.Send(kEvCommandStates);
      workspace->events_.Send(kEvToolbarStates);
      break;
    case kEvAbout:
      if (form != nullptr) form->ShowAbout();
      break;
    case kEvStatusText:
      // Take stores the text and its colours, and the form repaints its status bar to show them.
      workspace->status_line_.Take(event);
      if (form != nullptr) form->RepaintStatusBar();
      break;
    case kEvFreeDebugWindow:
    case kEvEeDebugWindow:
      if (form != nullptr) form->OpenDebugWindow(event.type);
      break;
    case kEvDebugCompare: {
      // Each compare shows the changes since the previous one: the reference moves on before
      // the window shows them, and the memory window's red bytes follow.
      EepromImage& reference = workspace->controller_.compare_image();
      std::vector<std::string> lines =
          DebugCompareLines(reference, workspace->controller_.working_image());
      reference.CopyFrom(workspace->controller_.working_image());
      workspace->events_.Post(kEvWarningCheckDone);
      if (form != nullptr) form->ShowDebugCompare(lines);
      break;
    }
    case kEvSetCompareReference:
      // The compare reference is set to the current working image without any lines being shown,
      // and a notice confirms it.
      workspace->controller_.compare_image().CopyFrom(workspace->controller_.working_image());
      workspace->events_.Post(kEvWarningCheckDone);
      workspace->PostNotice(kCompareReferenceSetNotice, false);
      break;
    default:
      break;
  }
}
