// ICF clone files: a plain-text dump of an EEPROM image.
//
// A file is a header line with the model code, comment lines ("#Comment=...", "#MapRev=1")
// and data lines that each carry an address, a byte count and the bytes in hexadecimal.
// IcfFile writes an image to such a file and reads one back into an image, checks the
// model code, the map revision and which addresses the file covers, and shows its own
// messages through the user-interface service.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/text_store.h"
#include "platform/atomic_file.h"
#include "radio/eeprom_image.h"
#include "radio/model_types.h"

// The map revision this program writes and the only one it accepts.
inline constexpr int kIcfMapRevision = 1;

// What a clone file holds: the clone area of the image.
inline constexpr const auto& kIcfFileRanges = memory_map::kCloneAreaRanges;

// Results of writing and reading. Each one but kOk has an overlay message. The numbers stay
// as they are: ps-t58a-cli exits with them, and scripts and the help pages rely on them.
enum class IcfResult : int {
  kOk = 0,
  kFileOpen = 1,    // the file could not be opened (or read)
  kFileAccess = 2,  // a write to the file failed
  kModel = 3,       // header high part differs from the expected model code
  kExtra = 4,       // header low part differs from the expected model code
  kMapRev = 5,      // the map revision was refused
  kFormat = 6,      // malformed header or data line
  kCoverage = 7,    // a required address is missing from the file
  kData = 8,        // an address outside the image or the required ranges; content refused
  kNewer = 9,       // the image was made for a newer program
};

class IcfFile {
 public:
  // Decides whether a file's map revision is acceptable. It receives the revision of the
  // "#MapRev=" line read before the first data line, or -1 when there was none. Whatever
  // the caller's check needs it captures.
  using MapRevisionCheck = std::function<bool(int revision)>;

  // Makes the writer a save goes through; tests hand in one that fails on purpose.
  using WriterFactory = std::function<std::unique_ptr<AtomicFileWriter>()>;

  // Starts with the radio family's model code (kRadioModelCodeHigh/Low), an empty comment, map
  // revision -1, no map revision check (every file with data lines is refused with kMapRev until
  // one is set) and no image.
  IcfFile();

  // Binds the image that Write saves and Read fills; the caller keeps ownership and keeps
  // the image alive while this object uses it. Sizes both address bitmaps for the image and
  // marks every address of the image as required. Write, Read and CheckCoverage without an
  // attached image are a program fault (fatal).
  void Attach(EepromImage* image);

  // The model code written into the header and expected in it. Only the low 16 bits of each
  // part count: the header has room for four hexadecimal digits per part.
  void SetModelCodeHigh(unsigned int high) { model_high_ = high & 0xFFFF; }
  void SetModelCodeLow(unsigned int low) { model_low_ = low & 0xFFFF; }

  // The comment written into the "#Comment=" line; the text is copied. A line break in it
  // is written as a blank, so that the comment can never end its line early.
  void SetComment(const std::string& comment) { comment_ = comment; }

  // The revision written into the "#MapRev=" line. Read sets it to what the file says (-1
  // when the file has no "#MapRev=" line).
  void SetMapRevision(int revision) { map_revision_ = revision; }
  int GetMapRevision() const { return map_revision_; }

  // The check Read applies to the map revision before the first data line. An empty check
  // refuses every file that has data lines.
  void SetMapRevisionCheck(MapRevisionCheck check) { map_revision_check_ = std::move(check); }

  // The check the program uses: accepts exactly revision 1.
  static bool AcceptsProgramRevision(int revision) { return revision == kIcfMapRevision; }

  // Replaces the writer used by Write (by default the local-file writer).
  void SetWriterFactory(WriterFactory factory) { writer_factory_ = std::move(factory); }

  // Saves the image: header, comment and map revision lines, then the data lines of every
  // range of the list, up to its terminator (an entry with last < first), the end of the
  // span, or the first range whose first or last address is outside the image. Each line
  // ends with CR LF. The file is replaced atomically: the bytes go to a temporary file in
  // the same folder, which replaces the target only when all of it was written and synced.
  // kOk; kFileOpen when the file cannot be created; kFileAccess when a write fails. On failure
  // the previous file at the path is untouched and nothing is left behind. The image is
  // never changed. Shows nothing: the caller shows ResultMessage of a failure.
  [[nodiscard]] IcfResult Write(const std::string& path, std::span<const AddressRange> ranges);

  // Why the last Write failed, as the system said it: the error number (ENOSPC for a full
  // disk, EFBIG past the file size limit, ENOENT for a missing folder...), 0 after a Write
  // that succeeded or when the writer could not tell.
  int WriteError() const { return write_error_; }

  // Loads a file into the image. Lines may end with LF or CR LF. Without a range list the
  // result is that of the file's own checks; with one, a file that passes them is also
  // checked with CheckCoverage. Any result but kFileAccess and kNewer. On any result but kOk
  // the image is restored byte for byte to what it was before the call. Shows nothing: the
  // caller shows ResultMessage of a failure.
  [[nodiscard]] IcfResult Read(const std::string& path);
  [[nodiscard]] IcfResult Read(const std::string& path, std::span<const AddressRange> ranges);

  // Compares the addresses the last Read loaded with the ranges (stopping like Write):
  // kOk when they are exactly the same, kData when some loaded address is not in the
  // ranges, otherwise kCoverage (some address of the ranges was not loaded). The ranges
  // become the required addresses. Shows nothing.
  [[nodiscard]] IcfResult CheckCoverage(std::span<const AddressRange> ranges);

  // The message of a result, for the caller to show with the warning icon: the overlay texts
  // of GI_Mess_FileErr_Headline and of the result's key, separated by a blank line. Empty for
  // kOk and for a number that names no result. A missing overlay key is fatal, as every
  // overlay lookup.
  static std::string ResultMessage(TextStore& texts, IcfResult code);
  // The same, followed by the system's reason (the text of `error_number`, none for 0) and
  // the path concerned, for a file that could not be written.
  static std::string ResultMessage(TextStore& texts, IcfResult code, int error_number,
                                   const std::string& path);

  // The overlay key of a result's message; empty for kOk and for a number that names no
  // result.
  static std::string MessageKey(IcfResult code);

 private:
  class LineReader;

  void RequireImage() const;
  void FitBitmapsToImage();
  IcfResult ReadLines(LineReader& reader);
  IcfResult ParseDataLine(const std::string& line);
  void MarkRanges(std::span<const AddressRange> ranges, std::vector<uint8_t>* bitmap) const;
  bool WriteLines(AtomicFileWriter& writer, std::span<const AddressRange> ranges) const;
  IcfResult ReadFile(const std::string& path, const std::span<const AddressRange>* ranges);

  EepromImage* image_ = nullptr;
  unsigned int model_high_ = kRadioModelCodeHigh;
  unsigned int model_low_ = kRadioModelCodeLow;
  std::string comment_;
  int bytes_per_line_ = 16;
  int map_revision_ = -1;
  int32_t bitmap_image_size_ = 0;  // the image size the bitmaps were made for
  std::vector<uint8_t> required_;  // bit (a % 8) of byte a / 8, least significant bit first
  std::vector<uint8_t> loaded_;
  MapRevisionCheck map_revision_check_;
  WriterFactory writer_factory_;
  int write_error_ = 0;
};
