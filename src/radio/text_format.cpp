/*
 * Converts between the raw bytes of fixed-width text and ID fields in the image and the text a
 * cell shows or the user types. Text fields go from stored bytes through StoredTextView to the
 * display, and from typed text through StoredTextOf, which cuts and pads to the width and then
 * applies ApplyCharSet, back to bytes. FormatText ties these to the capsule protocol and sets
 * TextEditorLimits only when the editor opens. IDs pack two decimal digits per byte: DigitIdText
 * reads them, ParseDigitId packs typed digits, and FormatDigitId drives both, putting any refusal
 * into the capsule's status text.
 */
#include "radio/text_format.h"

#include <optional>
#include <utility>

#include "radio/image_fields.h"

namespace {

bool Printable(char c) {
  return c >= 32 && c <= 126;
}

bool InSet(char c, std::string_view set) {
  return set.find(c) != std::string_view::npos;
}

char SwapCase(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

}  // namespace

std::string StoredTextView(std::string_view stored) {
  std::string text;
  text.reserve(stored.size());
  for (const char c : stored) text.push_back(Printable(c) ? c : ' ');
  // When every byte is a blank, or the text is empty, find_last_not_of gives npos, and npos + 1
  // wraps to 0, so the whole text is erased and "" is returned.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void ApplyCharSet(std::string& stored, TextCharSet set) {
  for (size_t i = 0; i < stored.size(); ++i) {
    char& c = stored[i];
    switch (set) {
      case TextCharSet::kPrintable:
        if (!Printable(c)) c = ' ';
        break;
      case TextCharSet::kComment:
        // Lower-case letters are raised before the set test, so "a" is kept as "A"; a character
        // such as "@" or "`" that is still outside the set becomes a blank.
        if (c >= 'a' && c <= 'z') c = SwapCase(c);
        if (!InSet(c, kCommentChars)) c = ' ';
        break;
      case TextCharSet::kName: {
        // Only the last byte is held to "AB "; for example "ch1" gives "C" and "H" by case swap,
        // and the final "1" is in neither form of the set, so it becomes a blank: "CH ".
        const std::string_view allowed = i + 1 == stored.size() ? "AB " : kCommentChars;
        if (!InSet(c, allowed)) c = InSet(SwapCase(c), allowed) ? SwapCase(c) : ' ';
        break;
      }
    }
  }
}

std::string StoredTextOf(std::string_view typed, size_t width, TextCharSet set) {
  std::string stored;
  for (const std::string_view c : SplitChars(typed)) {
    // Counting stops at width characters, and a multi-byte character becomes a single blank, so
    // the stored size never exceeds width before the padding below.
    if (stored.size() == width) break;
    stored.push_back(c.size() == 1 && Printable(c[0]) ? c[0] : ' ');
  }
  stored.resize(width, ' ');
  ApplyCharSet(stored, set);
  return stored;
}

EditorLimits TextEditorLimits(size_t width, TextCharSet set) {
  EditorLimits limits;
  limits.max_chars = static_cast<int>(width);
  if (set == TextCharSet::kPrintable) {
    // The loop bound is 127, so c runs from blank to "~" and never reaches a value that would
    // overflow char.
    for (char c = 32; c < 127; ++c) limits.chars.push_back(c);
  } else {
    // Names take the comment set too; the rule of their last character is applied at the
    // commit, where the whole name is known.
    limits.chars = kCommentChars;
    limits.upper_case = true;
  }
  return limits;
}

FormatAnswer<std::string> FormatText(CellCapsule& capsule, std::string_view stored,
                                     TextCharSet set) {
  FormatAnswer<std::string> answer;
  const int action = capsule.action;
  bool open_on_text = false;
  bool start_with_key = false;
  if (Interactive(capsule)) {
    if (capsule.edit_mode == kEditCommit || capsule.edit_mode == kEditChosen) {
      answer.value = StoredTextOf(capsule.edit_text, stored.size(), set);
    } else if (capsule.edit_mode == kEditNone) {
      open_on_text = IsEnterKey(action) || action == kActionSpace || action == kActionBackspace;
      start_with_key = !open_on_text && IsPrintableKey(action);
    }
  }
  // After a commit the new value is shown at once, so the cell does not show the old text while
  // the handler writes the new one.
  ShowText(capsule, StoredTextView(answer.value ? std::string_view(*answer.value) : stored));
  if (open_on_text) answer.result = OpenEditorOnText(capsule);
  if (start_with_key) answer.result = StartEditingWith(capsule, action);
  // Limits are set only when one of the two paths above asked for the editor; other calls leave
  // the capsule's editor_limits as they were.
  if (answer.result == HandlerResult::kOpenEditor)
    capsule.editor_limits = TextEditorLimits(stored.size(), set);
  return answer;
}

bool DigitIdSet(const DigitId& id) {
  for (const uint8_t byte : id) {
    // One byte above 99 makes the whole ID unset, even when the other bytes hold valid pairs.
    if (byte > 99) return false;
  }
  return true;
}

std::string DigitIdText(const DigitId& id, int digit_count) {
  if (!DigitIdSet(id)) return "";
  std::string text;
  for (int i = 0; i < digit_count && i < 10; ++i) {
    const uint8_t byte = id[static_cast<size_t>(i / 2)];
    // Byte i / 2 gives two digits; for example byte 47 gives "4" at an even i and "7" at an odd i.
    int digit = i % 2 == 0 ? byte / 10 : byte % 10;
    if (digit > 9) digit = 9;
    text.push_back(static_cast<char>('0' + digit));
  }
  return text;
}

uint8_t DigitIdCheckByte(const DigitId& id) {
  // 0xFF is the check byte of an unset ID; CheckValue is used only for a set ID.
  if (!DigitIdSet(id)) return 0xFF;
  return CheckValue(id);
}

namespace {

// The ID a typed text stands for: none for a wrong number of digits (with the reason in
// *refusal), the cleared ID for a text without digits.
std::optional<DigitId> ParseDigitId(const std::string& typed, int digit_count,
                                    std::string* refusal) {
  const std::string digits = KeepChars(typed, "0123456789");
  if (digits.empty()) return kNoDigitId;
  // For example, with digit_count 9 and typed "12345678", 8 digits are found and the status reads
  // "An MMSI has 9 digits, not 8; the ID stays as it was".
  if (static_cast<int>(digits.size()) != digit_count || digit_count < 1 || digit_count > 10) {
    const std::string what = digit_count == 10 ? "An ATIS ID" : "An MMSI";
    *refusal = what + " has " + std::to_string(digit_count) + " digits, not " +
               std::to_string(digits.size()) + "; the ID stays as it was";
    return std::nullopt;
  }
  DigitId id = {0, 0, 0, 0, 0};
  for (size_t i = 0; i < digits.size(); ++i) {
    const int digit = digits[i] - '0';
    // Even digits fill the tens and odd digits the units, so nine digits "123456789" pack as {12,
    // 34, 56, 78, 90}, with the unused units of the last byte left at 0.
    id[i / 2] = static_cast<uint8_t>(id[i / 2] + (i % 2 == 0 ? digit * 10 : digit));
  }
  return id;
}

}  // namespace

FormatAnswer<DigitId> FormatDigitId(CellCapsule& capsule, const DigitId& id, int digit_count,
                                    std::string_view unset_text) {
  FormatAnswer<DigitId> answer;
  const int action = capsule.action;
  if (Interactive(capsule)) {
    if (capsule.edit_mode == kEditCommit) {
      // On a refusal the value stays empty, so the handler writes nothing and the stored ID is
      // kept.
      answer.value = ParseDigitId(capsule.edit_text, digit_count, &capsule.status_text);
    } else if (capsule.edit_mode == kEditNone) {
      if (IsDigitKey(action) || action == '.' || IsEnterKey(action)) {
        answer.result = HandlerResult::kOpenEditor;
      }
    }
  }
  const DigitId& shown = answer.value ? *answer.value : id;
  // Only draw calls show unset_text; any other call on an unset ID shows the "" that DigitIdText
  // gives.
  if (!DigitIdSet(shown) && action == kActionDraw && !unset_text.empty()) {
    ShowText(capsule, std::string(unset_text));
  } else {
    ShowText(capsule, DigitIdText(shown, digit_count));
  }
  if (answer.result == HandlerResult::kOpenEditor) {
    capsule.editor_limits = EditorLimits{digit_count, "0123456789", false};
    if (IsEnterKey(action)) {
      // Enter opens the editor on the digits already shown, while a digit or "." replaces them
      // with the single typed character.
      OpenEditorOnText(capsule);
    } else {
      StartEditingWith(capsule, action);
    }
  }
  return answer;
}
