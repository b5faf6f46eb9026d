/*
 * Reads six text sources from one folder into channel plans, comments, weather comments, offered
 * DSC channels, free channels, DSC call rows and raw settings, then writes an EEPROM image for one
 * model type from them. Load clears everything, reads the files in a fixed order and stops at the
 * first bad line, with an error of the form "file:line: message". Build refuses to run before a
 * successful Load. Build applies the raw settings first and writes each section over them, so a
 * setting that overlaps a section is lost.
 */
#include "initial_image.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/fatal.h"
#include "radio/image_fields.h"
#include "radio/memory_map.h"

namespace {

// Where the radio keeps what the builder writes: the memory map.
using namespace memory_map;

// The channel bits of the plans in the order of the source, INT, USA, CAN.
constexpr int32_t kPlanChannelBits[kChannelTableCount] = {kChannelBitsInt, kChannelBitsUsa,
                                                          kChannelBitsCan};
// Receive and transmit frequency of every free channel slot the model has no entry for; because
// the two are equal, those slots are simplex.
constexpr uint32_t kDefaultFreeHz = 156'000'000;

// The last address of the clone area as the source's messages name it, in hexadecimal.
std::string LastAddressText() {
  // The number is printed with at least four hex digits, so an address of 0x1FF reads "0x01FF".
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(kCloneAreaLast));
  return text;
}

// Each line keeps its number, so errors name the right line in the file even though blank and
// comment lines are dropped.
struct SourceFile {
  std::string name;
  std::vector<std::pair<int, std::string>> lines;  // line number, text without comment lines
};

bool ReadSource(const std::string& folder, const std::string& name, SourceFile* file,
                std::string* error) {
  file->name = name;
  std::ifstream in(folder + "/" + name);
  if (!in) {
    *error = name + ": cannot be read";
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A trailing CR is dropped, so files with CRLF line ends read the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    // Blank lines and lines whose first non-blank character is # are skipped, but they are still
    // counted.
    if (start == std::string::npos || line[start] == '#') continue;
    file->lines.emplace_back(number, line);
  }
  return true;
}

bool Fail(const SourceFile& file, int line, const std::string& what, std::string* error) {
  *error = file.name + ":" + std::to_string(line) + ": " + what;
  return false;
}

// Splits a line into blank-separated words, stopping at a "#" that starts a trailing comment.
// A word in double quotes keeps its blanks (and may hold "#"); the quotes are removed.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
    } else if (line[i] == '#') {
      break;
    } else if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) end = line.size();
      // The opening quote is kept in front as a marker, so LoadSettings can tell a quoted text
      // word from a bare one; an unclosed quote runs to the end of the line.
      words.push_back("\"" + line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      size_t end = line.find_first_of(" \t", i);
      if (end == std::string::npos) end = line.size();
      words.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

bool ParseNumber(const std::string& text, long min, long max, long* value) {
  if (text.empty()) return false;
  int base = 10;
  std::string digits = text;
  // Hex needs at least one digit after 0x; "0x" alone falls to decimal and fails, because stol
  // uses only its 0.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    digits = text.substr(2);
  }
  if (digits.empty()) return false;
  try {
    size_t used = 0;
    long v = std::stol(digits, &used, base);
    // Trailing characters fail the parse, as in "12a"; the range is inclusive at both ends.
    if (used != digits.size() || v < min || v > max) return false;
    *value = v;
    return true;
  } catch (...) {
    return false;
  }
}

// "157.850" in MHz, at most six decimals, to Hz.
bool ParseMegahertz(const std::string& text, uint32_t* hz) {
  size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  // With at most three whole digits the result stays below 1000 MHz, well within uint32_t.
  if (whole.empty() || whole.size() > 3 || fraction.size() > 6) return false;
  for (char c : whole + fraction) {
    if (c < '0' || c > '9') return false;
  }
  // The fraction is padded to millionths: "157.85" gives 157 * 1,000,000 + 850,000 = 157,850,000
  // Hz.
  fraction.resize(6, '0');
  *hz = static_cast<uint32_t>(std::stoul(whole) * 1'000'000 + std::stoul(fraction));
  return true;
}

// The characters the radio can show in comments and names: 0x20-0x5F without "@".
bool IsCommentText(const std::string& text, size_t max_length) {
  // 0x20 to 0x5F covers blank, digits, upper-case letters and punctuation, so lower case is
  // refused; an empty text passes.
  if (text.size() > max_length) return false;
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x5F || c == '@') return false;
  }
  return true;
}

// "all", "mobile", "handheld" or model types separated by commas.
bool ParseModels(const std::string& text, std::array<bool, kModelTypeCount>* models) {
  models->fill(false);
  if (text == "all" || text == "mobile" || text == "handheld") {
    for (int m = 0; m < kModelTypeCount; ++m) {
      (*models)[m] = text == "all" || (text == "mobile") == (m < 7);
    }
    return true;
  }
  std::stringstream list(text);
  std::string item;
  bool any = false;
  while (std::getline(list, item, ',')) {
    long m = 0;
    // One bad item fails the whole list, and an empty text gives no items and also fails.
    if (!ParseNumber(item, 0, kModelTypeCount - 1, &m)) return false;
    (*models)[m] = true;
    any = true;
  }
  return any;
}

// "16" is position 32, "16A" position 33.
bool ParseChannel(const std::string& text, int* position) {
  std::string digits = text;
  bool a = !digits.empty() && digits.back() == 'A';
  if (a) digits.pop_back();
  long channel = 0;
  if (digits.empty() || digits.size() > 3) return false;
  if (!ParseNumber(digits, 0, 116, &channel)) return false;
  *position = static_cast<int>(channel) * 2 + (a ? 1 : 0);
  return true;
}

void WriteText(EepromImage* image, int32_t address, const std::string& text, size_t length,
               char pad) {
  // Writes exactly length bytes: "ABC" with length 5 and a blank pad gives "ABC" and two blanks,
  // and a longer text is cut.
  for (size_t i = 0; i < length; ++i) {
    image->SetByte(address + static_cast<int32_t>(i),
                   static_cast<uint8_t>(i < text.size() ? text[i] : pad));
  }
}

void WriteWord(EepromImage* image, int32_t address, uint32_t value) {
  // Low byte first: 0x1234 puts 0x34 at address and 0x12 after it.
  image->SetByte(address, static_cast<uint8_t>(value & 0xFF));
  image->SetByte(address + 1, static_cast<uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

bool InitialImageSource::Load(const std::string& folder, std::string* error) {
  // Everything is reset first, so a failed Load leaves loaded_ false and Build refuses to run.
  loaded_ = false;
  plans_ = {};
  comments_ = {};
  weather_ = {};
  dsc_offered_ = {};
  free_channels_.clear();
  dsc_calls_ = {};
  settings_.clear();
  // && stops at the first failing file, and the files after it are not read.
  loaded_ = LoadChannels(folder + "/channels.txt", error) &&
            LoadWeather(folder + "/weather.txt", error) &&
            LoadDscChannels(folder + "/dsc_channels.txt", error) &&
            LoadFreeChannels(folder + "/free_channels.txt", error) &&
            LoadDscCalls(folder + "/dsc_calls.txt", error) &&
            LoadSettings(folder + "/settings.txt", error);
  return loaded_;
}

// Each line holds a channel such as 16 or 16A, one code per plan in INT, USA, CAN order, and an
// optional comment. A code is -, or D or S followed by any of r (receive only) and l (low power);
// S sets simplex. Channels that are not listed stay out of use in every plan.
bool InitialImageSource::LoadChannels(const std::string& path, std::string* error) {
  SourceFile file;
  size_t slash = path.rfind('/');
  // The path is split again for ReadSource, so errors name only the file.
  if (!ReadSource(path.substr(0, slash), path.substr(slash + 1), &file, error)) return false;
  std::array<bool, kMarinePositions> seen{};
  for (const auto& [number, line] : file.lines) {
    std::stringstream in(line);
    std::string channel, codes[3];
    in >> channel >> codes[0] >> codes[1] >> codes[2];
    std::string comment;
    std::getline(in, comment);
    size_t start = comment.find_first_not_of(" \t");
    // The comment is the rest of the line, trimmed at both ends; blanks inside it stay.
    comment = start == std::string::npos ? "" : comment.substr(start);
    while (!comment.empty() && (comment.back() == ' ' || comment.back() == '\t')) {
      comment.pop_back();
    }
    int position = 0;
    // position is range-checked here before it indexes seen.
    if (!ParseChannel(channel, &position) || position >= kMarinePositions) {
      return Fail(file, number, "not a marine channel: " + channel, error);
    }
    if (seen[position]) return Fail(file, number, "channel listed twice: " + channel, error);
    seen[position] = true;
    if (!IsCommentText(comment, kTextLength)) {
      return Fail(file, number, "comment longer than 10 characters or not showable", error);
    }
    comments_[position] = comment;
    for (int plan = 0; plan < kChannelTableCount; ++plan) {
      const std::string& code = codes[plan];
      Plan& entry = plans_[plan][position];
      // - leaves the plan entry out of use.
      if (code == "-") continue;
      if (code.empty() || (code[0] != 'D' && code[0] != 'S') ||
          code.find_first_not_of("rl", 1) != std::string::npos) {
        return Fail(file, number, "plan code must be -, D or S, optionally with r and l", error);
      }
      entry.in_use = true;
      entry.simplex = code[0] == 'S';
      entry.receive_only = code.find('r') != std::string::npos;
      entry.low_power = code.find('l') != std::string::npos;
      // An A channel given a D code fails here, as in "16A D - -".
      if (position % 2 == 1 && !entry.simplex) {
        return Fail(file, number, "an A channel is always simplex", error);
      }
    }
  }
  return true;
}

bool InitialImageSource::LoadWeather(const std::string& path, std::string* error) {
  SourceFile file;
  size_t slash = path.rfind('/');
  if (!ReadSource(path.substr(0, slash), path.substr(slash + 1), &file, error)) return false;
  std::array<bool, kWxChannelCount> seen{};
  for (const auto& [number, line] : file.lines) {
    std::vector<std::string> words = Words(line);
    long channel = 0;
    // seen is read only after ParseNumber has put the channel in range, because || checks the
    // conditions in order.
    if (words.size() != 2 || words[0].rfind("WX", 0) != 0 ||
        !ParseNumber(words[0].substr(2), 1, kWxChannelCount, &channel) || seen[channel - 1]) {
      return Fail(file, number, "expected a new channel WX1-WX10 and a comment", error);
    }
    if (!IsCommentText(words[1], kTextLength)) {
      return Fail(file, number, "comment not showable", error);
    }
    seen[channel - 1] = true;
    weather_[channel - 1] = words[1];
  }
  return true;
}

// One channel number per line. A listed channel is offered and may be listed again, and every
// unlisted DSC channel gets the inhibit bit in Build.
bool InitialImageSource::LoadDscChannels(const std::string& path, std::string* error) {
  SourceFile file;
  size_t slash = path.rfind('/');
  if (!ReadSource(path.substr(0, slash), path.substr(slash + 1), &file, error)) return false;
  for (const auto& [number, line] : file.lines) {
    std::vector<std::string> words = Words(line);
    long channel = 0;
    if (words.size() != 1 || !ParseNumber(words[0], 1, kDscLastHighChannel, &channel) ||
        !IsDscChannel(static_cast<int>(channel))) {
      return Fail(file, number, "expected one DSC channel, 1-28 or 60-88", error);
    }
    dsc_offered_[channel] = true;
  }
  return true;
}

// Five words: models, a slot number counted from 1, a name, and the receive and transmit
// frequencies in MHz. Numbers may repeat; Build writes the entries in file order, so a later entry
// for the same model wins.
bool InitialImageSource::LoadFreeChannels(const std::string& path, std::string* error) {
  SourceFile file;
  size_t slash = path.rfind('/');
  if (!ReadSource(path.substr(0, slash), path.substr(slash + 1), &file, error)) return false;
  for (const auto& [number, line] : file.lines) {
    std::vector<std::string> words = Words(line);
    FreeChannel channel;
    long no = 0;
    if (words.size() != 5 || !ParseModels(words[0], &channel.models) ||
        !ParseNumber(words[1], 1, kFreeChannelCount, &no) ||
        !ParseMegahertz(words[3], &channel.receive_hz) ||
        !ParseMegahertz(words[4], &channel.transmit_hz)) {
      return Fail(file, number, "expected models, number 1-70, name and two frequencies", error);
    }
    // The number is stored counted from 0, as FreeChannelRecord and the table bytes count slots.
    channel.number = static_cast<int>(no) - 1;
    channel.name = words[2];
    // The radio's name rule: two showable characters, then A, B or a blank.
    bool name_ok =
        IsCommentText(channel.name, kFreeNameLength) &&
        (channel.name.size() < kFreeNameLength || channel.name.find_first_of("AB ", 2) == 2);
    // A shorter name needs only showable characters; at full length, the third character must be
    // A, B or a blank.
    if (!name_ok)
      return Fail(file, number, "name: up to 3 characters, the last A, B or blank", error);
    for (uint32_t hz : {channel.receive_hz, channel.transmit_hz}) {
      // 156.8 MHz is 25,088 steps of 6.25 kHz and passes; 156.8031 MHz is not a whole number of
      // steps and fails.
      if (hz < 100'000'000 || hz > 199'990'000 || hz % 6'250 != 0) {
        return Fail(file, number, "frequency outside 100-199.99 MHz or off the 6.25 kHz raster",
                    error);
      }
    }
    free_channels_.push_back(channel);
  }
  return true;
}

// Nine numbers per line: row, send, receive, power, factory, lowest and highest volume, stops and
// flash, each bounded by kMax. Every row must appear exactly once.
bool InitialImageSource::LoadDscCalls(const std::string& path, std::string* error) {
  SourceFile file;
  size_t slash = path.rfind('/');
  if (!ReadSource(path.substr(0, slash), path.substr(slash + 1), &file, error)) return false;
  std::array<bool, kDscCallRows> seen{};
  for (const auto& [number, line] : file.lines) {
    std::vector<std::string> words = Words(line);
    long v[9] = {};
    static constexpr long kMax[9] = {kDscCallRows - 1, 1, 1, 1, 255, 100, 100, 15, 1};
    bool ok = words.size() == 9;
    // ok stops the loop at the first bad word, so v[0] is in range before it indexes seen.
    for (size_t i = 0; ok && i < 9; ++i) ok = ParseNumber(words[i], 0, kMax[i], &v[i]);
    if (!ok) return Fail(file, number, "expected 9 numbers within their ranges", error);
    if (seen[v[0]]) return Fail(file, number, "row listed twice", error);
    if (v[6] < v[5]) return Fail(file, number, "highest volume below the lowest", error);
    seen[v[0]] = true;
    DscCall& call = dsc_calls_[v[0]];
    call.send = static_cast<uint8_t>(v[1]);
    call.receive = static_cast<uint8_t>(v[2]);
    call.power = static_cast<uint8_t>(v[3]);
    call.factory = static_cast<uint8_t>(v[4]);
    call.lowest = static_cast<uint8_t>(v[5]);
    call.highest = static_cast<uint8_t>(v[6]);
    call.stops = static_cast<uint8_t>(v[7]);
    call.flash = static_cast<uint8_t>(v[8]);
  }
  for (size_t row = 0; row < seen.size(); ++row) {
    if (!seen[row]) return Fail(file, 0, "row " + std::to_string(row) + " is missing", error);
  }
  return true;
}

// Each line holds models, a start address, a kind and its values. byte and word take one value
// (word writes the low byte first), bit takes a bit number and 0 or 1, fill takes a count and a
// byte, bytes takes any list of bytes, and text takes one quoted word, written without padding.
bool InitialImageSource::LoadSettings(const std::string& path, std::string* error) {
  SourceFile file;
  size_t slash = path.rfind('/');
  if (!ReadSource(path.substr(0, slash), path.substr(slash + 1), &file, error)) return false;
  for (const auto& [number, line] : file.lines) {
    std::vector<std::string> words = Words(line);
    Setting setting;
    long address = 0;
    if (words.size() < 4 || !ParseModels(words[0], &setting.models) ||
        !ParseNumber(words[1], 0, kCloneAreaLast, &address)) {
      return Fail(file, number,
                  "expected models, an address 0-" + LastAddressText() + ", a kind and values",
                  error);
    }
    setting.address = static_cast<int32_t>(address);
    const std::string& kind = words[2];
    long a = 0, b = 0;
    if (kind == "byte" && words.size() == 4 && ParseNumber(words[3], 0, 255, &a)) {
      setting.bytes = {static_cast<uint8_t>(a)};
    } else if (kind == "word" && words.size() == 4 && ParseNumber(words[3], 0, 65535, &a)) {
      setting.bytes = {static_cast<uint8_t>(a & 0xFF), static_cast<uint8_t>(a >> 8)};
    } else if (kind == "bit" && words.size() == 5 && ParseNumber(words[3], 0, 7, &a) &&
               ParseNumber(words[4], 0, 1, &b)) {
      setting.bit = static_cast<int>(a);
      setting.bytes = {static_cast<uint8_t>(b)};
    } else if (kind == "fill" && words.size() == 5 &&
               ParseNumber(words[3], 1, kRadioAddressSpace, &a) &&
               ParseNumber(words[4], 0, 255, &b)) {
      // fill may ask for up to the whole address space, but the end check below limits it to the
      // clone area.
      setting.bytes.assign(static_cast<size_t>(a), static_cast<uint8_t>(b));
    } else if (kind == "bytes") {
      for (size_t i = 3; i < words.size(); ++i) {
        if (!ParseNumber(words[i], 0, 255, &a)) return Fail(file, number, "not a byte", error);
        setting.bytes.push_back(static_cast<uint8_t>(a));
      }
    } else if (kind == "text" && words.size() == 4 && words[3].rfind("\"", 0) == 0) {
      // substr(1) drops the marker that Words puts in front of a quoted word.
      std::string text = words[3].substr(1);
      setting.bytes.assign(text.begin(), text.end());
    } else {
      return Fail(file, number, "unknown kind or wrong values: " + kind, error);
    }
    // An empty value list fails, and so does a word at kCloneAreaLast, whose high byte would land
    // one past it.
    if (setting.bytes.empty() ||
        setting.address + static_cast<int32_t>(setting.bytes.size()) - 1 > kCloneAreaLast) {
      return Fail(file, number, "the values run past " + LastAddressText(), error);
    }
    settings_.push_back(setting);
  }
  return true;
}

// A missing Load or a model outside 0 to kModelTypeCount - 1 stops the program through FatalError.
void InitialImageSource::Build(int model, EepromImage* image) const {
  if (!loaded_) FatalError("The initial image source was not loaded.");
  if (model < 0 || model >= kModelTypeCount) FatalError("Unknown model type for an initial image.");
  image->SetSize(kImageSize);
  // Only the clone area is preset to 0xFF; the rest of the image is left as SetSize made it.
  for (int32_t a = 0; a <= kCloneAreaLast; ++a) image->SetByte(a, 0xFF);

  // Settings are applied in file order, so a later line wins over an earlier one at the same
  // address.
  for (const Setting& setting : settings_) {
    if (!setting.models[model]) continue;
    if (setting.bit >= 0) {
      // The byte is read, one bit is changed and the byte is written back, so a bit setting keeps
      // the other bits as 0xFF or earlier settings left them.
      uint8_t mask = static_cast<uint8_t>(1u << setting.bit);
      uint8_t old = image->GetByte(setting.address);
      image->SetByte(setting.address,
                     static_cast<uint8_t>(setting.bytes[0] ? old | mask : old & ~mask));
    } else {
      image->WriteBlock(setting.address, setting.bytes.data(),
                        static_cast<int32_t>(setting.bytes.size()));
    }
  }

  // The tables are written after the settings, so they replace any setting on the same bytes.
  WriteChannelTables(model, image);
  for (int p = 0; p < kChannelPositions; ++p) {
    // A position without a comment gets kTextLength blanks.
    WriteText(image, kChannelComments + kTextLength * p, comments_[p], kTextLength, ' ');
  }
  for (int n = 0; n < kWxChannelCount; ++n) {
    WriteText(image, kWxComments + kTextLength * n, weather_[n], kTextLength, ' ');
  }

  // DSC channels 1-28 and 60-88, one byte each; the bits follow the international plan.
  for (int channel = kDscFirstLowChannel; channel <= kDscLastHighChannel; ++channel) {
    if (!IsDscChannel(channel)) continue;
    // 2 * channel is the position of the plain channel in the INT plan, so channel 70 reads
    // position 140; the A variant is never read here.
    const Plan& plan = plans_[0][2 * channel];
    uint8_t bits = 0;
    if (!dsc_offered_[channel]) bits |= kChannelInhibit;
    if (plan.low_power) bits |= kChannelPoc;
    if (plan.receive_only) bits |= kChannelTxInhibit;
    if (plan.simplex) bits |= kChannelSimplex;
    image->SetByte(DscChannelByte(channel), bits);
  }

  FreeChannel blank;
  // Every slot is first written as a blank at the default frequency, then the entries for this
  // model overwrite their own slots.
  blank.receive_hz = blank.transmit_hz = kDefaultFreeHz;
  blank.name = "";
  for (int n = 0; n < kFreeChannelCount; ++n) WriteFreeChannel(n, blank, image);
  for (const FreeChannel& channel : free_channels_) {
    if (channel.models[model]) WriteFreeChannel(channel.number, channel, image);
  }

  // Empty DSC IDs: no ID, a blank name, no kind. Empty waypoints: no name, position 0.
  for (int n = 0; n < kDscIdCount; ++n) {
    int32_t record = DscIdRecord(n);
    WriteText(image, record + kDscIdDigits, "", kDscIdLength, '\xFF');
    WriteText(image, record + kDscIdName, "", kTextLength, ' ');
    image->SetByte(record + kDscIdAttribute, 0xFF);
  }
  // The name and the two bytes the radio keeps after it are 0xFF, the position 0.
  for (int n = 0; n < kWaypointCount; ++n) {
    int32_t record = WaypointRecord(n);
    // Both lengths come from the distance between offsets, so each write ends where the next field
    // starts.
    WriteText(image, record + kWaypointName, "", kWaypointLatitude - kWaypointName, '\xFF');
    WriteText(image, record + kWaypointLatitude, "", kWaypointSize - kWaypointLatitude, '\0');
  }

  for (size_t row = 0; row < dsc_calls_.size(); ++row) {
    const DscCall& call = dsc_calls_[row];
    // The row is zeroed first, so row bytes with no field set here are written as 0.
    uint8_t bytes[kDscCallRowSize] = {};
    bytes[kDscCallSend] = call.send;
    bytes[kDscCallReceive] = call.receive;
    bytes[kDscCallPower] = call.power;
    bytes[kDscCallFactory] = call.factory;
    bytes[kDscCallLowest] = call.lowest;
    bytes[kDscCallHighest] = call.highest;
    // stops fills the low bits under its mask and flash is shifted up by 4: stops 5 and flash 1
    // give 5 | 16 before masking.
    bytes[kDscCallAlarm] = static_cast<uint8_t>((call.stops & kDscCallStopMask) |
                                                ((call.flash << 4) & kDscCallFlashMask));
    image->WriteBlock(DscCallByte(static_cast<int>(row), 0), bytes, kDscCallRowSize);
  }

  image->SetByte(kModelByte, static_cast<uint8_t>(model));
  // The model and accept bytes come after every section, and the mirror block comes last, so it is
  // written from the finished image.
  image->SetByte(kAcceptByte, kImageAccepted);
  WriteMirrorBlock(*image);
}

// Each plan's table holds one byte per marine position followed by one byte per free slot. An
// unused position is inhibited, and low power, receive only and simplex set their own bits.
void InitialImageSource::WriteChannelTables(int model, EepromImage* image) const {
  for (int table = 0; table < kChannelTableCount; ++table) {
    for (int p = 0; p < kMarinePositions; ++p) {
      const Plan& plan = plans_[table][p];
      uint8_t bits = 0;
      if (!plan.in_use) bits |= kChannelInhibit;
      if (plan.low_power) bits |= kChannelPoc;
      if (plan.receive_only) bits |= kChannelTxInhibit;
      // The radio treats every A channel as simplex, so its bit is kept set.
      if (plan.simplex || p % 2 == 1) bits |= kChannelSimplex;
      image->SetByte(kPlanChannelBits[table] + p, bits);
    }
    // Free channels: skipped, except the region's presets in the international table.
    // Their simplex bit follows the free channel's frequencies (WriteFreeChannel).
    for (int n = 0; n < kFreeChannelCount; ++n) {
      // A free slot is open only in the INT table, and only when some entry for this model has
      // that number; every other free slot is inhibited.
      bool preset = false;
      for (const FreeChannel& channel : free_channels_) {
        preset = preset || (channel.models[model] && channel.number == n);
      }
      // The byte is written whole here. WriteFreeChannel runs later and changes only its simplex
      // bit, so it depends on this order.
      image->SetByte(kPlanChannelBits[table] + kMarinePositions + n,
                     table == 0 && preset ? 0 : kChannelInhibit);
    }
  }
}

// Writes the slot's record and sets the slot's simplex bit in all three tables, keeping their
// other bits.
void InitialImageSource::WriteFreeChannel(int number, const FreeChannel& channel,
                                          EepromImage* image) const {
  int32_t record = FreeChannelRecord(number);
  uint8_t steps = 0;
  auto code = [&steps](uint32_t hz, uint8_t step_bit) {
    // A frequency on the 12.5 kHz raster is coded in 12.5 kHz units, and any other frequency in
    // 6.25 kHz units with the step bit set: 156.05 MHz gives 12,484, and 156.05625 MHz gives
    // 24,969 with the fine bit.
    if (hz % 12'500 != 0) {
      steps |= step_bit;
      return hz / 6'250;
    }
    return hz / 12'500;
  };
  // The receive code is taken from the frequency less kReceiveOffsetHz, and the transmit code from
  // the frequency itself.
  WriteWord(image, record + kFreeReceiveCode,
            code(channel.receive_hz - kReceiveOffsetHz, kStepReceiveFine));
  WriteWord(image, record + kFreeTransmitCode, code(channel.transmit_hz, kStepTransmitFine));
  // The blank slot's empty name becomes all blanks.
  WriteText(image, record + kFreeName, channel.name, kFreeNameLength, ' ');
  image->SetByte(record + kFreeStep, steps);
  for (int32_t table : kPlanChannelBits) {
    int32_t address = table + kMarinePositions + number;
    uint8_t bits = image->GetByte(address);
    // Simplex means equal receive and transmit frequencies, so the blank slot, at 156 MHz both
    // ways, is simplex.
    bool simplex = channel.receive_hz == channel.transmit_hz;
    image->SetByte(
        address, static_cast<uint8_t>(simplex ? bits | kChannelSimplex : bits & ~kChannelSimplex));
  }
}

std::string InitialImageSource::FileName(int model) {
  char name[32];
  // The model is written as two digits, zero padded: model 3 gives PST58A_T312_03.icf.
  std::snprintf(name, sizeof name, "PST58A_T312_%02d.icf", model);
  return name;
}
