// The memory map of the radio: every place of its memory image that the program reads or
// writes, each named once, grouped by what it is.
//
// Addresses are zero-based byte offsets into the image (radio/eeprom_image.h); multi-byte
// numbers are little-endian. A bit is bit n of one byte, bit 0 the least significant. Record
// layouts give the offset of each field from the start of its record. The specification
// tells the same in its Parts 4.1 (the image), 4.3 (the row tables), 4.4 (the settings) and
// 1.4 (which places are factory values).
//
// Everything else in the program names a place of the image through this header: no other
// file writes an image address as a number. The functions that read or write whole fields
// (the clone comment, the mirror block and its check value) are in radio/image_fields.h.
#pragma once

#include <cstddef>
#include <cstdint>

// An inclusive address range. Range lists end at the first entry whose last is below its
// first; the program's lists end with {1, 0}.
struct AddressRange {
  int32_t first;
  int32_t last;
};

// One bit of one byte of the image.
struct ImageBit {
  int32_t address;
  int bit;  // 0 = least significant
  constexpr uint8_t mask() const { return static_cast<uint8_t>(1u << bit); }
};

namespace memory_map {

// ===== The image as a whole ==================================================================

// The program's image: 16,493 bytes, every image the program makes has this size.
inline constexpr int32_t kImageSize = 0x406D;
// The radio's own address space, 0x0000-0x3FFF: the maker's memory window searches it.
inline constexpr int32_t kRadioAddressSpace = 0x4000;
// The clone area: what is read from the radio and what a clone file holds. The bytes above
// it (0x3F10-0x406C) are held in memory only.
inline constexpr int32_t kCloneAreaFirst = 0x0000;
inline constexpr int32_t kCloneAreaLast = 0x3F0F;

// ===== Data version and its mirror (Part 1.4 steps 16 and 17) ================================

// The version block: 276 bytes that hold the image's data version; the radio checks a
// mirror of it.
inline constexpr int32_t kVersionBlock = 0x0050;
inline constexpr int32_t kVersionBlockLast = 0x0163;
// The data version inside it, a version text "d.ddd": digits at +0, +2, +3 and +4 (the
// offsets kVersionTextDigits, which the firmware revision of the clone information record
// shares), a point at +1.
inline constexpr int32_t kDataVersion = 0x015A;
inline constexpr int32_t kVersionTextDigits[4] = {0, 2, 3, 4};
inline constexpr int32_t kVersionTextPoint = 1;
inline constexpr int32_t kVersionTextLength = 5;

// The mirror block: a copy of the version block that the radio checks, whose second-last
// byte carries a marker bit and whose last byte the check value of the bytes before it.
inline constexpr int32_t kMirrorBlock = 0x01A0;
inline constexpr int32_t kMirrorBlockLast = 0x02B3;
inline constexpr ImageBit kMirrorMarker{kMirrorBlockLast - 1, 7};
inline constexpr int32_t kMirrorCheckByte = kMirrorBlockLast;
static_assert(kMirrorBlockLast - kMirrorBlock == kVersionBlockLast - kVersionBlock);

// ===== Channel tables INT, USA, CAN (Part 4.3) ===============================================

// Positions 0-233 are the marine channels (position p is channel p / 2, the "A" variant for
// odd p); 234-303 show the 70 free channels.
inline constexpr int32_t kChannelPositions = 304;
inline constexpr int32_t kMarinePositions = 234;
inline constexpr int kChannelTableCount = 3;

// One byte of channel bits per position, in image order USA, INT, CAN (table index 0, 1, 2).
inline constexpr int32_t kChannelBitsUsa = 0x02F0;
inline constexpr int32_t kChannelBitsInt = 0x0420;
inline constexpr int32_t kChannelBitsCan = 0x0550;
// The address of the channel bits of table t (0-2).
constexpr int32_t ChannelBits(int table) {
  return table == 0 ? kChannelBitsUsa : table == 1 ? kChannelBitsInt : kChannelBitsCan;
}

// Bits of a channel byte (the three tables and the DSC channels).
inline constexpr uint8_t kChannelInhibit = 0x80;    // skipped: not in the plan
inline constexpr uint8_t kChannelTag = 0x40;        // tagged for scanning (tables only)
inline constexpr uint8_t kChannelPoc = 0x20;        // "Poc": low power (1 W) only
inline constexpr uint8_t kChannelTxInhibit = 0x04;  // receive only: transmitting is blocked
inline constexpr uint8_t kChannelSimplex = 0x02;
// What the channel cells edit; bits 0, 3 and 4 belong to the factory.
inline constexpr uint8_t kChannelUserBits =
    kChannelInhibit | kChannelTag | kChannelPoc | kChannelTxInhibit | kChannelSimplex;

// The table's call ("C") and priority ("P") channel positions, 16-bit signed, table order.
inline constexpr int32_t kCallChannelWords = 0x08E0;
inline constexpr int32_t kPriorityChannelWords = 0x09E2;
// The radio's copy of the priority words, which the merge refreshes before a save or write.
inline constexpr int32_t kPriorityChannelCopy = 0x08B0;
inline constexpr int32_t kChannelWordsLength = 2 * kChannelTableCount;

// The 10-character texts of the row tables: channel and WX comments, DSC ID and waypoint
// names.
inline constexpr int32_t kTextLength = 10;
// Comment of position p at kChannelComments + 10·p, shared by the three tables.
inline constexpr int32_t kChannelComments = 0x0D60;

// ===== DSC channels (Part 4.3) ===============================================================

// One byte of channel bits per DSC channel 1-28 and 60-88: channel n at kDscChannelBits +
// n − 1 up to 59, else kDscChannelBits + n − 32. Its comment is the shared channel comment
// of position 2·n.
inline constexpr int32_t kDscChannelBits = 0x19E0;
inline constexpr int kDscFirstLowChannel = 1;
inline constexpr int kDscLastLowChannel = 28;
inline constexpr int kDscFirstHighChannel = 60;
inline constexpr int kDscLastHighChannel = 88;
constexpr bool IsDscChannel(int channel) {
  return (channel >= kDscFirstLowChannel && channel <= kDscLastLowChannel) ||
         (channel >= kDscFirstHighChannel && channel <= kDscLastHighChannel);
}
// The address of a DSC channel's byte; the channel must be valid.
constexpr int32_t DscChannelByte(int32_t channel) {
  return kDscChannelBits + (channel < kDscFirstHighChannel
                                ? channel - kDscFirstLowChannel
                                : channel - kDscFirstHighChannel + kDscLastLowChannel);
}

// ===== Weather (WX) channels (Part 4.3) ======================================================

inline constexpr int kWxChannelCount = 10;
// Inhibit bit n of one 16-bit word; comment of channel n at kWxComments + 10·n.
inline constexpr int32_t kWxInhibitWord = 0x09E0;
inline constexpr int32_t kWxComments = 0x1940;
// The WX channel the radio starts on: the first one not inhibited (set before a save or
// write), and the factory byte after it.
inline constexpr int32_t kWxStartChannel = 0x08B6;
inline constexpr int32_t kWxStartFactory = 0x08B7;

// ===== Free channels (Part 4.3) ==============================================================

inline constexpr int32_t kFreeChannels = 0x0680;
inline constexpr int kFreeChannelCount = 70;
// Record of 8 bytes: receive code and transmit code (16-bit), name (3), step byte.
inline constexpr int32_t kFreeChannelSize = 8;
inline constexpr int32_t kFreeReceiveCode = 0;
inline constexpr int32_t kFreeTransmitCode = 2;
inline constexpr int32_t kFreeName = 4;
inline constexpr int32_t kFreeNameLength = 3;
inline constexpr int32_t kFreeStep = 7;
// Step byte bits: the code counts 6,250 Hz steps, else 12,500 Hz.
inline constexpr uint8_t kStepReceiveFine = 0x01;
inline constexpr uint8_t kStepTransmitFine = 0x02;
// The receive code counts from this frequency, the transmit code from 0.
inline constexpr uint32_t kReceiveOffsetHz = 21'700'000;
constexpr int32_t FreeChannelRecord(int k) {
  return kFreeChannels + kFreeChannelSize * k;
}

// ===== DSC individual IDs (Part 4.3) =========================================================

inline constexpr int32_t kDscIds = 0x1C20;
inline constexpr int kDscIdCount = 100;
// Record of 16 bytes: ID (5 bytes of two decimal digits), name (10), attribute.
inline constexpr int32_t kDscIdSize = 16;
inline constexpr int32_t kDscIdDigits = 0;
inline constexpr int32_t kDscIdLength = 5;
inline constexpr int32_t kDscIdName = 5;
inline constexpr int32_t kDscIdAttribute = 15;
constexpr int32_t DscIdRecord(int k) {
  return kDscIds + kDscIdSize * k;
}

// ===== Waypoints (Part 4.3) ==================================================================

inline constexpr int32_t kWaypoints = 0x3AA0;
inline constexpr int kWaypointCount = 51;
inline constexpr int kMobWaypoint = 50;  // the man-overboard waypoint, always named
// Record of 20 bytes: name (10), two bytes the radio keeps, latitude, longitude (32-bit).
inline constexpr int32_t kWaypointSize = 20;
inline constexpr int32_t kWaypointName = 0;
inline constexpr int32_t kWaypointKept = 10;
inline constexpr int32_t kWaypointLatitude = 12;
inline constexpr int32_t kWaypointLongitude = 16;
constexpr int32_t WaypointRecord(int k) {
  return kWaypoints + kWaypointSize * k;
}

// ===== Feature switches (Part 4.4) ===========================================================
// Bytes whose bits say which channel plans and functions the radio has.

inline constexpr int32_t kPlanFlags = 0x09E8;
inline constexpr ImageBit kUsaPlanOn{kPlanFlags, 0};
inline constexpr ImageBit kWxPlanOn{kPlanFlags, 1};
inline constexpr ImageBit kCanPlanOn{kPlanFlags, 2};
inline constexpr ImageBit kPttScan{kPlanFlags, 3};
inline constexpr ImageBit kScanFunction{kPlanFlags, 4};
inline constexpr ImageBit kBandExchange{kPlanFlags, 5};
inline constexpr ImageBit kAdjustMode{kPlanFlags, 6};   // maker
inline constexpr ImageBit kInitialMode{kPlanFlags, 7};  // maker

inline constexpr int32_t kFunctionFlags = 0x09E9;
inline constexpr ImageBit kAquaQuake{kFunctionFlags, 2};
inline constexpr ImageBit kNoiseCancel{kFunctionFlags, 3};  // noise cancelling fitted (maker)
inline constexpr ImageBit kTimeOutAlarm{kFunctionFlags, 4};
inline constexpr ImageBit kTimeOutFunction{kFunctionFlags, 5};
inline constexpr ImageBit kDualWatch{kFunctionFlags, 6};
inline constexpr ImageBit kTriWatch{kFunctionFlags, 7};

inline constexpr int32_t kMobileFlags = 0x0CD0;
inline constexpr ImageBit kIntercom{kMobileFlags, 0};
inline constexpr ImageBit kHorn{kMobileFlags, 1};
inline constexpr ImageBit kPublicAddress{kMobileFlags, 2};
inline constexpr ImageBit kRxSpeaker{kMobileFlags, 4};
inline constexpr int32_t kMobileFactory = 0x0CD1;

inline constexpr int32_t kHandheldFlags = 0x0CD8;
inline constexpr ImageBit kTestMode{kHandheldFlags, 0};  // maker
inline constexpr ImageBit kBeepVolume{kHandheldFlags, 1};
inline constexpr ImageBit kPowerSaveWatch{kHandheldFlags, 3};
inline constexpr ImageBit kPowerSaveScan{kHandheldFlags, 4};
inline constexpr ImageBit kPowerSaveChannel{kHandheldFlags, 5};

// ===== Common settings (Part 4.4) ============================================================

// The 16-character clone comment; its printable characters become a saved file's comment.
inline constexpr int32_t kCloneComment = 0x0D3B;
inline constexpr int32_t kCloneCommentLength = 16;
inline constexpr int32_t kBeepLength = 0x0CD9;  // byte, milliseconds
// The 5-character display symbol of each channel plan: row 0 USA, 1 INT, 2 CAN.
inline constexpr int32_t kLcdSymbols = 0x09D0;
inline constexpr int32_t kLcdSymbolLength = 5;
inline constexpr int32_t kLcdSymbolRows = 3;
inline constexpr int32_t kTimeOutTimer = 0x09EE;  // word, seconds
inline constexpr int32_t kRemoteId = 0x093C;      // the remote microphone's ID less one
inline constexpr int32_t kInactivityTimer = 0x095C;
inline constexpr int32_t kInactivityTimerDsc = 0x095D;
inline constexpr int32_t kPowerSaveFirst = 0x0CDE;   // word, milliseconds
inline constexpr int32_t kPowerSaveSecond = 0x0CE0;  // word, seconds

// ===== Radio set and configuration (Part 4.4) ================================================

inline constexpr int32_t kScanType = 0x091E;
inline constexpr int32_t kScanTimer = 0x091F;
inline constexpr int32_t kScanSpeed = 0x09F1;
inline constexpr int32_t kWatchType = 0x0920;  // dual or tri watch
inline constexpr int32_t kWxAlert = 0x0921;
inline constexpr int32_t kBacklight = 0x090F;
inline constexpr int32_t kContrast = 0x0910;
inline constexpr int32_t kKeyBeep = 0x0912;
inline constexpr int32_t kUtcOffset = 0x0942;  // signed word, minutes
inline constexpr int32_t kRxSpeakerOutput = 0x0946;
inline constexpr int32_t kMonitorKey = 0x094D;
inline constexpr int32_t kDistanceUnit = 0x0950;
inline constexpr int32_t kHornKind = 0x0945;
inline constexpr int32_t kHornPitch = 0x09F2;  // tens of Hz
inline constexpr int32_t kNoiseCancelTx = 0x093B;
inline constexpr int32_t kNoiseCancelRx = 0x093A;
inline constexpr int32_t kFlashFunction = 0x0949;  // 0: no flash light
inline constexpr int32_t kFlashAutoOff = 0x094A;
inline constexpr int32_t kFlashCycle = 0x094B;
inline constexpr int32_t kFlashAlarm = 0x094C;
// The microphone dial's four actions, then the twenty soft keys.
inline constexpr int32_t kDialActions = 0x0922;
inline constexpr int32_t kDialActionCount = 4;
inline constexpr int32_t kSoftKeys = 0x0926;
inline constexpr int32_t kSoftKeyCount = 20;

// ===== Maker settings (Part 4.4) =============================================================

inline constexpr int32_t kTxMuteTimer = 0x09F6;
inline constexpr int32_t kRxMuteTimer = 0x09F7;
inline constexpr int32_t kTransientTimer = 0x09F3;
inline constexpr int32_t kWatchTimer = 0x09F4;         // word
inline constexpr int32_t kCh70WatchTimer = 0x0CDC;     // word
inline constexpr int32_t kPowerSaveOffTimer = 0x0CE6;  // word
inline constexpr int32_t kPowerSaveOnTimer1 = 0x0CE2;  // word
inline constexpr int32_t kPowerSaveOnTimer2 = 0x0CE4;  // word
inline constexpr int32_t kGpsSaveOffTimer1 = 0x0CE8;   // word
inline constexpr int32_t kGpsSaveOnTimer1 = 0x0CEA;    // word
inline constexpr int32_t kGpsSaveOffTimer2 = 0x0CEC;   // word
inline constexpr int32_t kGpsSaveOnTimer2 = 0x0CEE;    // word
inline constexpr int32_t kTxPllOption1 = 0x0A12;
inline constexpr int32_t kTxPllOption2 = 0x0A13;
inline constexpr int32_t kRxPllOption1 = 0x0A14;

// ===== DSC settings (Part 4.4) ===============================================================

// Identity blocks (the DSC self ID and the ATIS ID): 16 bytes each, the ID in 5 bytes of
// two decimal digits, its check value, then a byte the merge clears and nine factory bytes.
inline constexpr int32_t kIdentityBlockSize = 16;
inline constexpr int32_t kIdentityId = 0;
inline constexpr int32_t kIdentityIdLength = 5;
inline constexpr int32_t kIdentityCheckByte = 5;
inline constexpr int32_t kIdentityCleared = 6;

inline constexpr int32_t kDscSelfId = 0x1A20;  // identity block 2, 9 digits
inline constexpr int kDscSelfIdDigits = 9;

inline constexpr int32_t kDscFactoryBytes = 0x1A30;  // 4 bytes
inline constexpr int32_t kDscFactoryLength = 4;
// DSC on the channel plans.
inline constexpr int32_t kDscPlans = 0x1A34;
inline constexpr ImageBit kDscOnUsa{kDscPlans, 0};
inline constexpr ImageBit kDscOnInt{kDscPlans, 1};
inline constexpr ImageBit kDscOnCan{kDscPlans, 2};
// Whether the radio proposes a channel in a call.
inline constexpr int32_t kDscChannelCall = 0x1A36;
inline constexpr ImageBit kChannelCallIndividual{kDscChannelCall, 0};
inline constexpr ImageBit kChannelCallGroup{kDscChannelCall, 1};
inline constexpr ImageBit kChannelCallAllShips{kDscChannelCall, 2};

inline constexpr int32_t kDscScanTimer = 0x0CDA;
// Automatic replies and alarm sounds.
inline constexpr int32_t kDscReplies = 0x0940;
inline constexpr ImageBit kAlarmSoundDiscrete{kDscReplies, 0};
inline constexpr ImageBit kAlarmSoundSelfTerm{kDscReplies, 1};
inline constexpr ImageBit kAlarmSoundWarning{kDscReplies, 2};
inline constexpr ImageBit kAlarmSoundSafety{kDscReplies, 3};
inline constexpr ImageBit kAlarmSoundRoutine{kDscReplies, 4};
inline constexpr ImageBit kAutoAckTest{kDscReplies, 5};
inline constexpr ImageBit kAutoAckPosition{kDscReplies, 6};
inline constexpr ImageBit kAutoAckIndividual{kDscReplies, 7};
inline constexpr int32_t kCh16Switch = 0x093D;
inline constexpr int32_t kDscDataOutput = 0x093E;
inline constexpr int32_t kCh70Squelch = 0x093F;
// Channel 70 watch: a mode byte and, for mode 0, a power-saving switch.
inline constexpr int32_t kCh70WatchMode = 0x0951;
inline constexpr int32_t kCh70WatchSaving = 0x0952;

// The DSC call table: 59 rows (one per call type and priority) of 7 bytes.
inline constexpr int32_t kDscCallTable = 0x1A37;
inline constexpr int32_t kDscCallRows = 59;
inline constexpr int32_t kDscCallRowSize = 7;
inline constexpr int32_t kDscCallSend = 0;
inline constexpr int32_t kDscCallReceive = 1;
inline constexpr int32_t kDscCallPower = 2;
inline constexpr int32_t kDscCallFactory = 3;  // a byte the radio keeps for itself
inline constexpr int32_t kDscCallLowest = 4;   // alarm volume
inline constexpr int32_t kDscCallHighest = 5;
inline constexpr int32_t kDscCallAlarm = 6;
inline constexpr uint8_t kDscCallStopMask = 0x0F;   // how the alarm stops
inline constexpr uint8_t kDscCallFlashMask = 0xF0;  // whether the display flashes
constexpr int32_t DscCallByte(int row, int32_t offset) {
  return kDscCallTable + kDscCallRowSize * row + offset;
}
// The rows whose sending the radio fixes: their send byte is a factory value.
inline constexpr int kDscCallFixedSendRows[] = {3,  6,  8,  9,  10, 11, 15, 16, 17,
                                                21, 22, 23, 33, 34, 35, 39, 40, 41,
                                                45, 46, 47, 48, 49, 50, 54, 55, 56};

// The alarm records: 11 records of 4 bytes, kind, volume, the volume again, stop rule (low
// 4 bits; the high 4 bits belong to the factory).
inline constexpr int32_t kDscAlarms = 0x1BD4;
inline constexpr int kDscAlarmCount = 11;
inline constexpr int32_t kDscAlarmSize = 4;
inline constexpr int32_t kDscAlarmKind = 0;
inline constexpr int32_t kDscAlarmVolume = 1;
inline constexpr int32_t kDscAlarmVolumeCopy = 2;
inline constexpr int32_t kDscAlarmStop = 3;
inline constexpr uint8_t kDscAlarmStopMask = 0x0F;
enum DscAlarm : int {
  kAlarmNoMmsi = 0,
  kAlarmPositionLost = 1,
  kAlarmDistressSent = 2,
  kAlarmTransmitting = 3,
  kAlarmSelfTerminating = 4,
  kAlarmInactivity = 5,
  kAlarmDistressRepeat = 6,  // repeats the volume of kAlarmDistressSent
  kAlarmDiscrete2 = 7,
  kAlarmPosition4h = 8,
  kAlarmPosition23h = 9,
  kAlarmDiscrete1 = 10,
};
constexpr int32_t DscAlarmByte(int record, int32_t offset) {
  return kDscAlarms + kDscAlarmSize * record + offset;
}

// ===== ATIS settings (Part 4.4) ==============================================================

inline constexpr int32_t kAtisId = 0x19B0;  // identity block 1, 10 digits
inline constexpr int kAtisIdDigits = 10;
inline constexpr int32_t kAtisFlags = 0x19C0;
inline constexpr ImageBit kAtisOnUsa{kAtisFlags, 0};
inline constexpr ImageBit kAtisOnInt{kAtisFlags, 1};
inline constexpr ImageBit kAtisOnCan{kAtisFlags, 2};
inline constexpr ImageBit kAtisTxWithoutId{kAtisFlags, 3};
inline constexpr ImageBit kAtisHighPower{kAtisFlags, 4};
inline constexpr int32_t kAtisFactoryWord = 0x19C2;

// ===== Factory tables after the DSC IDs (Part 1.4 step 14) ===================================
// Their meaning is not known here: the merge carries them whole from the default image.
// Three runs of 50 bytes, 64 bytes apart, then three tables of 50 records of 40 bytes.
inline constexpr int32_t kFactoryByteRuns = 0x2260;
inline constexpr int32_t kFactoryByteRunStride = 0x40;
inline constexpr int32_t kFactoryRecords = 0x2320;
inline constexpr int32_t kFactoryRecordSize = 40;
inline constexpr int kFactoryTableCount = 3;
inline constexpr int kFactoryTableLength = 50;

// ===== Model byte and accept byte (Part 4.1) =================================================

// The model type the image was made for (0-14); a loaded file switches the model to it.
inline constexpr int32_t kModelByte = 0x0D39;
// Must hold kImageAccepted for an image to be taken from a file or from the radio.
inline constexpr int32_t kAcceptByte = 0x0D3A;
inline constexpr uint8_t kImageAccepted = 1;

// ===== Factory places (Part 1.4 step 6) ======================================================
// The configuration bytes and bits that the factory-value merge carries from the default
// image into every image, each under its condition; in image order. Places with a meaning
// of their own use their names above; the others are known only as factory values.

enum class FactoryWhen : uint8_t {
  kAlways,
  kBeforeSave,  // merge mode 1 only (before a save or a clone write)
  kNotSetABC,   // model types outside sets A, B and C (radio/model_types.h)
  kHighFamily,  // handheld sets
  kLowFamily,   // mobile sets
  kNotModel7,
};
struct FactoryPlace {
  int32_t first;
  int32_t last;
  uint8_t mask;  // 0xFF: whole bytes
  FactoryWhen when;
};
inline constexpr FactoryPlace kFactoryPlaces[] = {
    {0x08B8, 0x08B8, 0xFF, FactoryWhen::kAlways},
    {0x08E6, 0x08E6, 0xFF, FactoryWhen::kBeforeSave},
    {0x08E7, 0x08E9, 0xFF, FactoryWhen::kAlways},
    {0x08EA, 0x08EB, 0xFF, FactoryWhen::kBeforeSave},
    {0x08EE, 0x08FD, 0xFF, FactoryWhen::kAlways},
    {0x08FE, 0x090D, 0xFF, FactoryWhen::kAlways},
    {0x090E, 0x090E, 0xFF, FactoryWhen::kBeforeSave},
    {0x0911, 0x0911, 0xFF, FactoryWhen::kAlways},
    {0x0913, 0x0914, 0xFF, FactoryWhen::kAlways},
    {kWxAlert, kWxAlert, 0xFF, FactoryWhen::kNotSetABC},
    {kDialActions, kDialActions + kDialActionCount - 1, 0xFF, FactoryWhen::kHighFamily},
    {kDscDataOutput, kDscDataOutput, 0xFF, FactoryWhen::kHighFamily},
    {0x0944, 0x0944, 0xFF, FactoryWhen::kAlways},
    {0x0947, 0x0948, 0xFF, FactoryWhen::kAlways},
    {kFlashFunction, kFlashFunction, 0xFF, FactoryWhen::kLowFamily},
    {0x094F, 0x094F, 0xFF, FactoryWhen::kAlways},
    {kDistanceUnit, kDistanceUnit, 0xFF, FactoryWhen::kLowFamily},
    {kCh70WatchMode, kCh70WatchMode, 0xFF, FactoryWhen::kNotModel7},
    {kCh70WatchSaving, kCh70WatchSaving, 0xFF, FactoryWhen::kLowFamily},
    {0x0955, 0x095B, 0xFF, FactoryWhen::kAlways},
    {kAdjustMode.address, kAdjustMode.address, kAdjustMode.mask(), FactoryWhen::kHighFamily},
    {0x09EC, 0x09ED, 0xFF, FactoryWhen::kAlways},
    {0x09F8, 0x09FB, 0xFF, FactoryWhen::kAlways},
    {0x09FF, 0x09FF, 0xFF, FactoryWhen::kAlways},
    {0x0A16, 0x0CCD, 0xFF, FactoryWhen::kAlways},
    {kMobileFlags, kMobileFlags,
     kRxSpeaker.mask() | kPublicAddress.mask() | kHorn.mask() | kIntercom.mask(),
     FactoryWhen::kHighFamily},
    {kMobileFactory, kMobileFactory, 0xFF, FactoryWhen::kAlways},
    {kHandheldFlags, kHandheldFlags,
     kPowerSaveChannel.mask() | kPowerSaveScan.mask() | kPowerSaveWatch.mask(),
     FactoryWhen::kNotModel7},
    {kHandheldFlags, kHandheldFlags, kBeepVolume.mask() | kTestMode.mask(),
     FactoryWhen::kLowFamily},
    {0x0CF0, 0x0CF7, 0xFF, FactoryWhen::kAlways},
    {0x0D30, kModelByte - 1, 0xFF, FactoryWhen::kAlways},
    {kAcceptByte, kAcceptByte, 0xFF, FactoryWhen::kAlways},
    {kCloneComment + kCloneCommentLength, kCloneComment + kCloneCommentLength, 0xFF,
     FactoryWhen::kAlways},
};

// ===== Clone read and write ranges (Part 6.3) ================================================

// The part of the clone area that every clone write sends back: the row tables, settings,
// DSC and waypoints, from the channel bits of the USA table on.
inline constexpr int32_t kWriteAreaFirst = kChannelBitsUsa;
inline constexpr int32_t kWriteAreaLast = 0x3E9F;
// The last 16 bytes of the clone area, which the wide write also sends.
inline constexpr int32_t kWriteTailFirst = 0x3F00;
inline constexpr int32_t kWriteTailLast = kCloneAreaLast;

// The clone area as a range list: a clone read and a clone file cover it.
inline constexpr AddressRange kCloneAreaRanges[] = {{kCloneAreaFirst, kCloneAreaLast}, {1, 0}};
// The narrow write sends the write area; the wide one also the mirror block and the tail.
inline constexpr AddressRange kCloneWriteNarrowRanges[] = {{kWriteAreaFirst, kWriteAreaLast},
                                                           {1, 0}};
inline constexpr AddressRange kCloneWriteWideRanges[] = {{kMirrorBlock, kMirrorBlockLast},
                                                         {kWriteAreaFirst, kWriteAreaLast},
                                                         {kWriteTailFirst, kWriteTailLast},
                                                         {1, 0}};

// ===== The clone information record (Part 6.2) ==============================================
// Not part of the image: the identification block the radio sends in the clone
// information exchange (reply E1, after the model code), which the main window keeps.

inline constexpr size_t kCloneInfoSize = 34;
inline constexpr size_t kCloneInfoLengthByte = 0;  // the block's own length
inline constexpr size_t kCloneInfoAcceptByte = 6;  // 1 in a block the program accepts
inline constexpr size_t kCloneInfoComment = 7;     // the radio's clone comment, 16 characters
inline constexpr size_t kCloneInfoCommentLength = 16;
// The radio's option bits.
inline constexpr size_t kCloneInfoOptionByte = 23;
inline constexpr uint8_t kOptionNoRead = 0x01;     // the radio does not allow its memory to be read
inline constexpr uint8_t kOptionMobile = 0x02;     // the radio is a mobile set (low family)
inline constexpr uint8_t kOptionTemp = 0x0C;       // rows marked OnlyTemp show
inline constexpr uint8_t kOptionVolt = 0x10;       // rows marked OnlyVolt show
inline constexpr size_t kCloneInfoModelByte = 24;  // the radio's model type
inline constexpr size_t kCloneInfoRevision = 26;   // the firmware revision, "d.ddd"
inline constexpr size_t kCloneInfoRevisionLength = kVersionTextLength;

}  // namespace memory_map

// The image's size and clone area go by their plain names everywhere.
using memory_map::kCloneAreaLast;
using memory_map::kImageSize;
