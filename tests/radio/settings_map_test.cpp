// The settings memory map: every settings label, from a known image through one action to
// the bytes it must leave and the text it must show, with the whole rest of the image
// unchanged; then the checks over whole tables, the soft keys and the clone information.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "radio/cell_host_fixture.h"
#include "radio/label_dispatch.h"
#include "radio/setting_cells.h"

namespace {

using Bytes = std::vector<std::pair<int32_t, uint8_t>>;

// What a case does to its cell: draw it only, press a key, commit typed text from the editor, or
// pick a value from a list.
enum class Do { kDraw, kKey, kType, kPick };

// One action per case; which of the fields is read depends on what.
struct Act {
  Do what = Do::kDraw;
  int key = 0;        // kKey: the action code; kPick: the chosen value
  std::string typed;  // kType: the editor's text
};

// Even a draw may write. A stale DSC self-ID check byte and the last byte of an unset ATIS ID are
// rewritten on a draw, and those cases list that write in expect. The three-argument Draw called
// in the test body is the fixture's, not this one.
Act Draw() {
  return {};
}
// In the cases, Space and Backspace step a setting forward and back, often wrapping. Contrast goes
// back from 1 to 8, RemoteID forward from 68 to 0, and HornFreq forward from 70 to 20.
Act Space() {
  return {Do::kKey, kActionSpace, {}};
}
Act Back() {
  return {Do::kKey, kActionBackspace, {}};
}
// Any other key. On a fixed cell such as CL_ComCom_Int, a letter must change nothing.
Act Press(int key) {
  return {Do::kKey, key, {}};
}
// The label parses the committed text and may clamp or round it. TScanTimer stores 200 as 180 and
// 10 as 60, and PowSave1st raises 2 to 5000 ms. HornFreq rounds 430 to 450 (stored as 45), and
// RemoteID shows 70 as 69, kept as 68. A refused UTC offset of 15:00 leaves the stored +1:00.
Act Type(std::string text) {
  return {Do::kType, 0, std::move(text)};
}
// The chosen value travels in Act::key, which the test body passes on to the fixture's Choose.
Act Pick(int value) {
  return {Do::kPick, value, {}};
}

// How the cell is drawn besides its text.
enum class Look { kPlain, kGrey, kFixed, kError, kWarning };

// One row of the table: a label, its starting bytes, one act, then every byte the act may change
// with its new value, the text the cell must show, and how it is drawn. The expected look covers
// cross-field rules too. In the DSC call rows, a lowest alarm volume above the highest is an
// error: Min typed as 90 against max 80, and Max typed as 40 against min 50.
struct Case {
  int32_t label;
  // Applied in order after FillBackground, so a later entry for the same address wins. W(...) +
  // Bytes{...} builds a word plus a single byte.
  Bytes start;  // bytes set before the action
  Act act;
  // Applied to a copy of the started image. Every byte outside this list must keep its started
  // value, so an empty list means nothing at all may change.
  Bytes expect;  // the bytes the action changes, with their new values
  // Compared exactly with run.text(). A row past its table, such as DSC call row 59, must show an
  // empty text.
  std::string text;
  // kGrey expects kNoEffectColour, as when a case clears the feature bit a setting depends on.
  // kFixed expects kReadOnlyColour. kError and kWarning keep kOwnTextColour and are checked
  // through the error and warning flags.
  Look look = Look::kPlain;
  // The row for labels that have rows: the DSC call row, the soft-key slot at 0x0926 + position,
  // the LCD symbol row, or the key-assignment slot.
  int32_t position = 0;
  // Written to host().model_type before the act. With 8, Ch70Watch's Space steps the mode from 0
  // to 1 and clears the power-saving byte, and the LCD symbol list's pick 5 writes ATIS.
  int model = 7;
};

// The DSC call table has rows of 7 bytes from 0x1A37, so Call(3, 4) = 0x1A37 + 21 + 4 = 0x1A50. In
// the cases, offset 0 is Tx, 1 is Rx, 2 is transmit power, and 4 and 5 are the lowest and highest
// alarm volume. Offset 6 holds shutdown in bit 0 and visual in bit 4, so 0x50 becomes 0x51 and
// 0x05 becomes 0x15.
constexpr int32_t Call(int32_t row, int32_t offset) {
  return 0x1A37 + 7 * row + offset;
}

// A word as its two bytes.
Bytes W(int32_t address, int value) {
  return {{address, static_cast<uint8_t>(value & 0xFF)},
          {address + 1, static_cast<uint8_t>((value >> 8) & 0xFF)}};
}
// Keeps a's entries first, then b's. When used as a start list, a duplicate address takes b's
// value because entries are applied in turn.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The text shown for an unset ID, for both the DSC self ID and the ATIS ID.
const std::string kNotSet = "Not set";

// Bit field starts have every other bit of the byte set the other way round, so that a
// write of more than the setting's bits shows.
const Case kCases[] = {
    // --- DSC settings ---
    {CL_ComDsc_SelfId, {{0x1A20, 0xFF}, {0x1A25, 0x12}}, Draw(), {{0x1A25, 0xFF}}, kNotSet},
    // A stale check byte is brought in line with the ID on a mere draw.
    {CL_ComDsc_SelfId,
     {{0x1A20, 36}, {0x1A21, 61}, {0x1A22, 23}, {0x1A23, 45}, {0x1A24, 60}, {0x1A25, 0x00}},
     Draw(),
     {{0x1A25, 0x1E}},
     "366123456"},
    {CL_ComDsc_SelfId,
     {},
     Type("366 123 456"),
     {{0x1A20, 36}, {0x1A21, 61}, {0x1A22, 23}, {0x1A23, 45}, {0x1A24, 60}, {0x1A25, 0x1E}},
     "366123456"},
    // A group ID is no station's own ID.
    {CL_ComDsc_SelfId,
     {},
     Type("036612345"),
     {{0x1A20, 3}, {0x1A21, 66}, {0x1A22, 12}, {0x1A23, 34}, {0x1A24, 50}, {0x1A25, 0x5A}},
     "036612345",
     Look::kError},
    {CL_ComDsc_IntCh, {{0x1A34, 0xFD}}, Space(), {{0x1A34, 0xFF}}, "Allowed"},
    {CL_ComDsc_UsaCh,
     {{0x1A34, 0x01}, {0x09E8, 0xFE}},
     Back(),
     {{0x1A34, 0x00}},
     "Not allowed",
     Look::kGrey},
    {CL_ComDsc_CanCh, {{0x1A34, 0xFB}}, Pick(1), {{0x1A34, 0xFF}}, "Allowed"},
    {CL_ComDsc_CanCh, {{0x1A34, 0x04}, {0x09E8, 0xFB}}, Draw(), {}, "Allowed", Look::kGrey},
    {CL_ComDsc_TScanTimer, {{0x0CDA, 80}}, Type("200"), {{0x0CDA, 180}}, "180"},
    {CL_ComDsc_TScanTimer, {{0x0CDA, 80}}, Type("10"), {{0x0CDA, 60}}, "60"},
    {CL_ComDsc_IndAutoAck,
     {{0x0940, 0x7F}},
     Pick(1),
     {{0x0940, 0xFF}},
     "Automatic, able to comply"},
    {CL_ComDsc_PosAutoAck, {{0x0940, 0xFF}}, Space(), {{0x0940, 0xBF}}, "Manual"},
    {CL_ComDsc_TestAutoAck, {{0x0940, 0x00}}, Space(), {{0x0940, 0x20}}, "Automatic"},
    {CL_ComDsc_Ch16Switch, {{0x093D, 0}}, Space(), {{0x093D, 1}}, "Automatic"},
    {CL_ComDsc_DscDataOutput, {{0x093E, 0}}, Back(), {{0x093E, 2}}, "Calls to own station only"},
    {CL_ComDsc_Ch70SqlLv, {{0x093F, 1}}, Pick(2), {{0x093F, 2}}, "High"},
    // Channel 70 watch: mode byte 0x0951 and power-saving byte 0x0952.
    {CL_ComDsc_Ch70Watch, {{0x0951, 0}, {0x0952, 0}}, Pick(3), {{0x0951, 2}}, "Always on"},
    {CL_ComDsc_Ch70Watch, {{0x0951, 2}, {0x0952, 7}}, Pick(1), {{0x0951, 0}, {0x0952, 1}}, "On"},
    {CL_ComDsc_Ch70Watch,
     {{0x0951, 0}, {0x0952, 1}},
     Space(),
     {{0x0951, 1}, {0x0952, 0}},
     "On, saving power",
     Look::kPlain,
     0,
     8},
    {CL_ComDsc_Ch70Watch, {{0x0951, 9}, {0x0952, 1}}, Draw(), {}, "On, saving power"},
    {CL_ComDsc_Ch70Watch, {{0x0951, 0}, {0x0952, 5}}, Draw(), {}, "Off"},
    {CL_ComDsc_Alarm_OnOff_Safety, {{0x0940, 0xF7}}, Space(), {{0x0940, 0xFF}}, "On"},
    {CL_ComDsc_Alarm_OnOff_Routine, {{0x0940, 0x10}}, Space(), {{0x0940, 0x00}}, "Off"},
    {CL_ComDsc_Alarm_OnOff_Warning, {{0x0940, 0xFB}}, Pick(1), {{0x0940, 0xFF}}, "On"},
    {CL_ComDsc_Alarm_OnOff_SelfTerm, {{0x0940, 0x02}}, Back(), {{0x0940, 0x00}}, "Off"},
    {CL_ComDsc_Alarm_OnOff_Discrete, {{0x0940, 0xFE}}, Space(), {{0x0940, 0xFF}}, "On"},
    {CL_ComDsc_Alarm_Kind_Tx, {}, Press('x'), {}, "TX", Look::kFixed},
    {CL_ComDsc_Alarm_Kind_DistressTx, {}, Space(), {}, "Count + TX", Look::kFixed},
    {CL_ComDsc_Alarm_Kind_NoMmsi, {}, Draw(), {}, "Warning", Look::kFixed},
    {CL_ComDsc_Alarm_Kind_PosCeases, {}, Draw(), {}, "Warning", Look::kFixed},
    {CL_ComDsc_Alarm_Kind_Pos4hr, {}, Draw(), {}, "Warning", Look::kFixed},
    {CL_ComDsc_Alarm_Kind_Pos23hr, {}, Draw(), {}, "Warning", Look::kFixed},
    {CL_ComDsc_Alarm_Kind_SelfTerm, {}, Draw(), {}, "Self-Terminate", Look::kFixed},
    {CL_ComDsc_Alarm_Kind_Discrete1, {}, Draw(), {}, "Discrete1", Look::kFixed},
    {CL_ComDsc_Alarm_Kind_Discrete2, {}, Draw(), {}, "Discrete2", Look::kFixed},
    {CL_ComDsc_Alarm_Kind_Inactivity, {}, Draw(), {}, "Discrete1", Look::kFixed},
    {CL_ComDsc_Alarm_Vol_Tx, {{0x1BE1, 10}}, Type("55"), {{0x1BE1, 55}}, "55"},
    {CL_ComDsc_Alarm_Vol_DistressTx, {{0x1BDD, 10}}, Type("150"), {{0x1BDD, 100}}, "100"},
    {CL_ComDsc_Alarm_Vol_NoMmsi, {{0x1BD5, 0}}, Back(), {{0x1BD5, 100}}, "100"},
    {CL_ComDsc_Alarm_Vol_PosCeases, {{0x1BD9, 99}}, Space(), {{0x1BD9, 100}}, "100"},
    {CL_ComDsc_Alarm_Vol_Pos4hr, {{0x1BF5, 7}}, Type("8"), {{0x1BF5, 8}}, "8"},
    {CL_ComDsc_Alarm_Vol_Pos23hr, {{0x1BF9, 7}}, Type("9"), {{0x1BF9, 9}}, "9"},
    {CL_ComDsc_Alarm_Vol_SelfTerm, {{0x1BE5, 7}}, Type("10"), {{0x1BE5, 10}}, "10"},
    {CL_ComDsc_Alarm_Vol_Discrete1, {{0x1BFD, 7}}, Type("11"), {{0x1BFD, 11}}, "11"},
    {CL_ComDsc_Alarm_Vol_Discrete2, {{0x1BF1, 7}}, Type("12"), {{0x1BF1, 12}}, "12"},
    {CL_ComDsc_Alarm_Vol_Inactivity, {{0x1BE9, 7}}, Type("13"), {{0x1BE9, 13}}, "13"},
    {CL_ComDsc_Alarm_Shutdown_Tx, {}, Draw(), {}, "---", Look::kFixed},
    {CL_ComDsc_Alarm_Shutdown_DistressTx, {}, Draw(), {}, "---", Look::kFixed},
    {CL_ComDsc_Alarm_Shutdown_NoMmsi, {}, Draw(), {}, "Automatic", Look::kFixed},
    // The high 4 bits of the shutdown bytes are the factory's.
    {CL_ComDsc_Alarm_Shutdown_PosCeases, {{0x1BDB, 0xA0}}, Space(), {{0x1BDB, 0xA1}}, "Automatic"},
    {CL_ComDsc_Alarm_Shutdown_Pos4hr, {{0x1BF7, 0x51}}, Back(), {{0x1BF7, 0x50}}, "By key press"},
    {CL_ComDsc_Alarm_Shutdown_Pos23hr, {{0x1BFB, 0xF0}}, Pick(1), {{0x1BFB, 0xF1}}, "Automatic"},
    {CL_ComDsc_Alarm_Shutdown_SelfTerm, {}, Draw(), {}, "Automatic", Look::kFixed},
    {CL_ComDsc_Alarm_Shutdown_Discrete1, {}, Draw(), {}, "Automatic", Look::kFixed},
    {CL_ComDsc_Alarm_Shutdown_Discrete2, {}, Draw(), {}, "Automatic", Look::kFixed},
    {CL_ComDsc_Alarm_Shutdown_Inactivity, {}, Draw(), {}, "Automatic", Look::kFixed},
    {CL_ComDsc_Alarm_Visual_Tx, {}, Draw(), {}, "Off", Look::kFixed},
    {CL_ComDsc_Alarm_Visual_DistressTx, {}, Press('1'), {}, "On", Look::kFixed},
    {CL_ComDsc_Alarm_Visual_NoMmsi, {}, Draw(), {}, "Off", Look::kFixed},
    {CL_ComDsc_Alarm_Visual_PosCeases, {}, Draw(), {}, "Off", Look::kFixed},
    {CL_ComDsc_Alarm_Visual_Pos4hr, {}, Draw(), {}, "Off", Look::kFixed},
    {CL_ComDsc_Alarm_Visual_Pos23hr, {}, Draw(), {}, "Off", Look::kFixed},
    {CL_ComDsc_Alarm_Visual_SelfTerm, {}, Draw(), {}, "Off", Look::kFixed},
    {CL_ComDsc_Alarm_Visual_Discrete1, {}, Draw(), {}, "Off", Look::kFixed},
    {CL_ComDsc_Alarm_Visual_Discrete2, {}, Draw(), {}, "Off", Look::kFixed},
    {CL_ComDsc_Alarm_Visual_Inactivity, {}, Draw(), {}, "Off", Look::kFixed},
    {CL_ComDsc_AllCall_ChCall, {{0x1A36, 0xFB}}, Space(), {{0x1A36, 0xFF}}, "Propose a channel"},
    {CL_ComDsc_GroupCall_ChCall, {{0x1A36, 0x02}}, Space(), {{0x1A36, 0x00}}, "No channel"},
    {CL_ComDsc_IndvCall_ChCall, {{0x1A36, 0xFE}}, Pick(1), {{0x1A36, 0xFF}}, "Propose a channel"},

    // --- DSC call table, rows of 7 bytes ---
    {CL_DscCall_Tx, {{Call(5, 0), 0}}, Space(), {{Call(5, 0), 1}}, "On", Look::kPlain, 5},
    {CL_DscCall_Tx_ON, {}, Space(), {}, "On", Look::kFixed, 3},
    {CL_DscCall_Tx_OFF, {}, Draw(), {}, "Off", Look::kFixed, 8},
    {CL_DscCall_Rx, {{Call(58, 1), 1}}, Back(), {{Call(58, 1), 0}}, "Off", Look::kPlain, 58},
    {CL_DscCall_Rx_ON, {}, Draw(), {}, "On", Look::kFixed, 57},
    {CL_DscCall_Rx_OFF, {}, Draw(), {}, "Off", Look::kFixed, 54},
    {CL_DscCall_TxPow, {{Call(0, 2), 0}}, Space(), {{Call(0, 2), 1}}, "Low"},
    {CL_DscCall_Alarm_Distress, {}, Draw(), {}, "Two tone", Look::kFixed, 57},
    {CL_DscCall_Alarm_Distress_ACK, {}, Draw(), {}, "Distress ACK", Look::kFixed, 58},
    {CL_DscCall_Alarm_Urgency, {}, Draw(), {}, "Urgency", Look::kFixed},
    {CL_DscCall_Alarm_Urgency_ACK, {}, Draw(), {}, "Urgency ACK", Look::kFixed, 12},
    {CL_DscCall_Alarm_Safety, {}, Draw(), {}, "Routine", Look::kFixed, 1},
    {CL_DscCall_Alarm_Safety_ACK, {}, Draw(), {}, "Routine ACK", Look::kFixed, 13},
    {CL_DscCall_Alarm_Min,
     {{Call(3, 4), 50}, {Call(3, 5), 80}},
     Type("70"),
     {{Call(3, 4), 70}},
     "70",
     Look::kPlain,
     3},
    // A highest volume below the lowest is an error on both cells of the row.
    {CL_DscCall_Alarm_Min,
     {{Call(3, 4), 50}, {Call(3, 5), 80}},
     Type("90"),
     {{Call(3, 4), 90}},
     "90",
     Look::kError,
     3},
    {CL_DscCall_Alarm_Max,
     {{Call(3, 4), 50}, {Call(3, 5), 80}},
     Type("40"),
     {{Call(3, 5), 40}},
     "40",
     Look::kError,
     3},
    {CL_DscCall_Alarm_Shutdown,
     {{Call(10, 6), 0x50}},
     Space(),
     {{Call(10, 6), 0x51}},
     "Automatic",
     Look::kPlain,
     10},
    {CL_DscCall_Alarm_Visual,
     {{Call(10, 6), 0x05}},
     Space(),
     {{Call(10, 6), 0x15}},
     "On",
     Look::kPlain,
     10},
    // A row past the table reaches no byte.
    {CL_DscCall_Alarm_Visual, {}, Space(), {}, "", Look::kFixed, 59},

    // --- Common settings ---
    {CL_ComCom_CloneComment,
     {},
     Type("My boat\x7f\xc3\xa9 2024 and more"),
     {{0x0D3B, 'M'},
      {0x0D3C, 'y'},
      {0x0D3D, ' '},
      {0x0D3E, 'b'},
      {0x0D3F, 'o'},
      {0x0D40, 'a'},
      {0x0D41, 't'},
      {0x0D42, ' '},
      {0x0D43, ' '},
      {0x0D44, ' '},
      {0x0D45, '2'},
      {0x0D46, '0'},
      {0x0D47, '2'},
      {0x0D48, '4'},
      {0x0D49, ' '},
      {0x0D4A, 'a'}},
     "My boat   2024 a"},
    {CL_ComCom_VolBeep, {{0x0CD8, 0xF5}}, Space(), {{0x0CD8, 0xF7}}, "On"},
    {CL_ComCom_VolTimer, {{0x0CD9, 200}, {0x0CD8, 0xFD}}, Draw(), {}, "0.2", Look::kGrey},
    {CL_ComCom_VolTimer, {{0x0CD9, 200}}, Type("0.15"), {{0x0CD9, 150}}, "0.15"},
    {CL_ComCom_Int, {}, Press('a'), {}, "On", Look::kFixed},
    {CL_ComCom_Usa, {{0x09E8, 0xFE}}, Space(), {{0x09E8, 0xFF}}, "On"},
    {CL_ComCom_Canada, {{0x09E8, 0x04}}, Space(), {{0x09E8, 0x00}}, "Off"},
    {CL_ComCom_Wx, {{0x09E8, 0xFD}}, Pick(1), {{0x09E8, 0xFF}}, "On"},
    // Row 1 is the INT plan; the European lists offer the ATIS and DSC symbols.
    {CL_ComCom_LcdSymbol,
     {{0x09D5, 'I'}, {0x09D6, 'N'}, {0x09D7, 'T'}, {0x09D8, ' '}, {0x09D9, ' '}},
     Pick(5),
     {{0x09D5, 'A'}, {0x09D6, 'T'}, {0x09D7, 'I'}, {0x09D8, 'S'}},
     "ATIS",
     Look::kPlain,
     1,
     8},
    {CL_ComCom_LcdSymbol,
     {{0x09D0, 'U'}, {0x09D1, 'S'}, {0x09D2, 'A'}, {0x09D3, ' '}, {0x09D4, ' '}},
     Space(),
     {{0x09D0, '-'}, {0x09D1, '-'}, {0x09D2, '-'}},
     "---"},
    {CL_ComCom_LcdSymbol, {}, Space(), {}, "", Look::kFixed, 3},
    {CL_ComCom_LcdWx, {}, Draw(), {}, "WX", Look::kFixed},
    {CL_ComCom_InterComF, {{0x0CD0, 0xFE}}, Space(), {{0x0CD0, 0xFF}}, "On"},
    {CL_ComCom_PublicAddressF, {{0x0CD0, 0x04}}, Space(), {{0x0CD0, 0x00}}, "Off"},
    {CL_ComCom_HornF, {{0x0CD0, 0xFD}}, Space(), {{0x0CD0, 0xFF}}, "On"},
    {CL_ComCom_RxSpeakerF, {{0x0CD0, 0x10}}, Back(), {{0x0CD0, 0x00}}, "Off"},
    {CL_ComCom_AquaQuakeF, {{0x09E9, 0xFB}}, Space(), {{0x09E9, 0xFF}}, "On"},
    {CL_ComCom_ScanF, {{0x09E8, 0x10}}, Space(), {{0x09E8, 0x00}}, "Off"},
    {CL_ComCom_DualWatchF, {{0x09E9, 0xBF}}, Space(), {{0x09E9, 0xFF}}, "On"},
    {CL_ComCom_TriWatchF, {{0x09E9, 0x80}}, Space(), {{0x09E9, 0x00}}, "Off"},
    {CL_ComCom_TotF, {{0x09E9, 0xDF}}, Space(), {{0x09E9, 0xFF}}, "On"},
    {CL_ComCom_TotTimer, W(0x09EE, 291), Type("600"), W(0x09EE, 600), "600"},
    {CL_ComCom_TotTimer, W(0x09EE, 291) + Bytes{{0x09E9, 0xDF}}, Type("700"), W(0x09EE, 600), "600",
     Look::kGrey},
    {CL_ComCom_TotAlarm, {{0x09E9, 0xCF}}, Space(), {{0x09E9, 0xDF}}, "On", Look::kGrey},
    {CL_ComCom_PttScan, {{0x09E8, 0xF7}}, Space(), {{0x09E8, 0xFF}}, "Refuse"},
    {CL_ComCom_BandEx, {{0x09E8, 0xDF}}, Space(), {{0x09E8, 0xFF}}, "On"},
    // The remote ID byte holds the ID less one.
    {CL_ComCom_RemoteID, {{0x093C, 4}}, Draw(), {}, "5"},
    {CL_ComCom_RemoteID, {{0x093C, 4}}, Type("1"), {{0x093C, 0}}, "1"},
    {CL_ComCom_RemoteID, {{0x093C, 4}}, Type("70"), {{0x093C, 68}}, "69"},
    {CL_ComCom_RemoteID, {{0x093C, 68}}, Space(), {{0x093C, 0}}, "1"},
    {CL_ComCom_InactivityTimer, {{0x095C, 0}}, Pick(4), {{0x095C, 4}}, "10 min"},
    {CL_ComCom_InactivityTimer_Dsc, {{0x095D, 5}}, Space(), {{0x095D, 0}}, "Off"},
    {CL_ComCom_PowSaveCh, {{0x0CD8, 0xDF}}, Space(), {{0x0CD8, 0xFF}}, "On"},
    {CL_ComCom_PowSaveScan, {{0x0CD8, 0x10}}, Space(), {{0x0CD8, 0x00}}, "Off"},
    {CL_ComCom_PowSaveDw, {{0x0CD8, 0xF7}}, Space(), {{0x0CD8, 0xFF}}, "On"},
    // Kept in milliseconds, shown in seconds.
    {CL_ComCom_PowSave1st, W(0x0CDE, 1500), Draw(), {}, "1.5"},
    {CL_ComCom_PowSave1st, W(0x0CDE, 1500), Type("7"), W(0x0CDE, 7000), "7"},
    {CL_ComCom_PowSave1st, W(0x0CDE, 1500), Type("2"), W(0x0CDE, 5000), "5"},
    {CL_ComCom_PowSave1st, W(0x0CDE, 5000), Space(), W(0x0CDE, 5100), "5.1"},
    {CL_ComCom_PowSave2nd, W(0x0CE0, 0), Draw(), {}, "Off"},
    {CL_ComCom_PowSave2nd, W(0x0CE0, 0), Type("12"), W(0x0CE0, 12), "12"},
    {CL_ComCom_PowSave2nd, W(0x0CE0, 30), Type("off"), W(0x0CE0, 0), "Off"},

    // --- Radio set and configuration ---
    {CL_RadioSet_ScanType, {{0x091E, 0}}, Space(), {{0x091E, 1}}, "Priority scan"},
    {CL_RadioSet_ScanType, {{0x091E, 0}, {0x09E8, 0xEF}}, Draw(), {}, "Normal scan", Look::kGrey},
    {CL_RadioSet_ScanTimer,
     {{0x091F, 1}, {0x09E8, 0xEF}},
     Space(),
     {{0x091F, 0}},
     "Off",
     Look::kGrey},
    {CL_RadioSet_ScanSpeed, {{0x09F1, 100}}, Draw(), {}, "0.1"},
    {CL_RadioSet_ScanSpeed, {{0x09F1, 100}}, Type("0.25"), {{0x09F1, 200}}, "0.2"},
    {CL_RadioSet_ScanSpeed, {{0x09F1, 100}, {0x09E8, 0x10}}, Draw(), {}, "0.1"},
    {CL_RadioSet_Dwtw, {{0x0920, 0}}, Space(), {{0x0920, 1}}, "Tri watch"},
    {CL_RadioSet_Dwtw, {{0x0920, 0}, {0x09E9, 0x40}}, Draw(), {}, "Dual watch", Look::kGrey},
    {CL_RadioSet_Dwtw, {{0x0920, 0}, {0x09E9, 0x80}}, Draw(), {}, "Dual watch", Look::kGrey},
    {CL_RadioSet_WxAlert,
     {{0x0921, 0}, {0x09E8, 0xFD}},
     Pick(2),
     {{0x0921, 2}},
     "On, also while scanning",
     Look::kGrey},
    {CL_ComConf_Backlight, {{0x090F, 3}}, Space(), {{0x090F, 0}}, "Off"},
    {CL_ComConf_Contrast, {{0x0910, 1}}, Back(), {{0x0910, 8}}, "8"},
    {CL_ComConf_KeyBeep, {{0x0912, 0}}, Space(), {{0x0912, 1}}, "On"},
    {CL_ComConf_UtcOffset, W(0x0942, 60), Type("-5:30"), W(0x0942, 0xFEB6), "-5:30"},
    {CL_ComConf_UtcOffset, W(0x0942, 0xFEB6), Draw(), {}, "-5:30"},
    {CL_ComConf_UtcOffset, W(0x0942, 60), Type("15:00"), {}, "+1:00"},
    {CL_ComConf_RxSpeaker,
     {{0x0946, 0}, {0x0CD0, 0xEF}},
     Space(),
     {{0x0946, 1}},
     "External speaker",
     Look::kGrey},
    {CL_ComConf_Monitor, {{0x094D, 0}}, Space(), {{0x094D, 1}}, "Press on, press off"},
    {CL_ComConf_Unit, {{0x0950, 0}}, Pick(2), {{0x0950, 2}}, "Kilometres"},
    {CL_ComConf_Horn, {{0x0945, 2}, {0x0CD0, 0xFD}}, Space(), {{0x0945, 0}}, "Hail", Look::kGrey},
    // The horn pitch is kept in tens of hertz and set in steps of 50 Hz.
    {CL_ComConf_HornFreq, {{0x09F2, 20}}, Draw(), {}, "200"},
    {CL_ComConf_HornFreq, {{0x09F2, 20}}, Type("430"), {{0x09F2, 45}}, "450"},
    {CL_ComConf_HornFreq, {{0x09F2, 70}}, Space(), {{0x09F2, 20}}, "200"},
    {CL_ComConf_HornFreq, {{0x09F2, 20}, {0x0CD0, 0x02}}, Draw(), {}, "200"},
    {CL_ComConf_HornFreq, {{0x09F2, 20}, {0x0CD0, 0xFD}}, Draw(), {}, "200", Look::kGrey},
    {CL_ComConf_NoiseCancel_Tx, {{0x093B, 1}}, Space(), {{0x093B, 0}}, "Off"},
    {CL_ComConf_NoiseCancel_Rx, {{0x093A, 3}}, Space(), {{0x093A, 0}}, "Off"},
    {CL_ComConf_Flash_Function, {{0x0949, 0}}, Space(), {{0x0949, 1}}, "On"},
    {CL_ComConf_Flash_AutoOff,
     {{0x094A, 0}, {0x0949, 0}},
     Space(),
     {{0x094A, 1}},
     "After 1 min",
     Look::kGrey},
    {CL_ComConf_Flash_Cycle, {{0x094B, 1}}, Pick(2), {{0x094B, 2}}, "SOS"},
    {CL_ComConf_Flash_Alarm, {{0x094C, 0}, {0x0949, 0}}, Draw(), {}, "Off", Look::kGrey},
    {CL_ComConf_KeyAssign_Dial,
     {{0x0924, 0}},
     Pick(4),
     {{0x0924, 4}},
     "No function",
     Look::kPlain,
     2},
    {CL_ComConf_KeyAssign_Dial, {}, Space(), {}, "", Look::kFixed, 4},
    // Soft keys: The water-drain key on a radio without it is marked.
    {CL_ComConf_KeyAssign_SoftKey,
     {{0x0926 + 4, 0}, {0x09E9, 0xFB}},
     Pick(9),
     {{0x0926 + 4, 9}},
     "Water drain",
     Look::kError,
     4},
    {CL_ComConf_KeyAssign_SoftKey,
     {{0x0926 + 19, 9}},
     Space(),
     {{0x0926 + 19, 10}},
     "Scan type",
     Look::kPlain,
     19},

    // --- ATIS ---
    {CL_ComAtis_AtisId,
     {{0x19B5, 0}},
     Type("9123456789"),
     {{0x19B0, 91}, {0x19B1, 23}, {0x19B2, 45}, {0x19B3, 67}, {0x19B4, 89}, {0x19B5, 0xC4}},
     "9123456789",
     Look::kWarning},  // MID 123 is none of Europe's
    // A wrong number of digits is refused and the ID kept; only an empty entry clears it.
    {CL_ComAtis_AtisId,
     {{0x19B0, 91}, {0x19B1, 23}, {0x19B2, 45}, {0x19B3, 67}, {0x19B4, 89}, {0x19B5, 0xC4}},
     Type("12345"),
     {},
     "9123456789",
     Look::kWarning},
    {CL_ComAtis_AtisId,
     {{0x19B0, 91}, {0x19B1, 23}, {0x19B2, 45}, {0x19B3, 67}, {0x19B4, 89}, {0x19B5, 0xC4}},
     Type(""),
     {{0x19B0, 0xFF},
      {0x19B1, 0xFF},
      {0x19B2, 0xFF},
      {0x19B3, 0xFF},
      {0x19B4, 0xFF},
      {0x19B5, 0xFF}},
     kNotSet},
    {CL_ComAtis_AtisId, {{0x19B2, 0xAA}, {0x19B5, 0x00}}, Draw(), {{0x19B5, 0xFF}}, kNotSet},
    {CL_ComAtis_TxnoAtis, {{0x19C0, 0xF7}}, Space(), {{0x19C0, 0xFF}}, "Accept"},
    {CL_ComAtis_AtisHiPow, {{0x19C0, 0x10}}, Space(), {{0x19C0, 0x00}}, "Low power only"},
    {CL_ComAtis_IntCh, {{0x19C0, 0xFD}}, Space(), {{0x19C0, 0xFF}}, "Allowed"},
    {CL_ComAtis_UsaCh,
     {{0x19C0, 0x01}, {0x09E8, 0xFE}},
     Space(),
     {{0x19C0, 0x00}},
     "Not allowed",
     Look::kGrey},
    {CL_ComAtis_CanCh,
     {{0x19C0, 0xFB}, {0x09E8, 0xFB}},
     Pick(1),
     {{0x19C0, 0xFF}},
     "Allowed",
     Look::kGrey},

    // --- Maker settings ---
    {CL_MakerR_AdjMode, {{0x09E8, 0xBF}}, Space(), {{0x09E8, 0xFF}}, "On"},
    {CL_MakerR_Initial, {{0x09E8, 0x80}}, Space(), {{0x09E8, 0x00}}, "Off"},
    {CL_MakerR_TestMode, {{0x0CD8, 0xFE}}, Space(), {{0x0CD8, 0xFF}}, "On"},
    {CL_MakerR_NoiseCancelF, {{0x09E9, 0x08}}, Space(), {{0x09E9, 0x00}}, "Off"},
    {CL_MakerR_TX_Mute_Timer, {{0x09F6, 0}}, Type("0.1"), {{0x09F6, 100}}, "0.1"},
    {CL_MakerR_RX_Mute_Timer, {{0x09F7, 255}}, Space(), {{0x09F7, 0}}, "0"},
    {CL_MakerR_Transient_Timer, {{0x09F3, 5}}, Draw(), {}, "0.005"},
    {CL_MakerR_DwTw_Timer, W(0x09F4, 1000), Draw(), {}, "1"},
    {CL_MakerR_DwTw_Timer, W(0x09F4, 1000), Type("1.2"), W(0x09F4, 1200), "1.2"},
    {CL_MakerR_Ch70w_Timer, W(0x0CDC, 1000), Type("5"), W(0x0CDC, 3000), "3"},
    {CL_MakerR_PS_OFF_Timer, W(0x0CE6, 20), Type("0.5"), W(0x0CE6, 500), "0.5"},
    {CL_MakerR_PS_ON_Timer1, W(0x0CE2, 20), Space(), W(0x0CE2, 30), "0.03"},
    {CL_MakerR_PS_ON_Timer2, W(0x0CE4, 2550), Type("0"), W(0x0CE4, 10), "0.01"},
    {CL_MakerR_GpsPS_OFF_Timer1, W(0x0CE8, 5), Type("1"), W(0x0CE8, 2), "2"},
    {CL_MakerR_GpsPS_ON_Timer1, W(0x0CEA, 10), Space(), W(0x0CEA, 2), "2"},
    {CL_MakerR_GpsPS_OFF_Timer2, W(0x0CEC, 50), Type("200"), W(0x0CEC, 120), "120"},
    {CL_MakerR_GpsPS_ON_Timer2, W(0x0CEE, 50), Draw(), {}, "50"},
    {CL_MakerR_TX_PLLOpt1, {{0x0A12, 0}}, Space(), {{0x0A12, 1}}, "Option 1"},
    {CL_MakerR_TX_PLLOpt2, {{0x0A13, 3}}, Space(), {{0x0A13, 0}}, "Standard"},
    {CL_MakerR_RX_PLLOpt1, {{0x0A14, 0}}, Pick(2), {{0x0A14, 2}}, "Option 2"},
};

// A byte pattern for the whole image, so that a stray write anywhere shows; the feature
// bytes the grey rules read have every feature on.
void FillBackground(EepromImage& image) {
  // Computes (a × 73 + 41) mod 256. Since 73 is odd, any 256 consecutive addresses get all 256
  // values and neighbouring bytes differ, so background bytes are not uniform.
  for (int32_t a = 0; a < image.GetSize(); ++a) {
    image.SetByte(a, static_cast<uint8_t>((a * 73 + 41) & 0xFF));
  }
  // These four bytes hold the feature bits the grey rules read. A grey case clears one bit in its
  // start, as 0xFE at 0x09E8 does for the USA cells.
  for (const int32_t a : {0x09E8, 0x09E9, 0x0CD0, 0x0CD8}) image.SetByte(a, 0xFF);
  // Byte 0x0949 is the flash function setting. With 1, the flash cells draw plain, and the
  // Flash_AutoOff and Flash_Alarm cases set it to 0 to get grey.
  image.SetByte(0x0949, 1);
}

using SettingsMapTest = CellHostTest;

// Each case starts from a fresh background, so cases cannot leak into one another. The expected
// image is the started image with expect applied, taken before the act, and every byte of the
// result is compared with it.
TEST_F(SettingsMapTest, EveryLabelReadsAndWritesOnlyItsOwnBits) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(CellLabelName(c.label) + " [" + std::to_string(c.position) + "] -> " + c.text);
    FillBackground(image());
    for (const auto& [address, value] : c.start) image().SetByte(address, value);
    // Set before the act so that the label reads this case's model.
    host().model_type = c.model;
    EepromImage expected = image();
    for (const auto& [address, value] : c.expect) expected.SetByte(address, value);

    CellRun run;
    switch (c.act.what) {
      case Do::kDraw:
        // Settings labels are reached by label and position alone, so every act passes
        // kNoCategory.
        run = Draw(kNoCategory, c.label, c.position);
        break;
      case Do::kKey:
        run = Key(kNoCategory, c.label, c.position, c.act.key);
        break;
      case Do::kType:
        run = Commit(kNoCategory, c.label, c.position, c.act.typed);
        break;
      case Do::kPick:
        run = Choose(kNoCategory, c.label, c.position, c.act.key);
        break;
    }

    EXPECT_EQ(run.text(), c.text);
    // Every differing byte is reported rather than only the first, which shows the whole spread of
    // a stray write.
    for (int32_t a = 0; a < image().GetSize(); ++a) {
      if (image().GetByte(a) != expected.GetByte(a)) {
        ADD_FAILURE() << "byte " << std::hex << a << " is " << int{image().GetByte(a)}
                      << ", expected " << int{expected.GetByte(a)};
      }
    }
    // Plain, error and warning all expect kOwnTextColour, because errors and warnings are flagged
    // separately below.
    const int32_t colour = c.look == Look::kGrey    ? kNoEffectColour
                           : c.look == Look::kFixed ? kReadOnlyColour
                                                    : kOwnTextColour;
    EXPECT_EQ(run.capsule.text_colour, colour);
    // Besides the volume rows, the cases expect errors for a group ID typed as the DSC self ID and
    // for the water-drain soft key when bit 0x04 of 0x09E9 is clear.
    EXPECT_EQ(run.Error(), c.look == Look::kError);
    // The warnings in the cases come from the ATIS ID 9123456789. A refused five-digit entry
    // leaves that ID, and with it the warning.
    EXPECT_EQ(run.Warning(), c.look == Look::kWarning);
  }
}

// Walks every label number from CL_ComDsc_SelfId to CL_MakerR_RX_PLLOpt1, so it relies on those
// constants being consecutive in that order. Any label added in that span needs a case in kCases,
// unless it falls in one of the two skipped spans.
TEST_F(SettingsMapTest, TheTableCoversEverySettingsLabel) {
  std::set<int32_t> covered;
  for (const Case& c : kCases) covered.insert(c.label);
  for (int32_t label = CL_ComDsc_SelfId; label <= CL_MakerR_RX_PLLOpt1; ++label) {
    const bool placeless =
        label >= CL_ComDsc_CallRepeatF && label <= CL_ComDsc_GroupCall_Routine_Pow;
    const bool waypoint = label >= CL_Waypt_Name && label <= CL_Waypt_Lon;
    if (placeless || waypoint) continue;
    // Failures name the label, so a missing case is easy to find.
    EXPECT_TRUE(covered.count(label)) << CellLabelName(label);
  }
}

}  // namespace
