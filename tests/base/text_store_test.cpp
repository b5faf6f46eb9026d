/*
 * Tests TextStore, which finds an entry by its "#key" line and reads body lines up to the next
 * line starting with '#', ignoring everything after the #End_Of_Ovl entry. The parameterised tests
 * run once for each source: an LF file, a CR LF file and lines in memory. The plain tests cover
 * the set-once source, long lines, carriage returns, UTF-8, ampersand doubling and the fatal exit
 * on a missing key or file.
 */
#include "base/text_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "support/temp_dir.h"

namespace {

// The same overlay is read from a file with LF ends, a file with CR LF ends and from lines in
// memory; every behaviour of the store must be the same for all three.
enum class Source { kFileLf, kFileCrLf, kLines };

class TextStoreTest : public ::testing::TestWithParam<Source> {
 protected:
  // Builds a store over the given lines (no line ends).
  std::unique_ptr<TextStore> Store(const std::vector<std::string>& lines) {
    auto store = std::make_unique<TextStore>();
    if (GetParam() == Source::kLines) {
      EXPECT_TRUE(store->SetLines(lines));
      return store;
    }
    // Only the line end differs between the two file sources, and every line, the last included,
    // gets one.
    const char* end = GetParam() == Source::kFileCrLf ? "\r\n" : "\n";
    std::string bytes;
    for (const auto& line : lines) bytes += line + end;
    EXPECT_TRUE(store->SetFile(dir_.WriteFile("test.OVL", bytes)));
    return store;
  }

  TempDir dir_;
};

// Covers text before the first header, a key with a trailing blank, an empty body line, a
// duplicate key and an entry after the end marker.
const std::vector<std::string> kBasic = {
    "text before the first header is never read",
    "#A",
    "x",
    "y",
    "#",
    "#Trailing ",
    "with blank",
    "#Empty",
    "",
    "after empty",
    "#Dup",
    "first",
    "#Dup",
    "second",
    "#End_Of_Ovl",
    "#AfterEnd",
    "never",
    "#",
};

TEST_P(TextStoreTest, ReadsBodyLinesUpToTheNextHashLine) {
  auto store = Store(kBasic);
  EXPECT_EQ(store->GetLine("A", 0), "x");
  EXPECT_EQ(store->GetLine("A", 1), "y");
  EXPECT_EQ(store->GetLine("A", 2), "#");
  EXPECT_EQ(store->GetText("A"), "x");
  EXPECT_EQ(store->GetMultiLine("A"), "x\ny");
}

TEST_P(TextStoreTest, EmptyLinesAreBodyLines) {
  auto store = Store(kBasic);
  EXPECT_EQ(store->GetLine("Empty", 0), "");
  EXPECT_EQ(store->GetLine("Empty", 1), "after empty");
  EXPECT_EQ(store->GetMultiLine("Empty"), "\nafter empty");
}

TEST_P(TextStoreTest, ALineEndsAtANulByteAsACStringWould) {
  // Both lines contain a NUL, so the key is read as Key and the body line as shown.
  auto store = Store({std::string("#Key\0junk", 9), std::string("shown\0hidden", 12), "#"});
  EXPECT_EQ(store->GetLine("Key", 0), "shown");
}

TEST_P(TextStoreTest, KeysAreTakenExactlyIncludingTrailingBlanks) {
  auto store = Store(kBasic);
  EXPECT_EQ(store->GetText("Trailing "), "with blank");
  std::string text;
  // Without its trailing blank the key does not match, and "a" fails because only "A" exists.
  EXPECT_FALSE(store->TryGetLine("Trailing", 0, &text));
  EXPECT_FALSE(store->TryGetLine("a", 0, &text));
}

TEST_P(TextStoreTest, FirstOfTwoDuplicateKeysWinsAlsoAfterManyLookups) {
  auto store = Store(kBasic);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(store->GetText("Dup"), "first");
    EXPECT_EQ(store->GetText("A"), "x");
  }
}

TEST_P(TextStoreTest, NothingAfterTheEndMarkerIsFound) {
  auto store = Store(kBasic);
  std::string text;
  EXPECT_FALSE(store->TryGetLine("AfterEnd", 0, &text));
  // The end marker is itself a key that HasKey finds, while keys after it are not found.
  EXPECT_TRUE(store->HasKey("End_Of_Ovl"));
  EXPECT_FALSE(store->HasKey("AfterEnd"));
}

TEST_P(TextStoreTest, ReadsLinesInAnyOrderThroughTheCursor) {
  std::vector<std::string> lines = {"#K"};
  for (int i = 0; i < 10; ++i) lines.push_back("line" + std::to_string(i));
  lines.push_back("#End_Of_Ovl");
  auto store = Store(lines);
  struct Step {
    int n;
    const char* text;
  };
  for (Step step : {Step{5, "line5"}, Step{2, "line2"}, Step{3, "line3"}, Step{9, "line9"},
                    Step{0, "line0"}, Step{9, "line9"}, Step{4, "line4"}}) {
    EXPECT_EQ(store->GetLine("K", step.n), step.text) << "line " << step.n;
  }
}

TEST_P(TextStoreTest, LineBeyondTheEndOfTheSourceFails) {
  auto store = Store({"#Last", "only"});
  std::string text;
  EXPECT_TRUE(store->TryGetLine("Last", 0, &text));
  EXPECT_FALSE(store->TryGetLine("Last", 1, &text));
  // A negative line number fails just like one past the end.
  EXPECT_FALSE(store->TryGetLine("Last", -1, &text));
  // Without an end marker the body of the last entry runs into the end of the source.
  EXPECT_FALSE(store->TryGetMultiLine("Last", &text));
}

TEST_P(TextStoreTest, KeysBeforeAMissingEndMarkerAreFound) {
  auto store = Store({"#One", "1", "#Two", "2"});
  EXPECT_EQ(store->GetText("Two"), "2");
  EXPECT_EQ(store->GetText("One"), "1");
  std::string text;
  EXPECT_FALSE(store->TryGetLine("Three", 0, &text));
}

TEST_P(TextStoreTest, EntriesFarDownTheIndexStayCorrectAfterMovingToTheFront) {
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) {
    lines.push_back("#Key" + std::to_string(i));
    lines.push_back("value" + std::to_string(i));
    lines.push_back("second" + std::to_string(i));
  }
  lines.push_back("#End_Of_Ovl");
  auto store = Store(lines);
  // Look up in an order that moves entries around and evicts cached lines many times.
  for (int round = 0; round < 3; ++round) {
    for (int i = 99; i >= 0; i -= 7) {
      EXPECT_EQ(store->GetLine("Key" + std::to_string(i), 1), "second" + std::to_string(i));
      EXPECT_EQ(store->GetText("Key" + std::to_string(i)), "value" + std::to_string(i));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllSources, TextStoreTest,
                         ::testing::Values(Source::kFileLf, Source::kFileCrLf, Source::kLines),
                         [](const auto& param_info) {
                           switch (param_info.param) {
                             case Source::kFileLf:
                               return "FileLf";
                             case Source::kFileCrLf:
                               return "FileCrLf";
                             case Source::kLines:
                               return "Lines";
                           }
                           // Reached only for a value outside the enum, so the lambda always
                           // returns a name.
                           return "";
                         });

TEST(TextStore, SourceIsSetOnlyOnce) {
  TextStore store;
  EXPECT_TRUE(store.SetLines({"#A", "a", "#"}));
  // Once a source is set, later SetLines and SetFile calls return false and the first lines stay
  // in use.
  EXPECT_FALSE(store.SetLines({"#A", "b", "#"}));
  EXPECT_FALSE(store.SetFile("/nonexistent"));
  EXPECT_EQ(store.GetText("A"), "a");
}

TEST(TextStore, LongFileLinesAreDeliveredInPieces) {
  TempDir dir;
  std::string longLine(TextStore::kMaxLineText + 100, 'a');
  longLine[TextStore::kMaxLineText] = 'b';
  TextStore store;
  store.SetFile(dir.WriteFile("long.OVL", "#Long\n" + longLine + "\nnext\n#End_Of_Ovl\n"));
  EXPECT_EQ(store.GetLine("Long", 0), std::string(TextStore::kMaxLineText, 'a'));
  EXPECT_EQ(store.GetLine("Long", 1), "b" + std::string(99, 'a'));
  EXPECT_EQ(store.GetLine("Long", 2), "next");
}

TEST(TextStore, LongMemoryLinesAreCutAtTheLineLimit) {
  TextStore store;
  store.SetLines({"#Long", std::string(TextStore::kMaxLineText + 5, 'z'), "next", "#"});
  EXPECT_EQ(store.GetLine("Long", 0).size(), TextStore::kMaxLineText);
  EXPECT_EQ(store.GetLine("Long", 1), "next");
}

TEST(TextStore, CarriageReturnOnlyBeforeALineFeedIsDropped) {
  TempDir dir;
  TextStore store;
  store.SetFile(dir.WriteFile("cr.OVL", "#K\r\na\rb\r\n\r\n#End_Of_Ovl\r\n"));
  EXPECT_EQ(store.GetLine("K", 0), "a\rb");
  EXPECT_EQ(store.GetLine("K", 1), "");
  EXPECT_EQ(store.GetMultiLine("K"), "a\rb\n");
}

TEST(TextStore, TextsAreUtf8PassedThrough) {
  TextStore store;
  store.SetLines({"#Deg", "12°34.5678'N", "#"});
  EXPECT_EQ(store.GetText("Deg"), "12°34.5678'N");
}

TEST(TextStore, DoublesEveryAmpersand) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case c : {Case{"", ""}, Case{"Save", "Save"}, Case{"&File", "&&File"},
                 Case{"A & B && C", "A && B &&&& C"}, Case{"°&", "°&&"}}) {
    EXPECT_EQ(TextStore::DoubleAmpersands(c.in), c.out) << c.in;
  }
}

using TextStoreDeathTest = ::testing::Test;

// A missing key exits with kFatalExitStatus and a message that names the key.
TEST(TextStoreDeathTest, MissingKeyEndsTheProgramWithItsName) {
  TextStore store;
  store.SetLines({"#A", "a", "#End_Of_Ovl"});
  EXPECT_EXIT(store.GetText("Missing"), ::testing::ExitedWithCode(kFatalExitStatus),
              "GTEX Error !\nThe index 'Missing' was not found.");
}

TEST(TextStoreDeathTest, MissingFileReportsTheFirstKeyAsked) {
  TextStore store;
  // The failure shows up only at the first lookup, reported as that key not being found.
  store.SetFile("/nonexistent/PST58A_T312.OVL");
  EXPECT_EXIT(store.GetMultiLine("GI_Sys_AppTitle"), ::testing::ExitedWithCode(kFatalExitStatus),
              "The index 'GI_Sys_AppTitle' was not found.");
}

TEST(TextStoreDeathTest, LineBeyondTheEndIsFatal) {
  TextStore store;
  store.SetLines({"#A", "a"});
  // For GetLine, a line past the end of the source is fatal, with the same not-found message as a
  // missing key.
  EXPECT_EXIT(store.GetLine("A", 3), ::testing::ExitedWithCode(kFatalExitStatus),
              "The index 'A' was not found.");
}

}  // namespace
