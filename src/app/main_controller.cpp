/*
 * Runs the document side of the program: it keeps the model type in the settings, loads that
 * model's default image from its initial file, and makes the working and baseline images from it.
 * Images that come from outside pass through AdoptImage, which refuses foreign ones, makes the
 * model follow the image and merges the factory values of that model's default image. The same
 * controller switches maker mode on and keeps the sheet tree in step with the image: it shows or
 * hides the optional channel-plan sheets and reopens the channel sheet on a usable channel. Those
 * two tree tasks run from events sent or posted to the controller. The working and baseline images
 * are used through pointers, so they must point at images before StartDocument or AdoptImage runs.
 */
#include "app/main_controller.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/program_settings.h"
#include "base/help_store.h"
#include "base/overlays.h"
#include "base/placeholders.h"
#include "file/icf_file.h"
#include "platform/fatal.h"
#include "platform/program_path.h"
#include "platform/ui_service.h"
#include "radio/memory_map.h"
#include "radio/model_types.h"
#include "radio/position_record.h"
#include "sheet/cell_record.h"

namespace {

// The optional channel plans in the order their sheets follow the INT sheet.
struct OptionalPlan {
  ImageBit on;  // the plan's switch in the image
  const char* sheet;
  int user_flag;  // of its tree node
};
// The order matters: each shown plan is inserted right after the previous one, so the sheets
// follow INT as USA, CAN, WX.
constexpr OptionalPlan kOptionalPlans[] = {
    {memory_map::kUsaPlanOn, "GI_Sheet_UsaCh", 1},
    {memory_map::kCanPlanOn, "GI_Sheet_CanCh", 2},
    {memory_map::kWxPlanOn, "GI_Sheet_WxCh", 3},
};

// The last position of a channel table.
constexpr int kLastChannelPosition = memory_map::kChannelPositions - 1;

// Tree user flags besides the plans'.
constexpr int kFlagMakerOnly = 0;
constexpr int kFlagExtraSheet = 4;
constexpr int kFlagHandheldOnly = 5;

// The message panel keeps at least this width even when the other panels fill the bar.
constexpr int kMinMessagePanelWidth = 100;

}  // namespace

MainController::MainController(ProgramSettings& settings, std::string program_dir,
                               const Services& services)
    : settings_(settings),
      program_dir_(std::move(program_dir)),
      services_(services),
      events_(services.events) {
  // The trailing slash lets LoadDefaultImage append the file name directly; an empty directory
  // stays empty, so the name stays relative.
  if (!program_dir_.empty() && program_dir_.back() != '/') program_dir_ += '/';
  // Both images are sized to kImageSize so that MergeDefaults' size check passes when default_ is
  // the source.
  default_.SetSize(kImageSize);
  compare_.SetSize(kImageSize);
  // The controller subscribes with itself as the event's self; the destructor unsubscribes, so no
  // event reaches a destroyed controller.
  events_.Subscribe(&MainController::OnEvent, this);
}

MainController::~MainController() {
  events_.Unsubscribe(&MainController::OnEvent, this);
}

void MainController::StartDocument() {
  // An unknown stored model type falls back to the default one before its initial file is looked
  // up.
  if (!IsModelType(settings_.model_type)) settings_.model_type = kDefaultModelType;
  LoadDefaultImage(settings_.model_type);
  working_->CopyFrom(default_);
  // The baseline equals the working image, so the new document starts unchanged.
  baseline_->CopyFrom(*working_);
  compare_.CopyFrom(default_);
}

void MainController::ScanCommandLine(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    // A switch given twice asks only once, since EnterMakerMode returns at once when maker mode is
    // already on.
    if (IsMakerSwitch(argument, settings_.maker_key)) EnterMakerMode();
  }
}

int MainController::ModelType() const {
  return settings_.model_type;
}

bool MainController::IsImageRefused(const EepromImage& image) const {
  using namespace memory_map;
  // An image too short to hold the accept byte is refused before any byte is read.
  if (!image.IsValidAddress(kAcceptByte)) return true;
  // A model byte that is no model type would send the program looking for an initial file
  // that does not exist, which is fatal: refuse the image instead.
  return image.GetByte(kAcceptByte) != kImageAccepted || !IsModelType(image.GetByte(kModelByte));
}

bool MainController::AdoptImage(EepromImage& image) {
  if (IsImageRefused(image)) return false;
  // The model follows the image first, so that the factory values come from the default
  // image of the image's own model.
  if (ChangeModel(image.GetByte(memory_map::kModelByte), false) && window_ != nullptr) {
    window_->ShowNotice(
        FillPlaceholders(services_.texts.GetLine("GI_AppMess_ModelFollows", 0),
                         {services_.texts.GetLine("GI_AppInd_Model", settings_.model_type)}));
  }
  // The merge runs after the model change, so default_ is already the image's own model's default
  // image.
  MergeDefaults(image, MergeMode::kAfterLoad);
  // The plan switches in the image may differ, so the optional sheets are rebuilt.
  events_.Send(kEvRebuildChannelSheets);
  return true;
}

void MainController::MergeDefaults(EepromImage& image, MergeMode mode) {
  ::MergeDefaults(image, default_, mode, settings_.model_type);
}

bool MainController::ChangeModel(int m, bool ask) {
  // The same model returns false, so AdoptImage shows no notice.
  if (!IsModelType(m) || m == settings_.model_type) return false;
  if (ask) {
    MsgAnswer answer = services_.ui.ShowMessage(
        AppTitle(services_.texts), services_.texts.GetMultiLine("GI_AppMess_ChangeModel"),
        MsgIcon::Warning, MsgButtons::OkCancel);
    if (answer != MsgAnswer::Ok) return false;
    // The new document replaces the old one's data: unsaved changes may be saved first.
    if (window_ != nullptr && !window_->SaveChangesBeforeReset()) return false;
  }
  settings_.model_type = m;
  LoadDefaultImage(m);
  // Only an asked change replaces the document with the new default; from AdoptImage the caller's
  // image becomes the document.
  if (ask) {
    working_->CopyFrom(default_);
    baseline_->CopyFrom(*working_);
    if (window_ != nullptr) window_->DocumentReset();
  }
  BuildTree();
  return true;
}

void MainController::LoadDefaultImage(int m) {
  std::string path = program_dir_ + services_.texts.GetLine("GI_App_InitialFile", m);
  IcfFile file;
  file.Attach(&default_);
  file.SetModelCodeHigh(kRadioModelCodeHigh);
  file.SetModelCodeLow(kRadioModelCodeLow);
  file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  // A file that cannot be read and a refused default image are both fatal.
  if (file.Read(path, kIcfFileRanges) != IcfResult::kOk || IsImageRefused(default_))
    FatalError("Cannot open '" + path + "'.");
  ::MergeDefaults(default_, default_, MergeMode::kAfterLoad, m);
}

void MainController::BuildTree() {
  // Without a window nothing rebuilds the tree, and the caption must not grow by a second
  // model name.
  if (window_ == nullptr) return;
  window_->BuildTree();
  // The model name is appended to the tree root right after each rebuild.
  if (sheets_ != nullptr && sheets_->HasTree())
    sheets_->AppendRootText(services_.texts.GetLine("GI_AppInd_Model", settings_.model_type));
}

int32_t MainController::LookupHelpContext(const CellRecord& cell) const {
  return services_.help.TopicContext(cell.label);
}

bool MainController::AskMakerCaution() {
  return services_.ui.ShowMessage(AppTitle(services_.texts),
                                  services_.texts.GetMultiLine("GI_Mess_Maker_Caution"),
                                  MsgIcon::Warning, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

void MainController::EnterMakerMode() {
  // If maker mode is already on, or the user declines the caution, nothing changes.
  if (maker_mode_ || !AskMakerCaution()) return;
  maker_mode_ = true;
  BuildTree();
  maker_status_text_ = services_.texts.GetText("GI_StatusPanel_Maker");
  if (window_ != nullptr) window_->ShowMakerPanel(maker_status_text_);
}

bool MainController::ConfirmMakerAction() {
  // Outside maker mode an action goes ahead without a question.
  return !maker_mode_ || AskMakerCaution();
}

void MainController::OnAboutKey(char32_t key) {
  switch (about_keys_.OnKey(key, settings_.maker_key)) {
    case AboutKeyWatcher::Heard::kAccessWord:
      EnterMakerMode();
      break;
    case AboutKeyWatcher::Heard::kGreeting:
      services_.ui.ShowMessage(ProgramFileName(), AboutKeyWatcher::GreetingText(),
                               MsgIcon::Information, MsgButtons::Ok);
      break;
    case AboutKeyWatcher::Heard::kNothing:
      break;
  }
}

int MainController::MessagePanelWidth(int bar_width, std::span<const int> other_panel_widths) {
  int others = 0;
  for (int w : other_panel_widths) others += w;
  // For example, a 500-wide bar with other panels of 150 and 300 leaves 50, which is raised to
  // 100.
  return std::max(bar_width - others, kMinMessagePanelWidth);
}

void MainController::RebuildChannelSheets() {
  if (sheets_ == nullptr || !sheets_->HasTree()) return;
  int p = sheets_->RootChildShowing("GI_Sheet_IntCh") + 1;  // 0 without an INT sheet
  for (const OptionalPlan& plan : kOptionalPlans) {
    // A plan that is switched on is inserted at p, and p moves on so the next plan follows it; a
    // plan that is off has its nodes removed.
    if ((working_->GetByte(plan.on.address) & plan.on.mask()) != 0) {
      InsertSheetNode(plan.sheet, p);
      ++p;
    } else {
      RemoveNodesWithFlag(plan.user_flag);
    }
  }
  int m = settings_.model_type;
  if (HasNoExtraSheets(m)) RemoveNodesWithFlag(kFlagExtraSheet);
  if (IsLowFamily(m)) RemoveNodesWithFlag(kFlagHandheldOnly);
  if (!maker_mode_) RemoveNodesWithFlag(kFlagMakerOnly);
}

void MainController::InsertSheetNode(const std::string& sheet_name, int position) {
  // A sheet already shown is not inserted twice, yet the caller still advances the position past
  // it.
  if (sheets_->ShowsSheet(sheet_name)) return;
  std::string line;
  // The tree body lines are scanned until a line starting with "#" ends the search or a line
  // naming the sheet is found; when neither happens, nothing is inserted.
  for (int n = 0; services_.texts.TryGetLine("GI_Tree_Main_Body", n, &line); ++n) {
    if (line.starts_with("#")) return;
    if (line.find(sheet_name) != std::string::npos) {
      sheets_->InsertRootChild(line, position);
      return;
    }
  }
}

void MainController::RemoveNodesWithFlag(int flag) {
  // Nodes are removed one at a time until none with the flag remains.
  while (sheets_->RemoveFirstNodeWithUserFlag(flag)) {
  }
}

void MainController::ReopenChannelSheet(bool toggle_usable_view) {
  if (toggle_usable_view) {
    settings_.ch_list_type = !settings_.ch_list_type;
    // The View menu item and its toolbar button show the view as pressed or not.
    events_.Send(kEvToolbarStates);
  }
  if (sheets_ == nullptr) return;
  const std::optional<ChannelSheetHost::ChannelPlace> channel = sheets_->CurrentChannel();
  const int table = channel ? channel_map::TableIndex(channel->category) : -1;
  // A sheet that is not a channel table, or an unknown category, reopens without a position.
  if (table < 0) {
    sheets_->ReopenCurrentSheet(std::nullopt);
    return;
  }
  const int n = std::clamp(channel->position, 0, kLastChannelPosition);
  std::optional<int> found;
  // The search runs forward from the clamped position, then backward from the last position down
  // to 1. For example, position 10 with positions 10 to the last unusable gives the highest usable
  // position below 10; with no usable position at all, the result is 0.
  for (int p = n; p <= kLastChannelPosition && !found; ++p) {
    if (channel_map::IsUsableChannel(*working_, table, p)) found = p;
  }
  for (int p = kLastChannelPosition; p >= 1 && !found; --p) {
    if (channel_map::IsUsableChannel(*working_, table, p)) found = p;
  }
  sheets_->ReopenCurrentSheet(found.value_or(0));
}

void MainController::PostReopenChannelSheet(bool toggle_usable_view, EventManager& events) {
  // The event's second value carries the toggle as 1 or 0, which OnEvent reads back.
  events.Post(kEvReopenChannelSheet, 0, toggle_usable_view ? 1 : 0);
}

void MainController::OnEvent(void* self, const Event& event) {
  // self is the controller registered in the constructor.
  auto* controller = static_cast<MainController*>(self);
  if (event.type == kEvRebuildChannelSheets) {
    controller->RebuildChannelSheets();
  } else if (event.type == kEvReopenChannelSheet) {
    controller->ReopenChannelSheet(event.second != 0);
  }
}
