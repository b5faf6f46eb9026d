// The core's font record and the font descriptions of the definition language.
//
// A font description is seven fields separated by ",": charset, face name, colour, height, size,
// style, pitch; for example "DEFAULT_CHARSET,,clWindowText,-17,,,". The core only records what
// the description asks for; the GUI maps the record to a real font.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/colour_table.h"

// Style bits of FontRecord::style.
inline constexpr uint8_t kFontBold = 0x01;
inline constexpr uint8_t kFontItalic = 0x02;
inline constexpr uint8_t kFontUnderline = 0x04;
inline constexpr uint8_t kFontStrikeOut = 0x08;

// Pitch values of FontRecord::pitch.
inline constexpr int32_t kPitchDefault = 0;
inline constexpr int32_t kPitchVariable = 1;
inline constexpr int32_t kPitchFixed = 2;

// Charset value of "DEFAULT_CHARSET".
inline constexpr int32_t kDefaultCharset = 1;

// Screen resolution that links height in pixels and size in points, as the toolkit's fonts do.
inline constexpr int32_t kFontPixelsPerInch = 96;

// The face a description starts from: "MS Sans Serif", or the Japanese default face when the system
// language is Japanese. The record keeps this name; the GUI decides what it looks like.
inline constexpr const char* kDefaultFaceWestern = "MS Sans Serif";
inline constexpr const char* kDefaultFaceJapanese = "ＭＳ Ｐゴシック";
const std::string& SystemDefaultFace();
// Chosen once at start from the system's primary language; western until then.
void SetJapaneseDefaultFace(bool japanese);

// A font as the definition language describes it. A default record is the toolkit's default
// font: default charset, the system default face, window-text colour, 8 points, no style.
struct FontRecord {
  int32_t charset = kDefaultCharset;
  std::string face = SystemDefaultFace();
  Colour colour = clWindowText;
  int32_t height = -11;  // pixels; negative means character height without internal leading
  int32_t size = 8;      // points, derived from the height and the other way round
  uint8_t style = 0;     // kFont* bits
  int32_t pitch = kPitchDefault;

  // Height and size describe the same thing: setting one recomputes the other at 96 pixels
  // per inch, as the toolkit does.
  void SetHeight(int32_t pixels);
  void SetSize(int32_t points);

  bool operator==(const FontRecord&) const = default;
};

// Applies a font description to the font: each present, non-empty field replaces its part; missing
// and empty fields, unknown names and a height or size of 0 change nothing. A present face
// field first resets the face to SystemDefaultFace(), so an empty one selects that face.
// Height and size may be "%" p: p percent of the current value, a result of 0 becoming 1.
void ParseFont(std::string_view text, FontRecord* font);
