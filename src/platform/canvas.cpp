#include "platform/canvas.h"

namespace {

// The classic theme's button face (0x00BBGGRR), which its menus, borders and 3-D light share.
constexpr CanvasColour kClassicButtonFace = 0xC8D0D4u;

}  // namespace

SystemPalette::SystemPalette()
    : colours_{
          kClassicButtonFace,  //  0 scroll bar
          0xA56E3Au,           //  1 desktop background
          0x6A240Au,           //  2 active caption
          0x808080u,           //  3 inactive caption
          kClassicButtonFace,  //  4 menu
          0xFFFFFFu,           //  5 window
          0x000000u,           //  6 window frame
          0x000000u,           //  7 menu text
          0x000000u,           //  8 window text
          0xFFFFFFu,           //  9 caption text
          kClassicButtonFace,  // 10 active border
          kClassicButtonFace,  // 11 inactive border
          0x808080u,           // 12 application work space
          0x6A240Au,           // 13 highlight
          0xFFFFFFu,           // 14 highlight text
          kClassicButtonFace,  // 15 button face
          0x808080u,           // 16 button shadow
          0x808080u,           // 17 grey text
          0x000000u,           // 18 button text
          kClassicButtonFace,  // 19 inactive caption text
          0xFFFFFFu,           // 20 button highlight
          0x404040u,           // 21 dark 3-D shadow
          kClassicButtonFace,  // 22 3-D light
          0x000000u,           // 23 tool tip text
          0xE1FFFFu,           // 24 tool tip background
      } {}

void SystemPalette::Set(uint32_t index, CanvasColour colour) {
  if (index < kSize) colours_[index] = colour & 0x00FFFFFFu;
}

CanvasColour SystemPalette::Resolve(CanvasColour colour) const {
  if ((colour & kSystemColourFlag) == 0) return colour & 0x00FFFFFFu;
  return Get(colour & 0xFFu);
}
