// TreeModel: nodes from a body definition, overlay marks, and kEvAskTreeCaption, kEvSelectTreeNode
// and kEvGoingAway.
#include "sheet/tree_model.h"

#include <gtest/gtest.h>

#include "base/event_codes.h"
#include "sheet_test_support.h"

namespace {

// Leading blanks set the depth: Radio is the root, Channels and Settings are its children, and INT
// and USA sit under Channels; the basic cell gives the tree its background colour and font.
std::vector<std::string> TreeLines() {
  return {
      "#GI_Tree_Main_BasicCell",
      "{(Color=clSilver)(Font=,,,-10,,,)}",
      "#GI_Tree_Main_Body",
      "+Radio{(ImageIndex=0)}",
      " +Channels{(%CL_Null:GI_Sheet_Folder)(ImageIndex=1)}",
      "  +INT{(%CallSheet:GI_Sheet_IntCh)(ImageIndex=2)}",
      "  +USA{(%CallSheet:GI_Sheet_UsaCh)(ImageIndex=2)}",
      " +Settings{(%CallSheet:GI_Sheet_Common)}",
      "#",
  };
}

class TreeModelTest : public SheetTest {
 protected:
  TreeModelTest() {
    SetOverlay(TreeLines());
    // The address of parent_ is passed as the tree's parent, and a kEvGoingAway carrying that same
    // address ends the tree.
    tree_ = std::make_unique<TreeModel>(context(), "GI_Tree_Main", &parent_);
    tree_->Build();
  }
  // Follows child indices down from a root, so {0, 0, 1} is Radio, Channels, USA; at() makes a
  // wrong path throw instead of reading past the end.
  TreeNode& Node(std::initializer_list<size_t> path) {
    TreeNode* node = tree_->Nodes().at(*path.begin()).get();
    for (auto i = path.begin() + 1; i != path.end(); ++i) node = node->children.at(*i).get();
    return *node;
  }
  int parent_ = 0;
  std::unique_ptr<TreeModel> tree_;
};

TEST_F(TreeModelTest, NodesNestAndTheFirstIsExpanded) {
  ASSERT_EQ(tree_->Nodes().size(), 1u);
  EXPECT_EQ(Node({0}).caption, "Radio");
  EXPECT_TRUE(Node({0}).expanded);
  EXPECT_FALSE(Node({0, 0}).expanded);
  EXPECT_EQ(Node({0, 0, 1}).caption, "USA");
  EXPECT_EQ(Node({0, 0, 1}).image_index, 2);
  EXPECT_EQ(Node({0, 0, 1}).parent, &Node({0, 0}));
  EXPECT_EQ(tree_->BackgroundColour(), 0xC0C0C0u);
  EXPECT_EQ(tree_->Font().height, -10);
  // Nodes are found by the sheet name after CallSheet:, not by caption, and an unknown name gives
  // nullptr.
  EXPECT_EQ(tree_->FindByEventText("GI_Sheet_Common"), &Node({0, 1}));
  EXPECT_EQ(tree_->FindByEventText("nothing"), nullptr);
  EXPECT_EQ(tree_->SelectedCell(), nullptr);
}

TEST_F(TreeModelTest, ACollapsedNodeShowsTheMarkOfWhatItHides) {
  // Mark returns how many nodes matched the names; the collapsed ancestor Channels shows the mark
  // too, while the expanded root does not.
  EXPECT_EQ(tree_->Mark({"GI_Sheet_UsaCh"}, kTreeWarningOverlay), 1);
  EXPECT_EQ(Node({0, 0, 1}).overlay, kTreeWarningOverlay);
  EXPECT_EQ(Node({0, 0}).overlay, kTreeWarningOverlay);  // collapsed
  EXPECT_EQ(Node({0}).overlay, -1);                      // expanded
  EXPECT_EQ(Node({0, 0, 0}).overlay, -1);

  // Expanding keeps the mark until the next marking.
  tree_->SetExpanded(Node({0, 0}), true);
  EXPECT_EQ(Node({0, 0}).overlay, kTreeWarningOverlay);
  tree_->ClearMarks();
  EXPECT_EQ(Node({0, 0, 1}).overlay, -1);
  // Channels is expanded by now, so this marking leaves it unmarked although it holds USA, and
  // Settings gets the error overlay itself.
  EXPECT_EQ(tree_->Mark({"GI_Sheet_UsaCh", "GI_Sheet_Common"}, kTreeErrorOverlay), 2);
  EXPECT_EQ(Node({0, 0}).overlay, -1);
  EXPECT_EQ(Node({0, 1}).overlay, kTreeErrorOverlay);
}

TEST_F(TreeModelTest, EventsAskForTheCaptionAndSelectANode) {
  // Nothing is selected yet, so the caption answer carries no bytes.
  const EventAnswer* answer = man_.Ask(kEvAskTreeCaption);
  ASSERT_NE(answer, nullptr);
  EXPECT_TRUE(answer->Data().empty());

  std::vector<TreeNode*> selected;
  tree_->SetSelectionHandler([&](TreeNode* node) { selected.push_back(node); });
  // Selecting by event text calls the selection handler with INT's node, and the caption answer
  // then holds that caption followed by a zero byte.
  man_.SendText(kEvSelectTreeNode, 0, 0, "GI_Sheet_IntCh");
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], &Node({0, 0, 0}));
  EXPECT_EQ(tree_->SelectedCell(), Node({0, 0, 0}).cell.get());
  answer = man_.Ask(kEvAskTreeCaption);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->Data(), (std::vector<uint8_t>{'I', 'N', 'T', 0}));
}

TEST_F(TreeModelTest, EventOneForItsParentEndsTheTree) {
  int gone = 0;
  tree_->SetParentGoneHandler([&] {
    ++gone;
    tree_.reset();
  });
  int other = 0;
  // An object argument other than the parent leaves the tree alone; the parent's address runs the
  // handler, which here destroys the tree from inside the send.
  man_.Send(kEvGoingAway, 0, EvObjectArg(&other));
  EXPECT_EQ(gone, 0);
  man_.Send(kEvGoingAway, 0, EvObjectArg(&parent_));
  EXPECT_EQ(gone, 1);
  EXPECT_EQ(tree_, nullptr);
}

}  // namespace
