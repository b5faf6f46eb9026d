#include "base/text_store.h"

#include <iterator>

#include "platform/fatal.h"

namespace {
constexpr size_t kCacheLines = 64;
// Entries found beyond this many places down the index move to its front.
constexpr int kFrontPlaces = 10;

// The text of a raw line: it ends at the line feed, and, as for any C string, at a NUL byte.
std::string LineText(const std::string& raw) {
  size_t end = raw.find_first_of(std::string("\n\0", 2));
  return end == std::string::npos ? raw : raw.substr(0, end);
}
}  // namespace

TextStore::TextStore() = default;

TextStore::~TextStore() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TextStore::SetFile(const std::string& path) {
  if (kind_ != SourceKind::kNone) return false;
  kind_ = SourceKind::kFile;
  path_ = path;
  return true;
}

bool TextStore::SetLines(std::vector<std::string> lines) {
  if (kind_ != SourceKind::kNone) return false;
  kind_ = SourceKind::kLines;
  lines_ = std::move(lines);
  return true;
}

bool TextStore::Open() {
  if (open_tried_) return opened_;
  open_tried_ = true;
  if (kind_ == SourceKind::kFile && !path_.empty()) {
    // Binary mode: positions are plain byte offsets, and the CR of a CR LF pair is dropped
    // by ReadRawLine, so files with either line end read the same.
    file_ = std::fopen(path_.c_str(), "rb");
    opened_ = file_ != nullptr;
  } else if (kind_ == SourceKind::kLines) {
    opened_ = true;
  }
  if (!opened_) more_to_index_ = false;
  current_pos_ = 0;
  stream_pos_ = 0;
  return opened_;
}

bool TextStore::Seek(int64_t position) {
  if (!opened_ || position < 0) return false;
  if (kind_ == SourceKind::kLines && position > static_cast<int64_t>(lines_.size())) return false;
  current_pos_ = position;
  return true;
}

bool TextStore::ReadRawLine(std::string* line) {
  line->clear();
  if (!opened_) return false;
  if (kind_ == SourceKind::kLines) {
    if (current_pos_ >= static_cast<int64_t>(lines_.size())) return false;
    const std::string& source = lines_[static_cast<size_t>(current_pos_)];
    line->assign(source, 0, std::min(source.size(), kMaxLineText));
    line->push_back('\n');
    ++current_pos_;
    return true;
  }
  // The stream is only repositioned when a cache hit or an entry jump moved the current
  // position; sequential reads keep the stream's buffer.
  if (stream_pos_ != current_pos_) {
    if (std::fseek(file_, static_cast<long>(current_pos_), SEEK_SET) != 0) return false;
    stream_pos_ = current_pos_;
  }
  int64_t consumed = 0;
  bool full = false;
  for (;;) {
    int c = getc_unlocked(file_);
    if (c == EOF) break;
    if (c == '\r') {
      int next = getc_unlocked(file_);
      if (next == '\n') {
        consumed += 2;
        line->push_back('\n');
        break;
      }
      // A CR that does not end a line is an ordinary byte.
      if (next != EOF) ungetc(next, file_);
    }
    // A full piece takes only its line end; anything else starts the next piece.
    if (line->size() == kMaxLineText && c != '\n') {
      full = true;
      break;
    }
    ++consumed;
    line->push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  current_pos_ += consumed;
  // After a full piece the stream has read ahead; the next read seeks back to its start.
  stream_pos_ = full ? -1 : current_pos_;
  return consumed > 0;
}

bool TextStore::ReadCachedLine(std::string* line) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->start != current_pos_) continue;
    *line = it->text;
    current_pos_ += it->length;
    cache_.splice(cache_.begin(), cache_, it);
    return true;
  }
  const int64_t start = current_pos_;
  if (!ReadRawLine(line)) return false;
  if (cache_.size() >= kCacheLines) cache_.pop_back();
  cache_.push_front(CachedLine{start, current_pos_ - start, *line});
  return true;
}

bool TextStore::IndexOneStep() {
  if (!Open() || !Seek(scan_pos_)) {
    more_to_index_ = false;
    return false;
  }
  std::string line;
  if (!ReadRawLine(&line)) {
    more_to_index_ = false;
    return false;
  }
  scan_pos_ = current_pos_;
  // A lone "#" ends a body but opens no entry.
  const bool header = line.size() > 1 && line[0] == '#' && line[1] != '\n' && line[1] != '\0';
  if (!header) return false;
  std::string key = LineText(line.substr(1));
  entries_.push_back(Entry{key, current_pos_, 0, current_pos_});
  if (key == "End_Of_Ovl") more_to_index_ = false;
  return true;
}

TextStore::Entry* TextStore::FindEntry(const std::string& key) {
  int place = 0;
  for (auto it = entries_.begin(); it != entries_.end(); ++it, ++place) {
    if (it->key != key) continue;
    if (place > kFrontPlaces) entries_.splice(entries_.begin(), entries_, it);
    return &*it;
  }
  while (more_to_index_) {
    if (IndexOneStep() && entries_.back().key == key) return &entries_.back();
  }
  return nullptr;
}

bool TextStore::ReadEntryLine(Entry* entry, int n, std::string* text) {
  if (n < 0) return false;
  int skip;
  if (n < entry->cursor_line) {
    current_pos_ = entry->start;
    skip = n;
  } else {
    current_pos_ = entry->cursor_pos;
    skip = n - entry->cursor_line;
  }
  std::string line;
  for (int i = 0; i < skip; ++i) {
    if (!ReadCachedLine(&line)) return false;
  }
  if (!ReadCachedLine(&line)) return false;
  *text = LineText(line);
  entry->cursor_line = n + 1;
  entry->cursor_pos = current_pos_;
  return true;
}

bool TextStore::TryGetLine(const std::string& key, int n, std::string* out) {
  Entry* entry = FindEntry(key);
  return entry != nullptr && ReadEntryLine(entry, n, out);
}

bool TextStore::TryGetMultiLine(const std::string& key, std::string* out) {
  Entry* entry = FindEntry(key);
  if (entry == nullptr) return false;
  std::string joined;
  std::string line;
  for (int n = 0;; ++n) {
    if (!ReadEntryLine(entry, n, &line)) return false;
    if (!line.empty() && line[0] == '#') break;
    if (n > 0) joined.push_back('\n');
    joined += line;
  }
  *out = std::move(joined);
  return true;
}

bool TextStore::HasKey(const std::string& key) {
  return FindEntry(key) != nullptr;
}

namespace {
[[noreturn]] void KeyNotFound(const std::string& key) {
  FatalError("GTEX Error !\nThe index '" + key + "' was not found.");
}
}  // namespace

std::string TextStore::GetLine(const std::string& key, int n) {
  std::string text;
  if (!TryGetLine(key, n, &text)) KeyNotFound(key);
  return text;
}

std::string TextStore::GetMultiLine(const std::string& key) {
  std::string text;
  if (!TryGetMultiLine(key, &text)) KeyNotFound(key);
  return text;
}

std::string TextStore::DoubleAmpersands(const std::string& text) {
  std::string doubled;
  doubled.reserve(text.size());
  for (char c : text) {
    doubled.push_back(c);
    if (c == '&') doubled.push_back('&');
  }
  return doubled;
}
