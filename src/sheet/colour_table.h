// Colour names of the definition language and the colour values they stand for.
//
// Colours are 32-bit values in the toolkit's form: 0x00BBGGRR for a plain colour, 0x80000000
// plus an index for a system colour, which the GUI maps to its theme.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

using Colour = uint32_t;

// The system colours the core itself uses as defaults.
inline constexpr Colour clWindow = 0x80000005u;
inline constexpr Colour clWindowText = 0x80000008u;
inline constexpr Colour clGrayText = 0x80000011u;
// The face of buttons and panels: the status line's background.
inline constexpr Colour clBtnFace = 0x8000000Fu;

// The colour of a name ("clRed", "clBtnFace"...), exact and case-sensitive, or nothing for a
// name that is not in the table. The table (101 buckets) is filled on the first call.
std::optional<Colour> ParseColour(std::string_view name);
