// Texts kept in the image: fixed-width names and comments with their character sets, and the
// 9- or 10-digit IDs (DSC self ID, DSC individual IDs, ATIS ID) with the self-ID check byte.
//
// Protocol and answer: radio/value_format.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "radio/value_format.h"
#include "sheet/cell_capsule.h"

// The characters a stored text may hold after a commit.
enum class TextCharSet {
  kPrintable,  // any of 32-126 (the clone comment)
  kComment,    // comments and names: upper case, the 63 characters of 0x20-0x5F without "@"
  kName,       // free-channel names: the comment set, but the last character "A", "B" or blank
};

// The 63 characters of comments and names.
inline constexpr std::string_view kCommentChars =
    " !\"#$%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";

// The text of stored bytes: every byte outside 32-126 shown as a blank, trailing blanks
// removed.
std::string StoredTextView(std::string_view stored);

// The bytes a typed text is stored as, in a field of width bytes: its first width
// characters, each character outside 32-126 (non-ASCII ones included) a blank, padded with
// blanks to the width; then the character set applied.
std::string StoredTextOf(std::string_view typed, size_t width, TextCharSet set);

// Applies a character set to stored bytes in place. kComment: lower-case letters become
// upper case, anything else outside the set a blank. kName: each character outside its set
// (the comment set, for the last character "AB ") is case-swapped and kept when that form is
// in the set, else a blank; "ch1" becomes "CH ". kPrintable: bytes outside 32-126 become
// blanks.
void ApplyCharSet(std::string& stored, TextCharSet set);

// What the editor of a text field of width bytes takes: width characters of the set; the
// comment and name sets upper-case typed letters.
EditorLimits TextEditorLimits(size_t width, TextCharSet set);

// A fixed-width text cell over the stored bytes (the width is stored.size()), shown as
// StoredTextView. Commit (kEditCommit or kEditChosen): StoredTextOf the text, always taken.
// Keys: printable characters start the editor; Enter, Space, Backspace and the
// begin-editing key open it on the current text, limited by TextEditorLimits.
FormatAnswer<std::string> FormatText(CellCapsule& capsule, std::string_view stored,
                                     TextCharSet set);

// The 5 bytes of an ID: two decimal digits per byte as a number 0-99, the first digit in the
// tens. A byte above 99 means no ID is set.
using DigitId = std::array<uint8_t, 5>;

// The cleared ID.
inline constexpr DigitId kNoDigitId = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// True when every byte is at most 99.
bool DigitIdSet(const DigitId& id);

// The first digit_count digits of a set ID (digit i from byte i / 2, tens for even i, units
// for odd i), "" for an ID that is not set.
std::string DigitIdText(const DigitId& id, int digit_count);

// The check byte stored after the self ID: the check value of the 5 bytes (CheckValue,
// radio/image_fields.h); 0xFF while no ID is set.
uint8_t DigitIdCheckByte(const DigitId& id);

// An ID of digit_count (9 or 10) digits, shown as DigitIdText, or unset_text on a draw call
// while no ID is set.
// Commit: the digits of the text; exactly digit_count of them are stored (digits past the
// count in the last byte are 0); a text without digits clears the ID (kNoDigitId); any other
// number of digits is refused, the ID kept and the reason given in the status text ("An
// MMSI has 9 digits"), so that a mistyped ID never wipes a valid one.
// Keys: digits and "." start the editor; Enter and the begin-editing key open it. The editor
// takes digit_count digits.
FormatAnswer<DigitId> FormatDigitId(CellCapsule& capsule, const DigitId& id, int digit_count,
                                    std::string_view unset_text = {});
