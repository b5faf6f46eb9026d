// A tree of keys holding named settings, in memory.
//
// Keys are named by paths whose parts are separated by "\" ("Software\Vesk\PS-T58A/T312\Global";
// a "/" is an ordinary character of a key name). Each key holds named values that are integers
// (32-bit, signed) or strings. Key paths and value names compare without regard to ASCII letter
// case (a hand-edited file that spells a name in other case still names the same setting); a key or
// value keeps the spelling it was created with. Creating a key creates every key above it, and
// deleting a key leaves the keys above it in place. The root key (the empty path) always exists and
// holds no values of its own here.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One value of a key.
class SettingsValue {
 public:
  enum class Kind { kInteger, kString, kOther };

  static SettingsValue Integer(int32_t value) { return SettingsValue(Kind::kInteger, value, {}); }
  static SettingsValue String(std::string text) {
    return SettingsValue(Kind::kString, 0, std::move(text));
  }
  // A value of a type the program never uses (a fraction, a list...), kept in the store's own
  // notation so that rewriting the store does not lose it. Reading it as an integer or a string
  // is a type mismatch.
  static SettingsValue Other(std::string notation) {
    return SettingsValue(Kind::kOther, 0, std::move(notation));
  }

  Kind kind() const { return kind_; }
  // The integer of an integer value, 0 for other kinds.
  int32_t integer() const { return integer_; }
  // The text of a string value or the notation of an other value; empty for integers.
  const std::string& text() const { return text_; }

  bool operator==(const SettingsValue&) const = default;

 private:
  SettingsValue(Kind kind, int32_t integer, std::string text)
      : kind_(kind), integer_(integer), text_(std::move(text)) {}

  Kind kind_;
  int32_t integer_;
  std::string text_;
};

class SettingsTree {
 public:
  // The values of one key, in the order they were first set.
  using Values = std::vector<std::pair<std::string, SettingsValue>>;

  // Orders key paths by their ASCII-lower-cased bytes: spellings that differ only in case are
  // one key, a key sorts before every key below it, and the keys below it are adjacent.
  struct PathLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  using Keys = std::map<std::string, Values, PathLess>;

  // The path in the tree's own spelling: parts separated by a single "\", without empty parts
  // (so "A\\B\" is "A\B").
  static std::string CanonicalPath(std::string_view path);

  // True when the key exists (the root always does).
  bool HasKey(std::string_view path) const;

  // The value, or nullptr when the key or the value does not exist. The pointer is valid until
  // the tree is next changed.
  const SettingsValue* FindValue(std::string_view path, std::string_view name) const;

  // The names of the key's values in order; empty when the key does not exist.
  std::vector<std::string> ValueNames(std::string_view path) const;

  // Creates the key and every key above it; keys that exist are left as they are.
  void CreateKey(std::string_view path);

  // Sets a value, creating the key when missing. A value that exists (in any letter case)
  // keeps its place and spelling and takes the new content. Values cannot be set on the root:
  // the call is ignored there.
  void SetValue(std::string_view path, std::string_view name, SettingsValue value);

  // SetValue for each of the values in turn, finding the key once (for readers of whole keys).
  void SetValues(std::string_view path, Values values);

  // Removes the key, its values and every key below it. False, and nothing changes, when the
  // key does not exist or is the root.
  bool DeleteKey(std::string_view path);

  // Every key but the root, parents before their children.
  const Keys& keys() const { return keys_; }

  bool empty() const { return keys_.empty(); }
  bool operator==(const SettingsTree& other) const;

 private:
  // The key's values, creating the key when missing; nullptr for the root.
  Values* MutableValues(std::string_view path);
  static void Merge(Values& values, std::string_view name, SettingsValue value);

  Keys keys_;
};
