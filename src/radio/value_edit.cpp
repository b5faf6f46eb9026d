/*
 * Holds the state of the latitude and longitude entry dialog as one character per mask place plus
 * a caret, with no window of its own. The constructor picks the mask, splits its pattern into
 * places, fills them from the starting text and may type the opening digit. The key and caret
 * methods then change places_ and caret_, guided by Editable, which counts only "9" and "l"
 * pattern places as editable. Render turns the places into text, with "_" for display or "0" for
 * checking, and IsValid, Problem and CommitText all judge the "0"-filled text through the position
 * parser.
 */
#include "radio/value_edit.h"

#include <array>
#include <utility>

#include "platform/fatal.h"
#include "radio/value_format.h"

namespace {

// Marks a place that holds no typed character; Render always replaces it, so it never reaches the
// shown or committed text.
constexpr char kUnfilled = '\0';

// The degree sign is one place after SplitChars, so " 99°99.9999'l" has 13 places with the letter
// at 12; a latitude starts editing at 1 because place 0 is a fixed blank.
constexpr std::array<ValueEditMask, 2> kMasks = {{
    {kMaskLatitude, "! 99\u00B099.9999'>l;1;_", " 99\u00B099.9999'l", 1, 1, 12},
    {kMaskLongitude, "!999\u00B099.9999'>l;1;_", "999\u00B099.9999'l", 0, 0, 12},
}};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

const ValueEditMask* FindValueEditMask(int kind) {
  for (const ValueEditMask& mask : kMasks) {
    if (mask.kind == kind) return &mask;
  }
  return nullptr;
}

ValueEdit::ValueEdit(int kind, std::string start_text, int opening_key)
    : mask_(FindValueEditMask(kind)), start_text_(std::move(start_text)) {
  if (mask_ == nullptr) {
    FatalError("Unknown edit mask kind (" + std::to_string(kind) + ").");
    // The return keeps the rest of the constructor from using the null mask.
    return;
  }
  pattern_ = SplitChars(mask_->pattern);
  places_.assign(pattern_.size(), kUnfilled);
  SetText(start_text_);
  caret_ = mask_->initial_caret;
  // A typed opening digit overwrites the first editable place; for example, a latitude opened with
  // "4" puts "4" in place 1 and leaves the caret at 2.
  if (opening_key >= '0' && opening_key <= '9') {
    caret_ = mask_->first_editable;
    Type(opening_key);
  }
}

bool ValueEdit::Editable(int place) const {
  if (place < 0 || place >= static_cast<int>(pattern_.size())) return false;
  const std::string_view p = pattern_[static_cast<size_t>(place)];
  return p == "9" || p == "l";
}

bool ValueEdit::Fits(int place, char c) const {
  const std::string_view p = pattern_[static_cast<size_t>(place)];
  if (p == "9") return IsDigit(c);
  if (p == "l") return IsLetter(c);
  return false;
}

int ValueEdit::NextEditable(int from) const {
  // A negative start is raised to 0, so a search never indexes before the first place.
  for (int place = from < 0 ? 0 : from; place < static_cast<int>(pattern_.size()); ++place) {
    if (Editable(place)) return place;
  }
  return -1;
}

int ValueEdit::PreviousEditable(int from) const {
  for (int place = from; place >= 0; --place) {
    if (Editable(place)) return place;
  }
  return -1;
}

std::string ValueEdit::Render(char unfilled) const {
  std::string text;
  for (size_t place = 0; place < pattern_.size(); ++place) {
    if (!Editable(static_cast<int>(place))) {
      // Fixed places copy their pattern entry, so the degree sign comes out as its full UTF-8
      // sequence.
      text += pattern_[place];
    } else {
      text += places_[place] == kUnfilled ? unfilled : places_[place];
    }
  }
  return text;
}

std::string ValueEdit::Text() const {
  return Render('_');
}

std::string ValueEdit::FilledText() const {
  return Render('0');
}

bool ValueEdit::AcceptsKey(int key) {
  if (key >= '0' && key <= '9') return true;
  switch (key) {
    case 'E':
    case 'N':
    case 'S':
    case 'W':
    case 'e':
    case 'n':
    case 's':
    case 'w':
      return true;
    default:
      return false;
  }
}

bool ValueEdit::Type(int key) {
  if (!AcceptsKey(key)) return false;
  const int place = NextEditable(caret_);
  const char c = static_cast<char>(key);
  // The caret skips fixed places but not unfitting ones: with the caret on a digit place, "N" is
  // refused instead of jumping to the letter place.
  if (place < 0 || !Fits(place, c)) return false;
  places_[static_cast<size_t>(place)] = Upper(c);
  const int next = NextEditable(place + 1);
  // After the last place there is no next editable place, so the caret goes to last_editable + 1,
  // which is 13 for both masks.
  caret_ = next >= 0 ? next : mask_->last_editable + 1;
  return true;
}

void ValueEdit::Erase() {
  // From caret 13 this clears place 12 and moves the caret there; on a latitude at caret 1 the
  // search finds only the fixed place 0 and nothing changes.
  const int place = PreviousEditable(caret_ - 1);
  if (place < 0) return;
  places_[static_cast<size_t>(place)] = kUnfilled;
  caret_ = place;
}

void ValueEdit::Delete() {
  // On a fixed place or with the caret at 13, Delete does nothing.
  if (Editable(caret_)) places_[static_cast<size_t>(caret_)] = kUnfilled;
}

void ValueEdit::Home() {
  caret_ = mask_->first_editable;
}

void ValueEdit::End() {
  caret_ = mask_->last_editable + 1;
}

void ValueEdit::Left() {
  if (caret_ <= mask_->first_editable) return;
  const int place = PreviousEditable(caret_ - 1);
  if (place >= 0) caret_ = place;
}

void ValueEdit::Right() {
  if (caret_ >= mask_->last_editable) return;
  const int place = NextEditable(caret_ + 1);
  if (place >= 0) caret_ = place;
}

void ValueEdit::SetCaret(int caret) {
  const int size = static_cast<int>(pattern_.size());
  // Values outside the field are clamped: -3 becomes 0 and 20 becomes 13.
  caret_ = caret < 0 ? 0 : caret > size ? size : caret;
}

void ValueEdit::SetText(std::string_view text) {
  const std::vector<std::string_view> chars = SplitChars(text);
  for (size_t place = 0; place < pattern_.size(); ++place) {
    if (!Editable(static_cast<int>(place))) continue;
    places_[place] = kUnfilled;
    // Characters are matched by position, so "_" or a blank at an editable place fails Fits and
    // leaves the place unfilled.
    if (place < chars.size() && chars[place].size() == 1 &&
        Fits(static_cast<int>(place), chars[place][0])) {
      places_[place] = Upper(chars[place][0]);
    }
  }
}

bool ValueEdit::IsValid() const {
  // Every kind other than latitude is read as longitude; kMasks holds only these two kinds.
  const PositionAxis axis =
      mask_->kind == kMaskLatitude ? PositionAxis::kLatitude : PositionAxis::kLongitude;
  return ParsePositionText(axis, FilledText()).has_value();
}

std::string ValueEdit::Problem() const {
  const PositionAxis axis =
      mask_->kind == kMaskLatitude ? PositionAxis::kLatitude : PositionAxis::kLongitude;
  return PositionTextProblem(axis, FilledText());
}

std::string ValueEdit::CommitText() const {
  // An invalid text gives back the starting text unchanged, so the cell keeps its value.
  return IsValid() ? FilledText() : start_text_;
}
