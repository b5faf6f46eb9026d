// The overlay text store: keyed lines of an overlay file, read lazily.
//
// An overlay file is plain text. A line "#Key" opens the entry "Key"; the lines after it are
// its body, numbered from 0, up to the next line that starts with "#" (a lone "#" ends a body
// without opening an entry). "#End_Of_Ovl" ends indexing. The first of two entries with the
// same key wins. The store indexes only as far as the keys asked for require, keeps a read
// cursor per entry so that lines read in order cost one line each, moves entries found far
// down the index to its front, and caches the 64 lines read last.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

class TextStore {
 public:
  TextStore();
  ~TextStore();
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  // Sets the source to a file (opened on the first lookup). False, and nothing changes, when
  // a source was set before.
  bool SetFile(const std::string& path);

  // Sets the source to lines held in memory (each without its line end); the store keeps its
  // own copy. False, and nothing changes, when a source was set before.
  bool SetLines(std::vector<std::string> lines);

  // Line n (0-based) of the body of the entry with this key, without its line end. A key
  // that is not in the overlay, a source that cannot be opened or a line beyond the end of
  // the source is a fault of the overlay: the fatal message "GTEX Error !\nThe index '<key>'
  // was not found." and the process ends.
  std::string GetLine(const std::string& key, int n);
  std::string GetText(const std::string& key) { return GetLine(key, 0); }

  // Lines 0, 1, 2... joined with "\n", up to the first line that starts with "#". Fatal like
  // GetLine when the key is missing or the body runs into the end of the source.
  std::string GetMultiLine(const std::string& key);

  // The same lookups without the fatal exit: false when GetLine would fail.
  bool TryGetLine(const std::string& key, int n, std::string* out);
  bool TryGetMultiLine(const std::string& key, std::string* out);

  // True when the key is in the overlay.
  bool HasKey(const std::string& key);

  // A copy of the text with every "&" doubled, so that a caption shows an ampersand instead
  // of making an accelerator.
  static std::string DoubleAmpersands(const std::string& text);

  // Longest text of one line; longer lines are delivered in pieces that count as lines.
  static constexpr size_t kMaxLineText = 8191;

 private:
  struct Entry {
    std::string key;
    int64_t start;       // position of the first body line
    int cursor_line;     // index of the next body line
    int64_t cursor_pos;  // position at which that line starts
  };
  struct CachedLine {
    int64_t start;
    int64_t length;    // in the source
    std::string text;  // including its line end
  };
  enum class SourceKind { kNone, kFile, kLines };

  bool Open();
  bool Seek(int64_t position);
  bool ReadRawLine(std::string* line);
  bool ReadCachedLine(std::string* line);
  bool IndexOneStep();
  Entry* FindEntry(const std::string& key);
  bool ReadEntryLine(Entry* entry, int n, std::string* text);

  SourceKind kind_ = SourceKind::kNone;
  std::string path_;
  std::FILE* file_ = nullptr;
  std::vector<std::string> lines_;
  bool opened_ = false;
  bool open_tried_ = false;
  bool more_to_index_ = true;
  int64_t scan_pos_ = 0;
  int64_t current_pos_ = 0;
  int64_t stream_pos_ = 0;  // where the file stream stands
  std::list<Entry> entries_;
  std::list<CachedLine> cache_;  // most recently used first
};
