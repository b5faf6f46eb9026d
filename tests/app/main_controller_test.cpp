/*
 * Exercises MainController through a fixture that builds program settings in a temporary directory
 * and attaches two doubles. FakeTree mirrors the tree built from the GI_Tree_Main definition.
 * FakeWindow rebuilds that tree and then sends kEvRebuildChannelSheets. Start() creates the
 * controller, then a Document over it, attaches the doubles if asked, starts the document and
 * builds the tree. Every test therefore begins with a controller whose working, baseline and
 * compare images all equal the model's default image. Tests then change bytes of the working image
 * and check how the controller refuses or adopts images, rebuilds and reopens channel sheets,
 * finds help contexts and enters maker mode, with ScriptedUi's queued answers deciding each
 * message box.
 */
#include "app/main_controller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/program_settings.h"
#include "base/cell_tables.h"
#include "base/help_store.h"
#include "base/overlays.h"
#include "base/services.h"
#include "file/icf_file.h"
#include "platform/fatal.h"
#include "platform/json_settings_file.h"
#include "platform/settings_store.h"
#include "sheet/body_definition.h"
#include "sheet/cell_record.h"
#include "support/fake_port_scanner.h"
#include "support/manual_clock.h"
#include "support/result_printers.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kDataDir = PST_SOURCE_DATA_DIR;

// A tree built from the program's own tree definition, as the tree model will build it: the
// root item and its children, each with the cell record of its body line.
class FakeTree : public ChannelSheetHost {
 public:
  // One tree item: the cell record parsed from its body line, the caption shown for it, and its
  // children in display order.
  struct Node {
    CellRecord cell;
    std::string caption;
    std::vector<Node> children;
  };

  // Keeps only a reference to the text store, so the store must outlive the tree.
  explicit FakeTree(TextStore& texts) : texts_(texts) {}

  // Replaces root_ wholesale, so any child inserted by an earlier InsertRootChild is dropped and
  // the controller must add it again; items.at(0) throws if the definition has no items.
  void Build() {
    body_ = ReadBody(texts_, "GI_Tree_Main");
    const BodyItem& root = body_.items.at(0);
    root_ = MakeNode(root);
    built_ = true;
  }

  bool HasTree() const override { return built_; }

  // Looks only at the root's direct children and gives the index of the first whose event text
  // matches; -1 when none does.
  int RootChildShowing(const std::string& sheet_name) const override {
    for (size_t i = 0; i < root_.children.size(); ++i)
      if (Shows(root_.children[i], sheet_name)) return static_cast<int>(i);
    return -1;
  }

  // Depth-first search of the whole tree, the root included.
  bool ShowsSheet(const std::string& sheet_name) const override {
    return FindIn(root_, sheet_name);
  }

  // The single line is parsed against the definition's base cells and the overlay texts; if it
  // does not yield exactly one item, ASSERT_EQ returns before anything is inserted.
  void InsertRootChild(const std::string& body_line, int position) override {
    std::vector<BodyItem> items = ParseBodyLines({body_line}, body_.base.get(), &texts_);
    ASSERT_EQ(items.size(), 1u);
    // A position past the end is clamped and appends; a negative one becomes a huge size_t in the
    // cast and appends as well.
    auto at =
        root_.children.begin() + std::min(static_cast<size_t>(position), root_.children.size());
    root_.children.insert(at, MakeNode(items[0]));
  }

  // Removes only the first flagged node in pre-order: each child is checked, then its subtree,
  // before the next sibling.
  bool RemoveFirstNodeWithUserFlag(int flag) override { return RemoveIn(&root_, flag); }

  // Appends rather than sets, so the caption a test sees is the root's display text followed by
  // every appended text.
  void AppendRootText(const std::string& text) override { root_.caption += text; }

  // Tests set current_channel to the channel table and position the controller should believe is
  // open; an empty value means no channel table is open.
  std::optional<ChannelPlace> CurrentChannel() const override { return current_channel; }

  // Records every request; an empty position means the sheet is reopened where it was.
  void ReopenCurrentSheet(std::optional<int> position) override { reopened.push_back(position); }

  // The sheet names of the root's children, in order.
  std::vector<std::string> RootSheets() const {
    std::vector<std::string> names;
    for (const Node& child : root_.children)
      names.push_back(child.cell.event_text.value_or(child.caption));
    return names;
  }
  const std::string& RootCaption() const { return root_.caption; }

  // Public so that tests can set them directly and inspect them.
  std::optional<ChannelPlace> current_channel;
  std::vector<std::optional<int>> reopened;

 private:
  // Copies a body item and its whole subtree; an item without display text gets an empty caption.
  static Node MakeNode(const BodyItem& item) {
    Node node{item.cell, item.cell.display_text.value_or(""), {}};
    for (const BodyItem& child : item.children) node.children.push_back(MakeNode(child));
    return node;
  }
  static bool Shows(const Node& node, const std::string& sheet) {
    // An optional compared with a string is false when empty, so items without an event text never
    // show a sheet.
    return node.cell.event_text == sheet;
  }
  static bool FindIn(const Node& node, const std::string& sheet) {
    if (Shows(node, sheet)) return true;
    for (const Node& child : node.children)
      if (FindIn(child, sheet)) return true;
    return false;
  }
  // Returns straight after erase because the iterator is invalid from then on; the return also
  // stops the search at the first match.
  static bool RemoveIn(Node* node, int flag) {
    for (auto it = node->children.begin(); it != node->children.end(); ++it) {
      if (it->cell.UserFlag(flag)) {
        node->children.erase(it);
        return true;
      }
      if (RemoveIn(&*it, flag)) return true;
    }
    return false;
  }

  TextStore& texts_;
  BodyDefinition body_;
  Node root_;
  bool built_ = false;
};

// The window's side: its tree build ends with kEvRebuildChannelSheets, as the main window's does.
class FakeWindow : public MainWindowHost {
 public:
  // The tree is not owned; the fixture owns both doubles.
  FakeWindow(FakeTree* tree, EventManager& events) : tree_(tree), events_(events) {}
  // Counts builds so tests can tell a full tree rebuild from a channel-sheet rebuild alone; the
  // event is sent after Build so the controller's handler finds a built tree.
  void BuildTree() override {
    ++tree_builds;
    tree_->Build();
    events_.Send(kEvRebuildChannelSheets);
  }
  void DocumentReset() override { ++document_resets; }
  // Always agrees, so a model change never stops at a save question.
  bool SaveChangesBeforeReset() override { return true; }
  void ShowMakerPanel(const std::string& text) override { maker_panel = text; }
  void ShowNotice(const std::string& text) override { notices.push_back(text); }

  int tree_builds = 0;
  std::vector<std::string> notices;
  int document_resets = 0;
  std::optional<std::string> maker_panel;

 private:
  FakeTree* tree_;
  EventManager& events_;
};

// The image is sized to kImageSize before the file is attached and read into it; a failed read is
// reported through EXPECT_EQ, but the image is still returned so the test goes on.
EepromImage ReadClone(const std::string& path) {
  EepromImage image;
  image.SetSize(kImageSize);
  IcfFile file;
  file.Attach(&image);
  file.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
  EXPECT_EQ(file.Read(path, kIcfFileRanges), IcfResult::kOk) << path;
  return image;
}

// For m = 3 the name is "/PST58A_T312_03.icf"; the 32-byte buffer holds the name with any
// two-digit model.
EepromImage DefaultOf(int m) {
  char name[32];
  std::snprintf(name, sizeof name, "/PST58A_T312_%02d.icf", m);
  return ReadClone(kDataDir + name);
}

class ControllerTest : public ::testing::Test {
 protected:
  // Members are initialized in declaration order, so dir_ exists before the two settings files
  // inside it are opened: the user file read-write, the machine file read-only.
  ControllerTest()
      : user_((dir_.path() / "settings.json").string(), JsonSettingsFile::Access::kReadWrite),
        machine_((dir_.path() / "machine.json").string(), JsonSettingsFile::Access::kReadOnly),
        events_(clock_),
        tree_(overlay_),
        window_(&tree_, events_) {
    // XDG_RUNTIME_DIR points at the temporary directory for the test's lifetime; its old value is
    // kept so the destructor can restore it, or unset it if there was none.
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_runtime_ = old;
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    // Created in the body because settings_context_ is declared after settings_ and has only been
    // initialized once all members are.
    settings_ = std::make_unique<ProgramSettings>("PST controller test", "Software\\Test",
                                                  "Software\\Test", settings_context_);
    overlay_.SetFile(kDataDir + "/PST58A_T312.OVL");
  }
  // The document was built from the controller, so it is released first, then the controller, then
  // the settings both were built on.
  ~ControllerTest() override {
    document_.reset();
    controller_.reset();
    settings_.reset();
    if (old_runtime_) {
      setenv("XDG_RUNTIME_DIR", old_runtime_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  // A controller of model type m with a document started and, unless told otherwise, the
  // tree and window doubles attached.
  MainController& Start(int m, bool with_hosts = true, const std::string& program_dir = kDataDir) {
    // The stored model is set before construction; an invalid value is replaced by the controller
    // (15 and -1 both become 7 in the first test).
    settings_->model_type = m;
    // The old document refers to the controller about to be replaced, so it goes first.
    document_.reset();
    controller_ = std::make_unique<MainController>(*settings_, program_dir, services_);
    // The document owns the images the controller works on.
    document_ = std::make_unique<Document>(*controller_, *settings_, services_);
    if (with_hosts) {
      controller_->SetSheetHost(&tree_);
      controller_->SetWindowHost(&window_);
    }
    // The document must be started before BuildTree; with hosts attached, building ends in
    // kEvRebuildChannelSheets through FakeWindow.
    controller_->StartDocument();
    controller_->BuildTree();
    return *controller_;
  }

  TempDir dir_;
  std::optional<std::string> old_runtime_;
  JsonSettingsFile user_;
  JsonSettingsFile machine_;
  std::unique_ptr<ProgramSettings> settings_;
  TextStore overlay_;
  ManualClock clock_;
  EventManager events_;
  ScriptedUi ui_;
  HelpStore help_;
  const FixedScreenQuery screen_{kFallbackScreenSize.width, kFallbackScreenSize.height};
  FakePortScanner ports_;
  const SettingsContext settings_context_{{user_, machine_}, ui_, screen_};
  // Bundles references to the members declared above it, so those members must be declared earlier
  // to be constructed in time.
  const Services services_{overlay_, events_, clock_, ui_, help_, screen_, ports_};
  FakeTree tree_;
  FakeWindow window_;
  std::unique_ptr<MainController> controller_;
  std::unique_ptr<Document> document_;
};

// Keeps the upper five bits of the plan byte and replaces the low three (bit 0 USA, bit 1 WX, bit
// 2 CAN); e.g. 0xF8 with 0x05 gives 0xFD.
void SetPlans(MainController& controller, uint8_t usa_wx_can_bits) {
  uint8_t b = controller.working_image().GetByte(0x09E8);
  controller.working_image().SetByte(0x09E8, static_cast<uint8_t>((b & ~0x07) | usa_wx_can_bits));
}

// ---------------------------------------------------------------------------------------
// Model type, default image and refused images.

TEST_F(ControllerTest, StartLoadsTheDefaultImageOfAValidModelType) {
  // Stored model paired with the model the controller ends up with: 3 and 14 stay, 15 and -1 fall
  // back to 7.
  struct Case {
    int stored, model;
  } cases[] = {{3, 3}, {15, 7}, {-1, 7}, {14, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    MainController& controller = Start(c.stored, false);
    EXPECT_EQ(controller.ModelType(), c.model);
    EXPECT_TRUE(controller.default_image().IsEqual(DefaultOf(c.model)));
    EXPECT_TRUE(controller.working_image().IsEqual(controller.default_image()));
    EXPECT_TRUE(controller.baseline_image().IsEqual(controller.default_image()));
    EXPECT_TRUE(controller.compare_image().IsEqual(controller.default_image()));
  }
  // Falling back from an invalid stored model shows no message.
  EXPECT_TRUE(ui_.shown().empty());
}

// Byte 0x0D3A is written as the acceptance mark and 0x0D39 as the model: only a mark of 1 with a
// model from 0 to 14 passes, and no case counts as newer.
TEST_F(ControllerTest, ImagesAreRefusedUnlessMarkedAcceptedAndOfAModelType) {
  struct Case {
    uint8_t accept, model;
    bool refused;
  } cases[] = {{1, 7, false}, {1, 0, false}, {1, 14, false}, {0, 7, true},
               {2, 7, true},  {1, 15, true}, {1, 0xFF, true}};
  MainController& controller = Start(7, false);
  for (const Case& c : cases) {
    EepromImage image;
    image.CopyFrom(controller.default_image());
    image.SetByte(0x0D3A, c.accept);
    image.SetByte(0x0D39, c.model);
    EXPECT_EQ(controller.IsImageRefused(image), c.refused) << int(c.accept) << " " << int(c.model);
    EXPECT_FALSE(controller.IsImageNewer(image));
  }
  // An image of 0x0D00 bytes ends before 0x0D39 and 0x0D3A, so it is refused.
  EepromImage small;
  small.SetSize(0x0D00);
  EXPECT_TRUE(controller.IsImageRefused(small));
}

// Adopting a model-3 image while model 7 is active switches the model, the stored setting and the
// default image without a question. It keeps the file's own bytes, rebuilds the tree once without
// a document reset, and reports the new model in one notice.
TEST_F(ControllerTest, AdoptedFileSwitchesTheModelWithoutAQuestionAndKeepsItsData) {
  MainController& controller = Start(7);
  // A file of model 3 whose user data differ from model 3's factory image.
  EepromImage& working = controller.working_image();
  working.CopyFrom(DefaultOf(3));
  const std::string comment = "MY BOAT   ";
  // Writes the ten characters at 0x0D60 + 200, that is 0x0E28 to 0x0E31.
  for (int i = 0; i < 10; ++i) working.SetByte(0x0D60 + 10 * 20 + i, uint8_t(comment[i]));
  working.SetByte(0x09E8, static_cast<uint8_t>(working.GetByte(0x09E8) | 0x01));  // USA plan
  // Cleared so the count below holds only the rebuild caused by AdoptImage.
  window_.tree_builds = 0;

  ASSERT_TRUE(controller.AdoptImage(working));

  EXPECT_TRUE(ui_.shown().empty());
  EXPECT_EQ(controller.ModelType(), 3);
  EXPECT_EQ(settings_->model_type, 3);
  EXPECT_TRUE(controller.default_image().IsEqual(DefaultOf(3)));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(working.GetByte(0x0D60 + 10 * 20 + i), comment[i]);
  EXPECT_EQ(window_.document_resets, 0);
  EXPECT_EQ(window_.tree_builds, 1);
  // Not silently: the status line says what the model became.
  ASSERT_EQ(window_.notices.size(), 1u);
  EXPECT_NE(window_.notices[0].find("Mobile, inland waterways"), std::string::npos)
      << window_.notices[0];
  EXPECT_EQ(tree_.RootCaption(), "Radio: Mobile, inland waterways");
  // Model 3 has ATIS and no waypoints; the file's USA plan shows.
  EXPECT_EQ(tree_.RootSheets(), (std::vector<std::string>{"GI_Sheet_IntCh", "GI_Sheet_UsaCh",
                                                          "GI_Sheet_FreeCh", "DSC", "Settings"}));
  EXPECT_TRUE(tree_.ShowsSheet("GI_Sheet_Atis"));
  EXPECT_FALSE(tree_.ShowsSheet("GI_Sheet_Waypt"));
}

// With the same model there is no tree build and no notice, yet the channel sheets still follow
// the file's plans: plan bits 0x05 lack WX, so the WX sheet disappears.
TEST_F(ControllerTest, AdoptingAnImageOfTheSameModelStillRebuildsTheChannelSheets) {
  MainController& controller = Start(7);
  ASSERT_TRUE(tree_.ShowsSheet("GI_Sheet_WxCh"));
  window_.tree_builds = 0;
  SetPlans(controller, 0x05);  // a file without the WX plan
  EXPECT_TRUE(controller.AdoptImage(controller.working_image()));
  EXPECT_EQ(window_.tree_builds, 0);
  EXPECT_TRUE(window_.notices.empty());
  EXPECT_FALSE(tree_.ShowsSheet("GI_Sheet_WxCh"));
}

// A model byte of 15 is outside 0..14: AdoptImage returns false and leaves the model, the image
// passed in and the default image unchanged.
TEST_F(ControllerTest, ImageWithAModelByteOutsideTheModelTypesIsNotAdopted) {
  MainController& controller = Start(7);
  EepromImage image;
  image.CopyFrom(controller.default_image());
  image.SetByte(0x0D39, 15);
  EepromImage before;
  before.CopyFrom(image);

  EXPECT_FALSE(controller.AdoptImage(image));
  EXPECT_EQ(controller.ModelType(), 7);
  EXPECT_TRUE(image.IsEqual(before));
  EXPECT_TRUE(controller.default_image().IsEqual(DefaultOf(7)));
}

TEST_F(ControllerTest, AdoptingMergesTheFactoryValuesOfTheImagesModel) {
  MainController& controller = Start(7);
  EepromImage& working = controller.working_image();
  working.CopyFrom(DefaultOf(10));
  // After adopting, this byte holds model 10's factory value again, whatever the file had.
  working.SetByte(0x0D4B, 0x5A);  // a factory byte the merge always carries
  controller.AdoptImage(working);
  EXPECT_EQ(working.GetByte(0x0D4B), DefaultOf(10).GetByte(0x0D4B));
}

TEST_F(ControllerTest, ChangeModelAsksOnlyForAnotherModelAndResetsTheDocumentOnOk) {
  MainController& controller = Start(7);
  controller.working_image().SetByte(0x0D60, 'X');  // an unsaved edit

  // Neither the current model nor one outside the range asks anything or returns true.
  EXPECT_FALSE(controller.ChangeModel(7, true));  // the current model: not even the question
  EXPECT_FALSE(controller.ChangeModel(15, true));
  EXPECT_TRUE(ui_.shown().empty());

  // Cancel keeps the model and the unsaved edit; Ok loads model 2's default into both working and
  // baseline images and resets the document once.
  ui_.QueueAnswer(MsgAnswer::Cancel);
  EXPECT_FALSE(controller.ChangeModel(2, true));
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].icon, MsgIcon::Warning);
  EXPECT_EQ(ui_.shown()[0].buttons, MsgButtons::OkCancel);
  EXPECT_EQ(ui_.shown()[0].text, overlay_.GetMultiLine("GI_AppMess_ChangeModel"));
  EXPECT_EQ(controller.ModelType(), 7);
  EXPECT_EQ(controller.working_image().GetByte(0x0D60), 'X');

  ui_.QueueAnswer(MsgAnswer::Ok);
  EXPECT_TRUE(controller.ChangeModel(2, true));
  EXPECT_EQ(controller.ModelType(), 2);
  EXPECT_TRUE(controller.working_image().IsEqual(DefaultOf(2)));
  EXPECT_TRUE(controller.baseline_image().IsEqual(DefaultOf(2)));
  EXPECT_EQ(window_.document_resets, 1);
  EXPECT_EQ(tree_.RootCaption(), "Radio: Mobile, United Kingdom");
}

using ControllerDeathTest = ControllerTest;

// The Document is built so that the second controller has images to load into, as in Start.
// EXPECT_EXIT runs the load in a child process and expects the fatal exit status with the quoted
// path in its output.
TEST_F(ControllerDeathTest, DefaultImageThatCannotBeOpenedEndsTheProgram) {
  MainController& controller = Start(7, false);
  std::string empty_dir = (dir_.path() / "empty").string();
  fs::create_directories(empty_dir);
  MainController elsewhere(*settings_, empty_dir, services_);
  const Document images_of_elsewhere(elsewhere, *settings_, services_);
  EXPECT_EXIT(elsewhere.LoadDefaultImage(3), ::testing::ExitedWithCode(kFatalExitStatus),
              "Cannot open '.*/empty/PST58A_T312_03.icf'\\.");

  // A readable file whose image is refused ends it the same way.
  EepromImage refused;
  // A copy of the default with a zero acceptance byte, written out as a readable file; loading it
  // ends the program with the same message.
  refused.CopyFrom(controller.default_image());
  refused.SetByte(0x0D3A, 0);
  IcfFile writer;
  writer.Attach(&refused);
  ASSERT_EQ(writer.Write(empty_dir + "/PST58A_T312_03.icf", kIcfFileRanges), IcfResult::kOk);
  EXPECT_EXIT(elsewhere.LoadDefaultImage(3), ::testing::ExitedWithCode(kFatalExitStatus),
              "Cannot open '.*PST58A_T312_03.icf'\\.");
}

// ---------------------------------------------------------------------------------------
// kEvRebuildChannelSheets: the channel sheets of the tree.

TEST_F(ControllerTest, PlanBitsDecideWhichChannelSheetsFollowTheIntSheet) {
  // The channel sheets expected first under the root for each set of plan bits, always in the
  // order Int, Usa, Can, Wx.
  struct Case {
    uint8_t bits;  // bit 0 USA, bit 1 WX, bit 2 CAN
    std::vector<std::string> channel_sheets;
  } cases[] = {
      {0x07, {"GI_Sheet_IntCh", "GI_Sheet_UsaCh", "GI_Sheet_CanCh", "GI_Sheet_WxCh"}},
      {0x05, {"GI_Sheet_IntCh", "GI_Sheet_UsaCh", "GI_Sheet_CanCh"}},
      {0x02, {"GI_Sheet_IntCh", "GI_Sheet_WxCh"}},
      {0x06, {"GI_Sheet_IntCh", "GI_Sheet_CanCh", "GI_Sheet_WxCh"}},
      {0x00, {"GI_Sheet_IntCh"}},
  };
  MainController& controller = Start(7);
  // Each case starts from the tree the case before left, as the events come in a real run.
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.bits));
    SetPlans(controller, c.bits);
    events_.Send(kEvRebuildChannelSheets);
    std::vector<std::string> sheets = tree_.RootSheets();
    // Takes as many leading names as the case expects; the next one must be the free-channel
    // sheet, so nothing is inserted between them.
    std::vector<std::string> front(sheets.begin(), sheets.begin() + c.channel_sheets.size());
    EXPECT_EQ(front, c.channel_sheets);
    EXPECT_EQ(sheets.at(c.channel_sheets.size()), "GI_Sheet_FreeCh");
  }
}

// WX is removed with 0x05, then restored by 0x07 at index 3, after Int at 0, Usa at 1 and Can at
// 2.
TEST_F(ControllerTest, WxSheetComesBackAfterThePresentUsaAndCanSheets) {
  MainController& controller = Start(7);
  SetPlans(controller, 0x05);
  controller.RebuildChannelSheets();
  EXPECT_FALSE(tree_.ShowsSheet("GI_Sheet_WxCh"));

  SetPlans(controller, 0x07);
  events_.Send(kEvRebuildChannelSheets);
  EXPECT_EQ(tree_.RootChildShowing("GI_Sheet_WxCh"), 3);
  EXPECT_EQ(tree_.RootChildShowing("GI_Sheet_CanCh"), 2);

  // A second event changes nothing: every sheet is there once.
  events_.Send(kEvRebuildChannelSheets);
  // The count staying at eight after a repeated event shows that no sheet was inserted twice.
  EXPECT_EQ(tree_.RootSheets().size(), 8u);
}

// ATIS shows only for models 3 and 10, waypoints for 7, 10, 12 and 13; the maker sheet appears
// only after maker mode is entered, here on the last started model, 13.
TEST_F(ControllerTest, ModelAndMakerModeDecideTheOtherOptionalSheets) {
  struct Case {
    int model;
    bool atis, waypoints;
  } cases[] = {{0, false, false}, {3, true, false},  {7, false, true},
               {10, true, true},  {12, false, true}, {13, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Start(c.model);
    EXPECT_EQ(tree_.ShowsSheet("GI_Sheet_Atis"), c.atis);
    EXPECT_EQ(tree_.ShowsSheet("GI_Sheet_Waypt"), c.waypoints);
    EXPECT_FALSE(tree_.ShowsSheet("GI_Sheet_Maker"));
  }
  ui_.QueueAnswer(MsgAnswer::Ok);
  controller_->EnterMakerMode();
  EXPECT_TRUE(tree_.ShowsSheet("GI_Sheet_Maker"));
}

// Without hosts the event reaches no tree and nothing is built.
TEST_F(ControllerTest, WithoutATreeRebuildingTheChannelSheetsDoesNothing) {
  Start(7, false);
  events_.Send(kEvRebuildChannelSheets);
  EXPECT_FALSE(tree_.HasTree());
}

// ---------------------------------------------------------------------------------------
// kEvReopenChannelSheet: re-opening the channel sheet.

TEST_F(ControllerTest, ReopeningMovesToTheNearestUsableChannel) {
  // One byte per channel position; the test writes 0x80 for an inhibited position and 0 for a
  // usable one.
  constexpr int32_t kIntBits = 0x0420;
  struct Case {
    const char* what;
    int from;
    std::vector<int> usable;  // positions not inhibited; all others are
    int16_t priority, call;
    int want;
  } cases[] = {
      {"forward to the next usable", 10, {5, 13, 20}, -1, -1, 13},
      {"the current one when usable", 13, {5, 13}, -1, -1, 13},
      {"backward from the end", 300, {5, 290}, -1, -1, 290},
      {"an inhibited priority channel counts", 60, {}, 50, -1, 50},
      {"an inhibited call channel counts", 60, {}, -1, 70, 70},
      {"nothing usable gives 0", 60, {}, -1, -1, 0},
      {"position 0 is found forward only", 0, {0}, -1, -1, 0},
  };
  MainController& controller = Start(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EepromImage& image = controller.working_image();
    for (int p = 0; p < 304; ++p) image.SetByte(kIntBits + p, 0x80);
    for (int p : c.usable) image.SetByte(kIntBits + p, 0x00);
    // Priority and call channels are written low byte first at offsets 2 and 3 of their records;
    // -1 writes 0xFFFF.
    image.SetByte(0x09E2 + 2, static_cast<uint8_t>(c.priority));
    image.SetByte(0x09E2 + 3, static_cast<uint8_t>(c.priority >> 8));
    image.SetByte(0x08E0 + 2, static_cast<uint8_t>(c.call));
    image.SetByte(0x08E0 + 3, static_cast<uint8_t>(c.call >> 8));
    tree_.current_channel = {{kPosInt, c.from}};
    tree_.reopened.clear();
    controller.ReopenChannelSheet(false);
    EXPECT_EQ(tree_.reopened, (std::vector<std::optional<int>>{c.want}));
  }
}

// A posted reopen does nothing until the clock passes kPostIntervalMs. Only a request with
// toggling on flips ch_list_type; each delivery reopens once.
TEST_F(ControllerTest, APostedReopenTogglesTheUsableViewOnlyWhenAsked) {
  Start(7);
  settings_->ch_list_type = false;
  tree_.current_channel = {{kPosUsa, 0}};

  MainController::PostReopenChannelSheet(true, events_);
  EXPECT_TRUE(tree_.reopened.empty());  // posted: nothing before the next tick
  clock_.Advance(EventManager::kPostIntervalMs);
  EXPECT_TRUE(settings_->ch_list_type);
  EXPECT_EQ(tree_.reopened.size(), 1u);

  MainController::PostReopenChannelSheet(false, events_);
  clock_.Advance(EventManager::kPostIntervalMs);
  EXPECT_TRUE(settings_->ch_list_type);
  EXPECT_EQ(tree_.reopened.size(), 2u);

  // Outside a channel table the sheet is re-opened where it was.
  tree_.current_channel.reset();
  // Sent directly with a last argument of 1, the event is delivered at once and toggles back; with
  // no channel table open, the position is empty.
  events_.Send(kEvReopenChannelSheet, 0, 1);
  EXPECT_FALSE(settings_->ch_list_type);
  EXPECT_EQ(tree_.reopened.back(), std::nullopt);
}

// ---------------------------------------------------------------------------------------
// Help contexts.

TEST_F(ControllerTest, HelpContextComesFromTheLabelsTopic) {
  // The topic section maps a label name to a topic, and the context section maps the topic to a
  // number; a label without a topic line gives 0.
  help_.SetLines({"#GI_AppItem_Topic_ID", "CL_ChList_Comment\tchannels", "#",
                  "#GI_AppItem_Context_ID", "channels\t1200", "#", "#End_Of_Ovl"});
  MainController& controller = Start(7, false);
  CellRecord cell;
  cell.label = CL_ChList_Comment;
  EXPECT_EQ(controller.LookupHelpContext(cell), 1200);
  cell.label = CL_ChList_Tag;  // no topic line
  EXPECT_EQ(controller.LookupHelpContext(cell), 0);
}

// ---------------------------------------------------------------------------------------
// Maker mode.

TEST_F(ControllerTest, MakerSwitchEntersMakerModeAfterTheCaution) {
  MainController& controller = Start(7);
  ui_.QueueAnswer(MsgAnswer::Ok);
  // The switch matches whatever its case (see the /tamwick and /TAMWICK pair below); the file
  // argument is not opened, so the working image stays the default.
  std::vector<std::string> args = {"/usr/bin/ps-t58a", "/home/u/boat.icf", "/TamWick"};
  controller.ScanCommandLine(args);

  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text, overlay_.GetMultiLine("GI_Mess_Maker_Caution"));
  EXPECT_EQ(ui_.shown()[0].caption, AppTitle(overlay_));
  EXPECT_EQ(ui_.shown()[0].buttons, MsgButtons::OkCancel);
  EXPECT_TRUE(controller.IsMakerMode());
  EXPECT_EQ(controller.maker_status_text(), "Maker mode");
  EXPECT_EQ(window_.maker_panel, "Maker mode");
  EXPECT_TRUE(tree_.ShowsSheet("GI_Sheet_Maker"));
  EXPECT_EQ(tree_.RootCaption(), "Radio: Handheld, USA");
  EXPECT_TRUE(controller.working_image().IsEqual(controller.default_image()));  // no file opened
}

// After an Ok the second switch asks nothing, so one question is shown; after a Cancel every
// switch asks again, giving two questions and no maker panel.
TEST_F(ControllerTest, MakerSwitchGivenTwiceAsksAgainOnlyAfterACancel) {
  std::vector<std::string> args = {"prog", "/tamwick", "/TAMWICK"};
  MainController& confirmed = Start(7);
  ui_.QueueAnswer(MsgAnswer::Ok);
  confirmed.ScanCommandLine(args);
  EXPECT_EQ(ui_.shown().size(), 1u);

  ui_.Clear();
  window_.maker_panel.reset();
  MainController& cancelled = Start(7);
  ui_.QueueAnswer(MsgAnswer::Cancel);
  ui_.QueueAnswer(MsgAnswer::Cancel);
  cancelled.ScanCommandLine(args);
  EXPECT_EQ(ui_.shown().size(), 2u);
  EXPECT_FALSE(cancelled.IsMakerMode());
  EXPECT_FALSE(window_.maker_panel.has_value());
}

// Once maker_key is set, the old word does nothing, and the new one matches regardless of case.
TEST_F(ControllerTest, MakerAccessWordComesFromTheSettings) {
  settings_->maker_key = "Sesame";
  MainController& controller = Start(7);
  std::vector<std::string> old_word = {"/tamwick"};
  controller.ScanCommandLine(old_word);
  EXPECT_TRUE(ui_.shown().empty());

  ui_.QueueAnswer(MsgAnswer::Ok);
  std::vector<std::string> new_word = {"/sESAME"};
  controller.ScanCommandLine(new_word);
  EXPECT_TRUE(controller.IsMakerMode());
}

// With an empty key neither a bare "/", an empty argument nor typing in the about box unlocks
// anything.
TEST_F(ControllerTest, EmptyAccessWordUnlocksNothing) {
  settings_->maker_key = "";
  MainController& controller = Start(7);
  std::vector<std::string> args = {"/", ""};
  controller.ScanCommandLine(args);
  for (char32_t key : std::u32string(U"tamwick/")) controller.OnAboutKey(key);
  EXPECT_TRUE(ui_.shown().empty());
  EXPECT_FALSE(controller.IsMakerMode());
}

// The leading "xx" does not stop the word from matching, and neither does its mixed case; typing
// "credits" afterwards shows the greeting with an Ok button only.
TEST_F(ControllerTest, AboutBoxKeysEnterMakerModeAndShowTheGreeting) {
  MainController& controller = Start(7);
  ui_.QueueAnswer(MsgAnswer::Ok);
  for (char32_t key : std::u32string(U"xxTamWicK")) controller.OnAboutKey(key);
  EXPECT_TRUE(controller.IsMakerMode());
  ASSERT_EQ(ui_.shown().size(), 1u);

  for (char32_t key : std::u32string(U"credits")) controller.OnAboutKey(key);
  ASSERT_EQ(ui_.shown().size(), 2u);
  EXPECT_EQ(ui_.shown()[1].text, AboutKeyWatcher::GreetingText());
  EXPECT_EQ(ui_.shown()[1].buttons, MsgButtons::Ok);
}

// Outside maker mode the action is confirmed without a question; inside it the caution is asked
// each time, giving three messages with the entry caution.
TEST_F(ControllerTest, CloneWriteAsksTheCautionAgainOnlyInMakerMode) {
  MainController& controller = Start(7);
  EXPECT_TRUE(controller.ConfirmMakerAction());
  EXPECT_TRUE(ui_.shown().empty());

  ui_.QueueAnswer(MsgAnswer::Ok);
  controller.EnterMakerMode();
  ui_.QueueAnswer(MsgAnswer::Cancel);
  EXPECT_FALSE(controller.ConfirmMakerAction());
  ui_.QueueAnswer(MsgAnswer::Ok);
  EXPECT_TRUE(controller.ConfirmMakerAction());
  EXPECT_EQ(ui_.shown().size(), 3u);
  EXPECT_TRUE(controller.IsMakerMode());  // a cancelled caution never leaves maker mode
}

// Width is the bar minus the other panels, but never below 100: 800 - 160 = 640; 200 - 140 = 60
// becomes 100; 300 with no others stays 300.
TEST(MessagePanel, TakesWhatTheOtherPanelsLeaveButAtLeast100) {
  struct Case {
    int bar;
    std::vector<int> others;
    int want;
  } cases[] = {{800, {20, 120, 20}, 640}, {200, {20, 120}, 100}, {300, {}, 300}};
  for (const Case& c : cases) EXPECT_EQ(MainController::MessagePanelWidth(c.bar, c.others), c.want);
}

}  // namespace
