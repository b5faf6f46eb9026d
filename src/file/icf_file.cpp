#include "file/icf_file.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/hex_digits.h"
#include "base/overlays.h"
#include "platform/fatal.h"

namespace {

// A data line holds 1 to 255 bytes: 6 + 2n characters.
constexpr size_t kMinDataLine = 8;
constexpr size_t kMaxDataLine = 516;

// Upper-case hexadecimal of the value with at least `width` digits, like "%0*X".
void AppendHex(std::string* out, unsigned long value, int width) {
  char digits[2 * sizeof(value)];
  int n = 0;
  do {
    digits[n++] = kUpperHexDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (int i = n; i < width; ++i) out->push_back('0');
  while (n > 0) out->push_back(digits[--n]);
}

// A decimal number read leniently: optional blanks and sign, then decimal digits,
// 0 when there are none. Out-of-range values are held at the limits of int instead of
// wrapping, so a huge number can never come out as an accepted revision.
int ParseDecimal(const std::string& text, size_t from) {
  size_t i = from;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void SetBit(std::vector<uint8_t>* bitmap, int32_t address) {
  (*bitmap)[static_cast<size_t>(address / 8)] |= static_cast<uint8_t>(1u << (address % 8));
}

}  // namespace

// Splits a file into lines at each LF, dropping a CR right before it. A line is never cut
// into pieces however long it is: only its first kKept characters are held, its full length
// is counted, and whether it contains "MapRev=" is followed over the whole line.
class IcfFile::LineReader {
 public:
  // Longer than any line that can be valid; enough of a comment line to find its number.
  static constexpr size_t kKept = 1024;

  explicit LineReader(std::FILE* file) : file_(file) {}

  // Moves to the next line. False at the end of the file or on a read error.
  bool Next() {
    text_.clear();
    length_ = 0;
    ended_ = false;
    map_rev_state_ = 0;
    has_map_rev_ = false;
    char last = 0;
    bool any = false;
    while (pos_ < end_ || Fill()) {
      const char* start = buffer_.data() + pos_;
      size_t available = end_ - pos_;
      const char* lf = static_cast<const char*>(std::memchr(start, '\n', available));
      size_t take = lf != nullptr ? static_cast<size_t>(lf - start) : available;
      if (take > 0) {
        Consume(start, take);
        last = start[take - 1];
        any = true;
      }
      pos_ += take;
      if (lf != nullptr) {
        ++pos_;
        ended_ = true;
        any = true;
        break;
      }
    }
    if (ended_ && length_ > 0 && last == '\r') {
      --length_;
      if (text_.size() > length_) text_.pop_back();
    }
    return any;
  }

  // The line without its line end, or its first kKept characters when it is longer.
  const std::string& text() const { return text_; }
  // The full length of the line without its line end.
  size_t length() const { return length_; }
  // True when the line ended with a line feed, false for a last line without one.
  bool ended() const { return ended_; }
  // True when "MapRev=" occurs anywhere in the line.
  bool has_map_rev() const { return has_map_rev_; }
  // True when reading the file failed.
  bool error() const { return error_; }

 private:
  bool Fill() {
    if (at_end_) return false;
    size_t n = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (n == 0) {
      error_ = std::ferror(file_) != 0;
      at_end_ = true;
      return false;
    }
    pos_ = 0;
    end_ = n;
    return true;
  }

  void Consume(const char* chars, size_t count) {
    if (text_.size() < kKept) text_.append(chars, std::min(count, kKept - text_.size()));
    length_ += count;
    if (has_map_rev_) return;
    static constexpr char kMapRev[] = "MapRev=";
    for (size_t i = 0; i < count && !has_map_rev_; ++i) {
      // No proper prefix of "MapRev=" is also its suffix, so a mismatch restarts the match.
      if (chars[i] == kMapRev[map_rev_state_]) {
        has_map_rev_ = ++map_rev_state_ == sizeof(kMapRev) - 1;
      } else {
        map_rev_state_ = chars[i] == kMapRev[0] ? 1 : 0;
      }
    }
  }

  std::FILE* file_;
  std::array<char, 64 * 1024> buffer_{};
  size_t pos_ = 0;
  size_t end_ = 0;
  bool at_end_ = false;
  bool error_ = false;
  std::string text_;
  size_t length_ = 0;
  bool ended_ = false;
  size_t map_rev_state_ = 0;
  bool has_map_rev_ = false;
};

IcfFile::IcfFile() = default;

void IcfFile::Attach(EepromImage* image) {
  image_ = image;
  bitmap_image_size_ = -1;
  if (image_ != nullptr) FitBitmapsToImage();
}

void IcfFile::RequireImage() const {
  if (image_ == nullptr) FatalError("No EEPROM image attached to the ICF file.");
}

// Images keep their size for life, but should one change after Attach the bitmaps follow it
// instead of being indexed out of bounds.
void IcfFile::FitBitmapsToImage() {
  int32_t size = image_->GetSize();
  if (size == bitmap_image_size_) return;
  bitmap_image_size_ = size;
  size_t bytes = static_cast<size_t>((size + 7) / 8);
  // Every address is required: whole bytes at once, then the bits of a last partial byte.
  required_.assign(bytes, 0xFF);
  if (size % 8 != 0) required_.back() = static_cast<uint8_t>((1u << (size % 8)) - 1);
  loaded_.assign(bytes, 0x00);
}

void IcfFile::MarkRanges(std::span<const AddressRange> ranges, std::vector<uint8_t>* bitmap) const {
  for (const AddressRange& range : ranges) {
    if (range.last < range.first) break;
    if (!image_->IsValidAddress(range.first) || !image_->IsValidAddress(range.last)) break;
    for (int32_t a = range.first; a <= range.last; ++a) SetBit(bitmap, a);
  }
}

IcfResult IcfFile::Write(const std::string& path, std::span<const AddressRange> ranges) {
  RequireImage();
  std::unique_ptr<AtomicFileWriter> writer =
      writer_factory_ ? writer_factory_() : NewAtomicFileWriter();
  IcfResult result = IcfResult::kOk;
  write_error_ = 0;
  if (writer == nullptr || !writer->Open(path)) {
    result = IcfResult::kFileOpen;
  } else if (!WriteLines(*writer, ranges) || !writer->Commit()) {
    writer->Abandon();
    result = IcfResult::kFileAccess;
  }
  if (result != IcfResult::kOk && writer != nullptr) write_error_ = writer->ErrorNumber();
  return result;
}

bool IcfFile::WriteLines(AtomicFileWriter& writer, std::span<const AddressRange> ranges) const {
  std::string line;
  line.reserve(6 + 2 * static_cast<size_t>(bytes_per_line_) + 2);

  AppendHex(&line, model_high_, 4);
  AppendHex(&line, model_low_, 4);
  line += "\r\n";
  line += "#Comment=";
  for (char c : comment_) line.push_back(c == '\r' || c == '\n' ? ' ' : c);
  line += "\r\n";
  line += "#MapRev=" + std::to_string(map_revision_) + "\r\n";
  if (!writer.Write(line)) return false;

  const uint8_t* bytes = image_->Data();
  for (const AddressRange& range : ranges) {
    if (range.last < range.first) break;
    if (!image_->IsValidAddress(range.first) || !image_->IsValidAddress(range.last)) break;
    // The first line runs to the end of its 16-byte block, so that every further line starts
    // on a multiple of 16.
    int32_t address = range.first;
    while (address <= range.last) {
      int32_t count =
          std::min(bytes_per_line_ - address % bytes_per_line_, range.last - address + 1);
      line.clear();
      AppendHex(&line, static_cast<unsigned long>(address), 4);
      AppendHex(&line, static_cast<unsigned long>(count), 2);
      for (int32_t i = 0; i < count; ++i) {
        uint8_t b = bytes[address + i];
        line.push_back(kUpperHexDigits[b >> 4]);
        line.push_back(kUpperHexDigits[b & 0xF]);
      }
      line += "\r\n";
      if (!writer.Write(line)) return false;
      address += count;
    }
  }
  return true;
}

IcfResult IcfFile::Read(const std::string& path) {
  return ReadFile(path, nullptr);
}

IcfResult IcfFile::Read(const std::string& path, std::span<const AddressRange> ranges) {
  return ReadFile(path, &ranges);
}

IcfResult IcfFile::ReadFile(const std::string& path, const std::span<const AddressRange>* ranges) {
  RequireImage();
  FitBitmapsToImage();
  const int32_t size = image_->GetSize();
  const std::vector<uint8_t> saved(image_->Data(), image_->Data() + size);
  std::fill(loaded_.begin(), loaded_.end(), 0x00);
  map_revision_ = -1;

  IcfResult result = IcfResult::kFileOpen;
  std::error_code ignored;
  // Opening a folder for reading succeeds on Linux; for the user it is a file that cannot
  // be opened.
  std::FILE* file =
      std::filesystem::is_directory(path, ignored) ? nullptr : std::fopen(path.c_str(), "rb");
  if (file != nullptr) {
    {
      // The reader's buffer is large; keep it off the stack.
      auto reader = std::make_unique<LineReader>(file);
      result = ReadLines(*reader);
    }
    std::fclose(file);
    if (result == IcfResult::kOk && ranges != nullptr) result = CheckCoverage(*ranges);
  }

  if (result != IcfResult::kOk) image_->WriteBlock(0, saved);
  return result;
}

IcfResult IcfFile::ReadLines(LineReader& reader) {
  if (!reader.Next()) return reader.error() ? IcfResult::kFileOpen : IcfResult::kFormat;

  // The header is eight decimal digits, each taken as a hexadecimal digit.
  const std::string& header = reader.text();
  if (!reader.ended() || reader.length() != 8) return IcfResult::kFormat;
  unsigned int high = 0;
  unsigned int low = 0;
  for (size_t i = 0; i < 8; ++i) {
    if (header[i] < '0' || header[i] > '9') return IcfResult::kFormat;
    unsigned int& part = i < 4 ? high : low;
    part = part * 16 + static_cast<unsigned int>(header[i] - '0');
  }
  if (high != model_high_) return IcfResult::kModel;
  if (low != model_low_) return IcfResult::kExtra;

  bool revision_tested = false;
  while (reader.Next()) {
    const std::string& line = reader.text();
    if (reader.length() == 0) continue;
    if (line[0] == '#') {
      // The number stands right after "#MapRev=", whatever the line holds before it.
      if (reader.has_map_rev()) map_revision_ = ParseDecimal(line, 8);
      continue;
    }
    if (!revision_tested) {
      revision_tested = true;
      if (!map_revision_check_ || !map_revision_check_(map_revision_)) return IcfResult::kMapRev;
    }
    if (reader.length() < kMinDataLine || reader.length() > kMaxDataLine) return IcfResult::kFormat;
    const IcfResult result = ParseDataLine(line);
    if (result != IcfResult::kOk) return result;
  }
  return reader.error() ? IcfResult::kFileOpen : IcfResult::kOk;
}

IcfResult IcfFile::ParseDataLine(const std::string& line) {
  for (char c : line) {
    if (HexDigitValue(c) < 0) return IcfResult::kFormat;
  }
  auto hex_at = [&line](size_t i, size_t digits) {
    int32_t value = 0;
    for (size_t k = 0; k < digits; ++k) value = value * 16 + HexDigitValue(line[i + k]);
    return value;
  };
  const int32_t address = hex_at(0, 4);
  const int32_t count = hex_at(4, 2);
  if (line.size() != static_cast<size_t>(2 * count + 6)) return IcfResult::kFormat;
  if (!image_->IsValidAddress(address) || !image_->IsValidAddress(address + count - 1)) {
    return IcfResult::kData;
  }
  for (int32_t i = 0; i < count; ++i) {
    image_->SetByte(address + i, static_cast<uint8_t>(hex_at(6 + 2 * static_cast<size_t>(i), 2)));
    SetBit(&loaded_, address + i);
  }
  return IcfResult::kOk;
}

IcfResult IcfFile::CheckCoverage(std::span<const AddressRange> ranges) {
  RequireImage();
  FitBitmapsToImage();
  std::fill(required_.begin(), required_.end(), 0x00);
  MarkRanges(ranges, &required_);
  if (loaded_ == required_) return IcfResult::kOk;
  for (size_t i = 0; i < loaded_.size(); ++i) {
    if ((loaded_[i] & ~required_[i]) != 0) return IcfResult::kData;
  }
  return IcfResult::kCoverage;
}

std::string IcfFile::MessageKey(IcfResult code) {
  switch (code) {
    case IcfResult::kFileOpen:
      return "GI_Mess_FileErr_FileOpen";
    case IcfResult::kFileAccess:
      return "GI_Mess_FileErr_FileAccess";
    case IcfResult::kModel:
      return "GI_Mess_FileErr_Model";
    case IcfResult::kExtra:
      return "GI_Mess_FileErr_Extra";
    case IcfResult::kMapRev:
      return "GI_Mess_FileErr_MapRev";
    case IcfResult::kFormat:
      return "GI_Mess_FileErr_Format";
    case IcfResult::kCoverage:
      return "GI_Mess_FileErr_Coverage";
    case IcfResult::kData:
      return "GI_Mess_FileErr_Data";
    case IcfResult::kNewer:
      return "GI_Mess_FileErr_Newer";
    case IcfResult::kOk:
      break;
  }
  return {};
}

std::string IcfFile::ResultMessage(TextStore& texts, IcfResult code) {
  std::string key = MessageKey(code);
  if (key.empty()) return {};
  return texts.GetMultiLine("GI_Mess_FileErr_Headline") + "\n\n" + texts.GetMultiLine(key);
}

std::string IcfFile::ResultMessage(TextStore& texts, IcfResult code, int error_number,
                                   const std::string& path) {
  std::string text = ResultMessage(texts, code);
  if (text.empty() || error_number == 0) return text;
  return text + "\n\n" + std::strerror(error_number) + ": " + path;
}
