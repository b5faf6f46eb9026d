/*
 * Maps the definition language's colour names to colour values through a name hash built once from
 * a fixed table. ParseColour looks a name up in that hash and turns the stored signed number back
 * into a Colour.
 */
#include "sheet/colour_table.h"

#include <string>

#include "base/name_hash.h"

namespace {

struct NamedColour {
  const char* name;
  Colour value;
};

// The names are the overlay's, misspelt "clHightlightText" included.
constexpr NamedColour kColours[] = {
    {"clAqua", 0xFFFF00},
    {"clBlack", 0x000000},
    {"clBlue", 0xFF0000},
    {"clDkGray", 0x808080},
    {"clFuchsia", 0xFF00FF},
    {"clGray", 0x808080},
    {"clGreen", 0x008000},
    {"clLime", 0x00FF00},
    {"clLtGray", 0xC0C0C0},
    {"clMaroon", 0x000080},
    {"clNavy", 0x800000},
    {"clOlive", 0x008080},
    {"clPurple", 0x800080},
    {"clRed", 0x0000FF},
    {"clSilver", 0xC0C0C0},
    {"clTeal", 0x808000},
    {"clWhite", 0xFFFFFF},
    {"clYellow", 0x00FFFF},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", clWindow},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", clWindowText},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHightlightText", 0x8000000E},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", clGrayText},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
};

const NameHash& ColourHash() {
  // A function-local static is built on the first call, and the language runs that initialisation
  // only once, even with concurrent callers.
  static const NameHash hash = [] {
    NameHash table(101);
    // The values are colour bit patterns; the hash stores them as signed 32-bit numbers.
    for (const NamedColour& c : kColours) table.Add(c.name, static_cast<int32_t>(c.value));
    return table;
  }();
  return hash;
}

}  // namespace

std::optional<Colour> ParseColour(std::string_view name) {
  // Find takes a std::string, so each lookup copies the name.
  const NameHash::Node* node = ColourHash().Find(std::string(name));
  if (node == nullptr) return std::nullopt;
  // Converting back restores the same bit pattern: clWindow's value is stored as a negative number
  // and comes out as clWindow again.
  return static_cast<Colour>(node->value);
}
