/*
 * Tests IcfFile, which saves part of an EepromImage as a text clone file and reads it back. The
 * file holds a header line, then comment and map revision lines, then data lines of address, count
 * and hex bytes. The fixture fills an image of kImageSize with a known pattern, attaches it and
 * installs the program's map revision check. Each test then calls Write or Read and compares file
 * bytes, image bytes, result codes and the messages ResultMessage builds from a test overlay.
 * Failing saves are produced through a writer factory or a file size limit, and the scripted UI
 * shows that IcfFile itself displays nothing.
 */
#include "file/icf_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "support/result_printers.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/test_overlay.h"

namespace {

// Byte a of the test pattern; tests/data/icf/make_pattern_icf.py uses the same formula.
uint8_t Pattern(int32_t a) {
  // Mixes in the high address byte so that bytes differ between 256-byte pages. For example,
  // address 1 gives 37, and address 256 gives (9472 + 1) & 0xFF = 1.
  return static_cast<uint8_t>((a * 37 + (a >> 8)) & 0xFF);
}

void FillPattern(EepromImage* image) {
  // Fills every address, including those above the clone area. A check can then tell bytes that
  // were read from bytes that were left alone.
  for (int32_t a = 0; a < image->GetSize(); ++a) image->SetByte(a, Pattern(a));
}

std::string GoldenPath() {
  return std::string(PST_TEST_DATA_DIR) + "/icf/pattern.icf";
}

// Returns the sorted names in a folder. The tests use it to check that a save leaves only the
// target, with no temporary file.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Everything after the header and map revision lines of a valid file.
const std::string kHead = "33380001\r\n#MapRev=1\r\n";

class IcfFileTest : public ::testing::Test {
 protected:
  // Every test starts from the full pattern and the program's own revision check. With that check,
  // the files with #MapRev=1 used throughout read as kOk.
  IcfFileTest() {
    image_.SetSize(kImageSize);
    FillPattern(&image_);
    icf_.Attach(&image_);
    icf_.SetMapRevisionCheck(IcfFile::AcceptsProgramRevision);
  }

  // The message a result code shows, built from the overlay below.
  static std::string MessageOf(const std::string& body) { return "File error\n\n" + body; }

  // Each overlay key is followed by its text. The exception is the format key, which has two
  // lines; ResultMessage joins them with a line break, as the expected format messages show.
  TestOverlay overlay_{{
      "#GI_Sys_AppTitle",
      "PS-T58A/T312",
      "#GI_Mess_FileErr_Headline",
      "File error",
      "#GI_Mess_FileErr_FileOpen",
      "cannot open",
      "#GI_Mess_FileErr_FileAccess",
      "cannot write",
      "#GI_Mess_FileErr_Model",
      "other model",
      "#GI_Mess_FileErr_Extra",
      "other extra",
      "#GI_Mess_FileErr_MapRev",
      "other map",
      "#GI_Mess_FileErr_Format",
      "bad format",
      "second line",
      "#GI_Mess_FileErr_Coverage",
      "incomplete",
      "#GI_Mess_FileErr_Data",
      "bad data",
      "#GI_Mess_FileErr_Newer",
      "newer",
  }};
  ScriptedUi ui_;
  TempDir dir_;
  EepromImage image_;
  IcfFile icf_;
};

TEST_F(IcfFileTest, SavedFileMatchesTheGoldenFileByteForByte) {
  icf_.SetComment("PATTERN 1");
  icf_.SetMapRevision(kIcfMapRevision);
  std::string path = (dir_.path() / "saved.icf").string();
  ASSERT_EQ(icf_.Write(path, kIcfFileRanges), IcfResult::kOk);
  std::string saved = TempDir::ReadFile(path);
  std::string golden = TempDir::ReadFile(GoldenPath());
  ASSERT_FALSE(golden.empty());
  EXPECT_TRUE(saved == golden) << "saved file differs from " << GoldenPath();
  // A save reports nothing through the UI and leaves only the saved file in the folder.
  EXPECT_TRUE(ui_.shown().empty());
  EXPECT_EQ(FolderEntries(dir_.path()), std::vector<std::string>{"saved.icf"});
}

// The golden file was made from the format, not by the writer: reading it (and its LF,
// lower-case and blank-line variants) checks the reader on its own.
TEST_F(IcfFileTest, ReadsTheGoldenFileInEveryAcceptedSpelling) {
  const std::string golden = TempDir::ReadFile(GoldenPath());
  std::string lf;
  for (char c : golden) {
    if (c != '\r') lf.push_back(c);
  }
  std::string lower;
  for (size_t start = 0; start < golden.size();) {
    // This relies on every line of the golden file ending in a line break. Without one, find
    // returns npos and end wraps to 0.
    size_t end = golden.find('\n', start) + 1;
    std::string line = golden.substr(start, end - start);
    // Lines starting with # are kept as they are. Only header and data lines, which hold hex, are
    // lowered, so the reader must accept lower-case hex digits.
    if (line[0] != '#') {
      for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    lower += line;
    start = end;
  }
  // Empty lines between the lines are skipped.
  std::string spaced;
  for (char c : lf) {
    spaced.push_back(c);
    // Doubles every line break, so an empty line follows each line, including the last.
    if (c == '\n') spaced.push_back('\n');
  }
  for (const std::string& bytes : {golden, lf, lower, spaced}) {
    EepromImage scratch;
    scratch.SetSize(kImageSize);
    IcfFile reader;
    reader.Attach(&scratch);
    reader.SetMapRevisionCheck(IcfFile::AcceptsProgramRevision);
    // Read with a range list also checks coverage, so kOk here means the file supplies exactly the
    // ranges.
    ASSERT_EQ(reader.Read(dir_.WriteFile("in.icf", bytes), kIcfFileRanges), IcfResult::kOk);
    for (int32_t a = 0; a < kImageSize; ++a) {
      // Only the clone area comes from the file. Above kCloneAreaLast, the freshly sized scratch
      // image must still read 0.
      ASSERT_EQ(scratch.GetByte(a), a <= kCloneAreaLast ? Pattern(a) : 0) << std::hex << a;
    }
    EXPECT_EQ(reader.GetMapRevision(), 1);
  }
  EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(IcfFileTest, SaveThenOpenGivesBackTheCloneAreaAndZerosAbove) {
  std::string path = (dir_.path() / "round.icf").string();
  icf_.SetMapRevision(kIcfMapRevision);
  ASSERT_EQ(icf_.Write(path, kIcfFileRanges), IcfResult::kOk);

  EepromImage scratch;
  scratch.SetSize(kImageSize);
  IcfFile reader;
  reader.Attach(&scratch);
  reader.SetMapRevisionCheck(IcfFile::AcceptsProgramRevision);
  // Read without ranges loads the file, and CheckCoverage then checks the loaded addresses against
  // the ranges.
  ASSERT_EQ(reader.Read(path), IcfResult::kOk);
  EXPECT_EQ(reader.CheckCoverage(kIcfFileRanges), IcfResult::kOk);
  for (int32_t a = 0; a < kImageSize; ++a) {
    ASSERT_EQ(scratch.GetByte(a), a <= kCloneAreaLast ? Pattern(a) : 0) << std::hex << a;
  }
}

TEST_F(IcfFileTest, BreaksRangesIntoLinesWithinSixteenByteBlocks) {
  struct Case {
    std::vector<AddressRange> ranges;
    std::vector<std::pair<int32_t, int32_t>> lines;  // address and count of each data line
  };
  // A range whose first address is above its last, such as {1, 0}, ends the list, and later ranges
  // are ignored. In the first case, 0x0005 to 0x0024 splits at block edges into 0x05 to 0x0F (11
  // bytes), 0x10 to 0x1F (16 bytes) and 0x20 to 0x24 (5 bytes). 0x406C is the last address inside
  // the image, as the read cases that fail at 0x406D show.
  const Case cases[] = {
      {{{0x0005, 0x0024}, {1, 0}}, {{0x0005, 11}, {0x0010, 16}, {0x0020, 5}}},
      {{{0x0010, 0x0010}, {1, 0}}, {{0x0010, 1}}},
      {{{0x0000, 0x000F}, {0x0020, 0x0021}, {1, 0}, {0x0030, 0x003F}}, {{0x0000, 16}, {0x0020, 2}}},
      // A range outside the image ends the list like a terminator.
      {{{0x0000, 0x000F}, {0x4060, 0x4070}, {0x0020, 0x002F}}, {{0x0000, 16}}},
      {{{0x4060, 0x406C}}, {{0x4060, 13}}},
      {{{1, 0}}, {}},
  };
  for (const Case& c : cases) {
    std::string path = (dir_.path() / "lines.icf").string();
    ASSERT_EQ(icf_.Write(path, c.ranges), IcfResult::kOk);
    // Nothing was set on icf_, so the header is 33380001, the comment is empty and the map
    // revision is -1.
    std::string expected = "33380001\r\n#Comment=\r\n#MapRev=-1\r\n";
    for (auto [address, count] : c.lines) {
      char head[8];
      // The head is four upper-case hex digits of address and two of count. For example, address
      // 0x0010 with 16 bytes gives 001010.
      std::snprintf(head, sizeof head, "%04X%02X", address, count);
      expected += head;
      for (int32_t i = 0; i < count; ++i) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02X", Pattern(address + i));
        expected += byte;
      }
      expected += "\r\n";
    }
    EXPECT_EQ(TempDir::ReadFile(path), expected) << c.ranges.front().first;
  }
}

TEST_F(IcfFileTest, HeaderAndCommentLinesFollowTheSettings) {
  icf_.SetModelCodeHigh(0x1ABCD);  // only four digits fit: the high bits are dropped
  icf_.SetModelCodeLow(0x00E0);
  // Each carriage return and each line feed in the comment becomes one space, so \r\n gives two
  // spaces. Text that looks like a data line therefore stays inside the comment line.
  icf_.SetComment("two\r\nlines\n0000015A");
  icf_.SetMapRevision(7);
  std::string path = (dir_.path() / "head.icf").string();
  // The list {1, 0} is empty, so only the three head lines are written.
  ASSERT_EQ(icf_.Write(path, std::vector<AddressRange>{{1, 0}}), IcfResult::kOk);
  EXPECT_EQ(TempDir::ReadFile(path), "ABCD00E0\r\n#Comment=two  lines 0000015A\r\n#MapRev=7\r\n");
}

// Every result of Read from the smallest file that causes it. The image holds the pattern
// before each read; a failing file changes byte 0 first where it can, so that the restore
// is seen.
TEST_F(IcfFileTest, EachResultCodeFromTheSmallestFileThatCausesIt) {
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // none: the path does not exist
    bool with_ranges;
    IcfResult code;
    const char* message;
  };
  // A single data line of one byte, 5A, at address 0. Pattern(0) is 0, so reading this line
  // changes byte 0 where it can be seen.
  const std::string change0 = "0000015A\r\n";
  // Six head characters plus 255 bytes as 510 hex digits make 516 characters, the longest line
  // that count FF allows. The extra A in the 517 case goes one past that.
  const std::string longest = "0000FF" + std::string(510, 'A');
  const Case cases[] = {
      {"missing file", std::nullopt, false, IcfResult::kFileOpen, "cannot open"},
      {"high part", "33390001\r\n", false, IcfResult::kModel, "other model"},
      {"low part", "33380002\n", false, IcfResult::kExtra, "other extra"},
      {"no map revision", "33380001\r\n0000015A\r\n", false, IcfResult::kMapRev, "other map"},
      {"empty file", "", false, IcfResult::kFormat, "bad format\nsecond line"},
      {"letter in header", "3338000A\r\n", false, IcfResult::kFormat, "bad format\nsecond line"},
      {"ninth header character", "33380001 \r\n", false, IcfResult::kFormat,
       "bad format\nsecond line"},
      {"short header", "3338001\r\n", false, IcfResult::kFormat, "bad format\nsecond line"},
      {"header without line end", "33380001", false, IcfResult::kFormat, "bad format\nsecond line"},
      {"count 00", kHead + change0 + "000000\r\n", false, IcfResult::kFormat,
       "bad format\nsecond line"},
      {"seven characters", kHead + change0 + "0000015\r\n", false, IcfResult::kFormat,
       "bad format\nsecond line"},
      {"count and length differ", kHead + change0 + "0000025A\r\n", false, IcfResult::kFormat,
       "bad format\nsecond line"},
      {"not hexadecimal", kHead + change0 + "00000G5A\r\n", false, IcfResult::kFormat,
       "bad format\nsecond line"},
      {"stray carriage return", kHead + change0 + "0000015A\r\r\n", false, IcfResult::kFormat,
       "bad format\nsecond line"},
      {"517 characters", kHead + change0 + longest + "A\r\n", false, IcfResult::kFormat,
       "bad format\nsecond line"},
      {"a line of 100000 characters", kHead + change0 + std::string(100000, '0') + "\r\n", false,
       IcfResult::kFormat, "bad format\nsecond line"},
      {"address beyond the image", kHead + change0 + "406D015A\r\n", false, IcfResult::kData,
       "bad data"},
      {"line running past the image", kHead + change0 + "406C025A5A\r\n", false, IcfResult::kData,
       "bad data"},
      {"address not required", kHead + "3F10015A\r\n", true, IcfResult::kData, "bad data"},
      {"required address missing", kHead + change0, true, IcfResult::kCoverage, "incomplete"},
      {"one line, no range list", kHead + change0, false, IcfResult::kOk, nullptr},
      {"516 characters, last line without line end", kHead + longest, false, IcfResult::kOk,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The image is refilled before each case because a successful case changes byte 0. The copy
    // made next is what a failed read must restore.
    FillPattern(&image_);
    EepromImage before;
    before.CopyFrom(image_);
    ui_.Clear();
    std::string path =
        c.bytes ? dir_.WriteFile("case.icf", *c.bytes) : (dir_.path() / "missing.icf").string();
    // with_ranges picks the overload that also checks coverage against kIcfFileRanges, which is
    // the only way to get kCoverage or an address-not-required kData.
    const IcfResult code = c.with_ranges ? icf_.Read(path, kIcfFileRanges) : icf_.Read(path);
    EXPECT_EQ(code, c.code);
    if (c.message == nullptr) {
      EXPECT_TRUE(ui_.shown().empty());
      EXPECT_TRUE(image_.IsDifferent(before));
      continue;
    }
    EXPECT_TRUE(image_.IsEqual(before)) << "a failed read must restore the image";
    EXPECT_TRUE(ui_.shown().empty()) << "the caller shows the message";
    // ResultMessage is static and builds the text from the overlay store alone, without the
    // IcfFile instance.
    EXPECT_EQ(IcfFile::ResultMessage(overlay_.store(), code), MessageOf(c.message));
  }
}

TEST_F(IcfFileTest, AFolderCannotBeOpenedAsAFile) {
  // A folder is refused as kFileOpen by both Read and Write, not as a format or access error.
  EXPECT_EQ(icf_.Read(dir_.path().string()), IcfResult::kFileOpen);
  EXPECT_EQ(icf_.Write(dir_.path().string(), kIcfFileRanges), IcfResult::kFileOpen);
  EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(IcfFileTest, MapRevisionIsTestedOnceBeforeTheFirstDataLine) {
  struct Case {
    const char* name;
    std::string body;  // after the header line
    IcfResult code;
    std::vector<int> seen;  // revisions the check was asked about
  };
  // The check receives -1 when no #MapRev line comes before the first data line, 0 for text that
  // is not a number, and 2147483647 for a value too large for an int. Leading blanks and a plus
  // sign are accepted. A file without data lines never consults the check.
  const Case cases[] = {
      {"missing", "0000015A\r\n", IcfResult::kMapRev, {-1}},
      {"revision 2", "#MapRev=2\r\n0000015A\r\n", IcfResult::kMapRev, {2}},
      {"only after the first data line",
       "0000015A\r\n#MapRev=1\r\n0000015B\r\n",
       IcfResult::kMapRev,
       {-1}},
      {"a later line has no effect",
       "#MapRev=1\r\n0000015A\r\n#MapRev=2\r\n0000015B\r\n",
       IcfResult::kOk,
       {1}},
      {"the last line before data counts",
       "#MapRev=2\r\n#MapRev=1\r\n0000015A\r\n",
       IcfResult::kOk,
       {1}},
      {"blanks and sign", "#Comment=x\r\n\r\n#MapRev= +1\r\n0000015A\r\n", IcfResult::kOk, {1}},
      {"not a number", "#MapRev=x\r\n0000015A\r\n", IcfResult::kMapRev, {0}},
      {"too large to hold",
       "#MapRev=99999999999\r\n0000015A\r\n",
       IcfResult::kMapRev,
       {2147483647}},
      {"no data lines: nothing to test", "#Comment=\r\n", IcfResult::kOk, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> seen;
    // The check records every revision it is asked about and accepts only 1. The recorded list
    // shows how often Read consults it and with what value.
    icf_.SetMapRevisionCheck([&seen](int revision) {
      seen.push_back(revision);
      return revision == 1;
    });
    EXPECT_EQ(icf_.Read(dir_.WriteFile("rev.icf", "33380001\r\n" + c.body)), c.code);
    EXPECT_EQ(seen, c.seen);
  }

  ui_.Clear();
  icf_.SetMapRevisionCheck(nullptr);
  EXPECT_EQ(icf_.Read(dir_.WriteFile("rev.icf", kHead + "0000015A\r\n")), IcfResult::kMapRev)
      << "without a check every file with data is refused";
}

TEST_F(IcfFileTest, LaterLinesOverwriteEarlierOnes) {
  // The second line rewrites byte 1 using lower-case hex. Neither line touches byte 2, so it keeps
  // the pattern.
  ASSERT_EQ(icf_.Read(dir_.WriteFile("twice.icf", kHead + "0000025A5B\r\n0001017f\r\n")),
            IcfResult::kOk);
  EXPECT_EQ(image_.GetByte(0), 0x5A);
  EXPECT_EQ(image_.GetByte(1), 0x7F);
  EXPECT_EQ(image_.GetByte(2), Pattern(2));
}

TEST_F(IcfFileTest, CoverageComparesLoadedAddressesWithTheRanges) {
  // Ten bytes at 0x0000 and six at 0x000A load exactly 0x0000 to 0x000F, split across two lines.
  ASSERT_EQ(icf_.Read(dir_.WriteFile("part.icf", kHead + "00000A" + std::string(20, '1') +
                                                     "\r\n000A06" + std::string(12, '2') + "\r\n")),
            IcfResult::kOk);
  struct Case {
    std::vector<AddressRange> ranges;
    IcfResult code;
  };
  // Requiring 0x0010, which was not loaded, gives kCoverage. Leaving loaded 0x000F out of the
  // ranges gives kData. An empty list makes every loaded address unrequired, so it also gives
  // kData.
  const Case cases[] = {
      {{{0x0000, 0x000F}, {1, 0}}, IcfResult::kOk},
      {{{0x0000, 0x0007}, {0x0008, 0x000F}}, IcfResult::kOk},
      {{{0x0000, 0x0010}, {1, 0}}, IcfResult::kCoverage},
      {{{0x0000, 0x000E}, {1, 0}}, IcfResult::kData},
      // Loaded but not required wins over required but not loaded.
      {{{0x0001, 0x0020}, {1, 0}}, IcfResult::kData},
      // The list ends at a range outside the image.
      {{{0x0000, 0x000F}, {0x4000, 0x5000}, {0x0020, 0x002F}}, IcfResult::kOk},
      {{{1, 0}, {0x0000, 0x000F}}, IcfResult::kData},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(icf_.CheckCoverage(c.ranges), c.code) << c.ranges.front().last;
  }
  EXPECT_TRUE(ui_.shown().empty()) << "coverage alone shows nothing";
}

TEST_F(IcfFileTest, MessagesUseTheOverlayKeyOfEachCode) {
  // The numbers are the results' documented values; -1 and 10 name no result.
  const std::pair<int, const char*> cases[] = {
      {1, "cannot open"}, {2, "cannot write"}, {3, "other model"},
      {4, "other extra"}, {5, "other map"},    {6, "bad format\nsecond line"},
      {7, "incomplete"},  {8, "bad data"},     {9, "newer"},
      {0, nullptr},       {-1, nullptr},       {10, nullptr},
  };
  // Codes 1 to 9 each give their headline plus their own text. Code 0 and the two values outside
  // the results give an empty string.
  for (auto [code, message] : cases) {
    EXPECT_EQ(IcfFile::ResultMessage(overlay_.store(), static_cast<IcfResult>(code)),
              message == nullptr ? "" : MessageOf(message))
        << code;
  }
}

// Passes everything to the real writer except the write or commit it is told to fail; a
// failing write first hands half of its bytes on, like a disk that fills up mid-line.
class FailingWriter : public AtomicFileWriter {
 public:
  FailingWriter(int fail_write, bool fail_commit)
      : inner_(NewAtomicFileWriter()), fail_write_(fail_write), fail_commit_(fail_commit) {}
  bool Open(const std::string& path) override { return inner_->Open(path); }
  bool Write(std::string_view bytes) override {
    // writes_ counts Write calls from 1. With fail_write_ set to 0 no call matches, so only the
    // commit can fail.
    if (++writes_ != fail_write_) return inner_->Write(bytes);
    // Half the bytes reach the real temporary file before the failure, so cleanup must remove a
    // partly written file.
    inner_->Write(bytes.substr(0, bytes.size() / 2));
    return false;
  }
  // A failing commit never reaches the inner writer, so its save stays open for Abandon or
  // destruction.
  bool Commit() override { return !fail_commit_ && inner_->Commit(); }
  void Abandon() override { inner_->Abandon(); }

 private:
  std::unique_ptr<AtomicFileWriter> inner_;
  int fail_write_;
  bool fail_commit_;
  int writes_ = 0;
};

TEST_F(IcfFileTest, AFailedSaveKeepsThePreviousFileAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    int fail_write;
    bool fail_commit;
  };
  const Case cases[] = {
      {"first write", 1, false},
      {"write in the middle", 500, false},
      {"last write", 1010, false},
      {"commit", 0, true},
  };
  const std::string old_bytes = "33380001\r\n#Comment=OLD\r\n#MapRev=1\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir_.WriteFile("keep.icf", old_bytes);
    ui_.Clear();
    // The factory captures the current case, so each save in the loop gets a writer that fails at
    // that case's point.
    icf_.SetWriterFactory(
        [&c] { return std::make_unique<FailingWriter>(c.fail_write, c.fail_commit); });
    EXPECT_EQ(icf_.Write(path, kIcfFileRanges), IcfResult::kFileAccess);
    EXPECT_EQ(TempDir::ReadFile(path), old_bytes);
    // After every kind of failure, the folder holds only the old file and no temporary file.
    EXPECT_EQ(FolderEntries(dir_.path()), std::vector<std::string>{"keep.icf"});
    EXPECT_EQ(IcfFile::ResultMessage(overlay_.store(), IcfResult::kFileAccess),
              MessageOf("cannot write"));
  }
}

// A real write failure from the kernel: a file size limit below the size of a clone file
// makes write() fail part way with EFBIG.
TEST_F(IcfFileTest, AWriteThatFailsOnDiskKeepsThePreviousFile) {
  const std::string old_bytes = "previous file";
  std::string path = dir_.WriteFile("limit.icf", old_bytes);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 20000;
  // When a write passes the limit, SIGXFSZ would end the test process. Ignoring the signal turns
  // the overrun into a failing write() with EFBIG.
  auto previous_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const IcfResult code = icf_.Write(path, kIcfFileRanges);
  // The limit and the handler are restored before any check, so later tests and gtest's own output
  // are not cut short.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous_handler);

  EXPECT_EQ(code, IcfResult::kFileAccess);
  EXPECT_EQ(TempDir::ReadFile(path), old_bytes);
  EXPECT_EQ(FolderEntries(dir_.path()), std::vector<std::string>{"limit.icf"});
  // The message says why, as the system put it, and names the file.
  EXPECT_EQ(icf_.WriteError(), EFBIG);
  // Given an errno and a path, the message gains a paragraph with the system's text for that error
  // and the file name.
  EXPECT_EQ(IcfFile::ResultMessage(overlay_.store(), code, icf_.WriteError(), path),
            MessageOf("cannot write") + "\n\nFile too large: " + path);

  // The next save that works forgets the reason.
  ASSERT_EQ(icf_.Write(path, kIcfFileRanges), IcfResult::kOk);
  EXPECT_EQ(icf_.WriteError(), 0);
  // With errno 0, no reason paragraph is added.
  EXPECT_EQ(IcfFile::ResultMessage(overlay_.store(), IcfResult::kFileAccess, 0, path),
            MessageOf("cannot write"));
}

TEST_F(IcfFileTest, ASaveIntoAMissingFolderFailsToOpen) {
  EXPECT_EQ(icf_.Write((dir_.path() / "no" / "such.icf").string(), kIcfFileRanges),
            IcfResult::kFileOpen);
  // A failed open also records its errno, and no temporary file is left in the folder.
  EXPECT_EQ(icf_.WriteError(), ENOENT);
  EXPECT_TRUE(FolderEntries(dir_.path()).empty());
}

TEST_F(IcfFileTest, ASuccessfulSaveReplacesTheFileAndKeepsItsPermissions) {
  std::string path = dir_.WriteFile("replace.icf", "previous file");
  // The 0640 mode is not what a new file would get under the usual mask, so a replacement that
  // kept the new file's own mode would fail this test.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(icf_.Write(path, kIcfFileRanges), IcfResult::kOk);
  EXPECT_EQ(TempDir::ReadFile(path).substr(0, 10), "33380001\r\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(FolderEntries(dir_.path()), std::vector<std::string>{"replace.icf"});
}

TEST(IcfFile, UsingTheFileWithoutAnImageIsAProgramFault) {
  IcfFile unattached;
  // Read without an attached image ends the process with kFatalExitStatus and a message matching
  // No EEPROM image. EXPECT_EXIT runs the call in a child process, so the test itself survives.
  EXPECT_EXIT((void)unattached.Read(GoldenPath()), ::testing::ExitedWithCode(kFatalExitStatus),
              "No EEPROM image");
}

}  // namespace
