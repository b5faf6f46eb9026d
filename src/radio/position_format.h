// Latitude and longitude of waypoints.
//
// A position is a signed 32-bit count of 1/10,000 minutes: degrees × 600,000 + minutes ×
// 10,000 + ten-thousandths. A negative latitude is south; a positive longitude is east and
// every other longitude, 0 included, west. The cells are edited in the value-edit dialog
// (radio/value_edit.h), whose text has fixed character positions.
//
// Protocol and answer: radio/value_format.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "radio/value_format.h"
#include "sheet/cell_capsule.h"

enum class PositionAxis { kLatitude, kLongitude };

// Units per degree and per minute.
inline constexpr int64_t kUnitsPerDegree = 600000;
inline constexpr int64_t kUnitsPerMinute = 10000;

// The cell text: "35°41.2345'N" (two degree digits) for a latitude, "139°41.2345'E" (three)
// for a longitude.
std::string PositionText(PositionAxis axis, int32_t value);

// The dialog form, with the degrees in characters 1-3, the minutes in 5-6, the four fraction
// digits in 8-11 and the hemisphere in 13 (1-based): a latitude is the cell text after a
// blank (" 35°41.2345'N"), a longitude the cell text itself.
std::string PositionDialogText(PositionAxis axis, int32_t value);

// The value of a text in the dialog form, read by character positions, or none when it is
// not a valid position: at least 13 characters, the fields all digits (blanks in front of the
// degrees allowed), degrees, minutes and fraction together at most 90°00.0000' for a
// latitude and 180°00.0000' for a longitude, minutes below 60, the hemisphere "N" or "S" for
// a latitude and "E" or "W" for a longitude (either case). Characters after the 13th are not
// looked at.
std::optional<int32_t> ParsePositionText(PositionAxis axis, std::string_view text);

// Why ParsePositionText refuses the text, in words for the user ("Latitude is at most 90°",
// "Minutes are at most 59", "The last place takes N or S"); "" when it accepts it.
std::string PositionTextProblem(PositionAxis axis, std::string_view text);

// A latitude or longitude cell, shown as PositionText.
// Keys: Enter, Space, Backspace, digits and the begin-editing key ask for the value-edit
// dialog (kPopupValueDialog with the dialog form, mask kind kMaskLatitude or kMaskLongitude
// and the key) and answer HandlerResult::kConsumed.
// The dialog's answer (kEditChosen; kEditCommit is read the same way) is ParsePositionText of
// the text; a text that is not valid is refused.
FormatAnswer<int32_t> FormatPosition(CellCapsule& capsule, PositionAxis axis, int32_t value);
