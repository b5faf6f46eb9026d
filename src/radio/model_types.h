// The model types of the radio family and the groups the controller decides by.
//
// A model type is a number 0-14 (0-6 mobile sets, 7-14 handheld sets). The program keeps the
// current one in the settings (ModelType) and every image carries its own in its model byte
// (memory_map::kModelByte).
// Which factory values the merge carries over, and which sheets the tree offers, depend on
// the groups below.
#pragma once

#include <cstdint>

inline constexpr int kFirstModelType = 0;
inline constexpr int kLastModelType = 14;
inline constexpr int kModelTypeCount = kLastModelType - kFirstModelType + 1;
// What a stored model type outside 0-14 is replaced by; also the settings default.
inline constexpr int kDefaultModelType = 7;

// The model code of the radio family, in two 16-bit parts: the radio answers the clone
// information request with it, the program sends it in its requests and every clone file
// carries it.
inline constexpr unsigned int kRadioModelCodeHigh = 0x3338;
inline constexpr unsigned int kRadioModelCodeLow = 0x0001;

constexpr bool IsModelType(int m) {
  return m >= kFirstModelType && m <= kLastModelType;
}

// Mobile sets: a radio reports whether it belongs here; the waypoint sheets are removed.
constexpr bool IsLowFamily(int m) {
  return m >= 0 && m <= 6;
}
// Handheld sets.
constexpr bool IsHighFamily(int m) {
  return m >= 7 && m <= 14;
}

// The three sets of the merge's carry-over rules: A = {0, 7}, B = {6, 12}, C = {13}.
constexpr bool IsInSetA(int m) {
  return m == 0 || m == 7;
}
constexpr bool IsInSetB(int m) {
  return m == 6 || m == 12;
}
constexpr bool IsInSetC(int m) {
  return m == 13;
}
constexpr bool IsInSetABC(int m) {
  return IsInSetA(m) || IsInSetB(m) || IsInSetC(m);
}

// Models without the extra sheets (ATIS): tree nodes with user flag 4 are removed for them.
constexpr bool HasNoExtraSheets(int m) {
  return IsInSetABC(m);
}

// The inland-waterways types: their ATIS ID need not be "9" followed by the DSC self ID.
constexpr bool IsInlandType(int m) {
  return m == 3 || m == 10;
}
