// A string-keyed hash table mapping names to integers (colour, category and label names).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NameHash {
 public:
  struct Node {
    std::string key;
    int32_t value;
    std::unique_ptr<Node> next;
  };

  // A bucket count of 0 (or less) means 1031.
  explicit NameHash(int32_t buckets = 0);

  // Adds a pair at the head of its bucket's chain. A name already present is a program
  // fault: the fatal message "Overlapped Hash table." and the process ends.
  void Add(const std::string& name, int32_t value);

  // The pair with exactly this name (case-sensitive), or null. The table owns the node.
  const Node* Find(const std::string& name) const;

  int32_t BucketCount() const { return static_cast<int32_t>(buckets_.size()); }

  // The bucket a name falls into for a table of n buckets.
  static uint32_t Bucket(const std::string& name, int32_t n);

 private:
  std::vector<std::unique_ptr<Node>> buckets_;
};
