/*
 * Parses the font part of a cell description into a FontRecord and keeps its pixel height and
 * point size in step. ParseFont splits up to seven comma-separated fields (charset, face, colour,
 * height, size, style and pitch) and changes only the fields that are present and recognised, so
 * it layers changes onto a font already filled in. Height and size are derived from each other
 * through NegatedMulDiv. The default face depends on a process-wide flag set by
 * SetJapaneseDefaultFace.
 */
#include "sheet/font_record.h"

#include <array>
#include <vector>

#include "sheet/text_scan.h"

using text_scan::ParseInt;
using text_scan::SkipBlanks;
using text_scan::TrimTrailingBlanks;

namespace {

bool g_japanese_face = false;

struct NamedValue {
  std::string_view name;
  int32_t value;
};

constexpr NamedValue kCharsets[] = {
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
};

constexpr NamedValue kStyles[] = {
    {"fsBold", kFontBold},
    {"fsItalic", kFontItalic},
    {"fsUnderline", kFontUnderline},
    {"fsStrikeOut", kFontStrikeOut},
};

constexpr NamedValue kPitches[] = {
    {"fpDefault", kPitchDefault},
    {"fpVariable", kPitchVariable},
    {"fpFixed", kPitchFixed},
};

template <size_t N>
const NamedValue* Lookup(const NamedValue (&table)[N], std::string_view name) {
  for (const NamedValue& entry : table) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// -(a * b / c) rounded half away from zero, as the toolkit converts pixels and points (a
// positive height is a negative size and the other way round). Held at the 32-bit range.
int32_t NegatedMulDiv(int32_t a, int32_t b, int32_t c) {
  // Example: a = 10, b = 3, c = 4 gives product 30, half 2 and (30 + 2) / 4 = 8, so -8 (7.5
  // rounded away from zero); a = -10 gives (-30 - 2) / 4 = -8, so 8.
  const int64_t product = int64_t{a} * b;
  const int64_t half = c / 2;
  const int64_t result = -(product >= 0 ? (product + half) / c : (product - half) / c);
  if (result > INT32_MAX) return INT32_MAX;
  if (result < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(result);
}

// The new value of a height or size field, or 0 for "no change". "%" p scales the current
// value, truncating like integer division; a scaled result of 0 becomes 1.
int32_t ScaledOrAbsolute(std::string_view field, int32_t current) {
  if (!field.empty() && field.front() == '%') {
    // Example: a current value of 12 with "%150" gives 18, and with "%5" gives 60 / 100 = 0,
    // returned as 1 so that it is not read as "no change".
    const int64_t scaled = int64_t{current} * ParseInt(field.substr(1)) / 100;
    if (scaled == 0) return 1;
    if (scaled > INT32_MAX) return INT32_MAX;
    if (scaled < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(scaled);
  }
  return ParseInt(field);
}

}  // namespace

const std::string& SystemDefaultFace() {
  static const std::string western = kDefaultFaceWestern;
  static const std::string japanese = kDefaultFaceJapanese;
  // Both strings are built on the first call; the flag only picks which one is returned.
  return g_japanese_face ? japanese : western;
}

void SetJapaneseDefaultFace(bool japanese) {
  g_japanese_face = japanese;
}

void FontRecord::SetHeight(int32_t pixels) {
  height = pixels;
  // Setting either value derives the other, so height and size never disagree after a change
  // through these setters.
  size = NegatedMulDiv(pixels, 72, kFontPixelsPerInch);
}

void FontRecord::SetSize(int32_t points) {
  size = points;
  height = NegatedMulDiv(points, kFontPixelsPerInch, 72);
}

void ParseFont(std::string_view text, FontRecord* font) {
  std::array<std::string_view, 7> fields;
  size_t count = 0;
  // At most seven fields are taken; text after a seventh comma is ignored, and fields never
  // reached stay empty.
  while (count < fields.size()) {
    const size_t comma = text.find(',');
    fields[count++] = SkipBlanks(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }

  // Each check below skips empty fields; a charset name not in the table leaves the charset
  // unchanged.
  if (!fields[0].empty()) {
    if (const NamedValue* charset = Lookup(kCharsets, TrimTrailingBlanks(fields[0]))) {
      font->charset = charset->value;
    }
  }
  // A face field that is present resets the face to the system default, even when it is empty; a
  // non-empty one then replaces it. Example: "ANSI_CHARSET,,clRed" selects the default face.
  if (count > 1) {
    font->face = SystemDefaultFace();
    if (!fields[1].empty()) font->face = std::string(fields[1]);
  }
  if (!fields[2].empty()) {
    if (std::optional<Colour> colour = ParseColour(fields[2])) font->colour = *colour;
  }
  if (!fields[3].empty()) {
    // A result of 0, whether written or from ParseInt, leaves height and size unchanged; otherwise
    // SetHeight also derives the size.
    if (const int32_t height = ScaledOrAbsolute(fields[3], font->height); height != 0) {
      font->SetHeight(height);
    }
  }
  if (!fields[4].empty()) {
    // Size is applied after height, so a line with both ends with this size and the height derived
    // from it.
    if (const int32_t size = ScaledOrAbsolute(fields[4], font->size); size != 0) {
      font->SetSize(size);
    }
  }
  if (!fields[5].empty()) {
    uint8_t style = 0;
    bool matched = false;
    std::string_view rest = fields[5];
    while (true) {
      const size_t plus = rest.find('+');
      // Style names joined by '+' are OR-ed together, and unknown names are skipped:
      // "fsBold+fsItalic" sets both bits, while a field with no known name leaves the style
      // unchanged.
      if (const NamedValue* name = Lookup(kStyles, rest.substr(0, plus))) {
        style = static_cast<uint8_t>(style | name->value);
        matched = true;
      }
      if (plus == std::string_view::npos) break;
      rest.remove_prefix(plus + 1);
    }
    if (matched) font->style = style;
  }
  if (!fields[6].empty()) {
    if (const NamedValue* pitch = Lookup(kPitches, fields[6])) font->pitch = pitch->value;
  }
}
