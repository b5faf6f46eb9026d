// The in-place editor on its own: the caret and selection held within the text it keeps, the
// state a commit reads after closing, and where it goes over a cell.
#include "sheet/in_place_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "support/recording_canvas.h"

namespace {

TEST(InPlaceEditorTest, TheCaretAndSelectionStayWithinTheTextKept) {
  struct Case {
    const char* what;
    std::string text;
    int caret;
    int length;
    EditorLimits limits;
    std::string kept;
    int kept_caret;
    int kept_length;
  };
  // Out-of-range values are pulled in. The caret is held to 0 and the text's length, and the
  // selection to what lies after the caret. For example, caret 3 with length 10 in "hello" keeps
  // 2. The byte-escaped text holds three characters, so caret 9 stops at 3. The limits trim the
  // text first; the caret and selection are then held within what is left.
  const Case cases[] = {
      {"caret before the start", "hello", -3, 2, {}, "hello", 0, 2},
      {"caret past the end", "hello", 9, 4, {}, "hello", 5, 0},
      {"selection past the end", "hello", 3, 10, {}, "hello", 3, 2},
      {"negative selection", "hello", 2, -1, {}, "hello", 2, 0},
      {"counted in characters, not bytes",
       "\xC3\xA9"
       "1\xC3\xA9",
       9,
       1,
       {},
       "\xC3\xA9"
       "1\xC3\xA9",
       3,
       0},
      {"within the text the field's length leaves", "abcdef", 4, 2, {3, "", false}, "abc", 3, 0},
      {"within the text the field's characters leave", "a-b", 1, 5, {0, "AB", true}, "AB", 1, 1},
  };
  // Each case is run twice: once through Open and once through SetText on an editor opened empty.
  // Both must keep the same text, caret and selection.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opening and typing hold the text alike.
    InPlaceEditor opened;
    opened.Open({1, 2}, c.text, c.caret, c.length, c.limits);
    InPlaceEditor typed;
    typed.Open({1, 2}, "", 0, 0, c.limits);
    typed.SetText(c.text, c.caret, c.length);
    for (const InPlaceEditor* editor : {&opened, &typed}) {
      EXPECT_EQ(editor->State().text, c.kept);
      EXPECT_EQ(editor->State().caret, c.kept_caret);
      EXPECT_EQ(editor->State().selection_length, c.kept_length);
    }
  }
}

TEST(InPlaceEditorTest, AClosedEditorKeepsWhatTheCommitNeedsAndIgnoresTyping) {
  InPlaceEditor editor;
  // An editor that was never opened has nothing to close, and text set on it is dropped.
  EXPECT_FALSE(editor.Close());
  editor.SetText("lost", 0, 0);
  EXPECT_EQ(editor.State().text, "");

  editor.Open({3, 4}, "ch 16", 5, 0, {});
  EXPECT_TRUE(editor.IsOpen());
  EXPECT_TRUE(editor.Close());
  // Close reports true only for the close that ends an open editor.
  EXPECT_FALSE(editor.Close());
  editor.SetText("late", 0, 0);
  EXPECT_FALSE(editor.State().open);
  EXPECT_EQ(editor.State().col, 3);
  EXPECT_EQ(editor.State().row, 4);
  // After closing, the state still holds the cell and the last text, so a commit made after the
  // close can read them, while the later SetText was ignored.
  EXPECT_EQ(editor.State().text, "ch 16");
}

TEST(InPlaceEditorTest, InAHighCellItIsOneLineHighAtTheCellsAlignment) {
  // A cell 30 pixels high; the font's line is 10.
  const CanvasRect cell{10, 20, 109, 49};
  FontRecord font;
  font.height = -10;
  RecordingCanvas canvas;
  struct Case {
    const char* what;
    CanvasRect cell;
    int align;
    Canvas* measure;
    CanvasRect rect;
  };
  // The font's line is 10 pixels, so the editor takes 10 rows of the 30-row cell. Centred, it sits
  // (30 - 10) / 2 = 10 below the top, from 30 to 39. A cell lower than a line, or no canvas to
  // measure on, leaves the editor at the cell's own rect.
  const Case cases[] = {
      {"top", cell, 0, &canvas, {10, 20, 109, 29}},
      {"centre", cell, 1, &canvas, {10, 30, 109, 39}},
      {"bottom, a pixel above the cell's bottom", cell, 2, &canvas, {10, 38, 109, 47}},
      {"a cell lower than a line", {10, 20, 109, 27}, 1, &canvas, {10, 20, 109, 27}},
      {"nothing to measure on", cell, 1, nullptr, cell},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InPlaceEditor editor;
    editor.Open({1, 1}, "", 0, 0, {});
    editor.Place(c.cell, c.align, font, c.measure);
    EXPECT_EQ(editor.State().rect, c.rect);
    // Placing passes the font on unchanged, whatever rect results.
    EXPECT_EQ(editor.State().font.height, -10);
  }
}

}  // namespace
