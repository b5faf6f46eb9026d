#include "base/name_hash.h"

#include "platform/fatal.h"

NameHash::NameHash(int32_t buckets) : buckets_(static_cast<size_t>(buckets > 0 ? buckets : 1031)) {}

uint32_t NameHash::Bucket(const std::string& name, int32_t n) {
  // The spread depends on every byte as a signed value and on whether the byte after it is
  // odd; the terminating NUL counts as the byte after the last one. Tables built elsewhere
  // from the same names rely on landing in the same buckets.
  const int32_t half = n / 2;
  uint32_t h = 0;
  int32_t step = half;
  for (size_t i = 0; i < name.size(); ++i) {
    const int32_t c = static_cast<int8_t>(name[i]);
    h = 2u * h + static_cast<uint32_t>(step) + static_cast<uint32_t>(c);
    const unsigned char next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    if (next & 1u) {
      step >>= 1;
      if (step == 0) step = half;
    }
  }
  return h % static_cast<uint32_t>(n);
}

void NameHash::Add(const std::string& name, int32_t value) {
  if (Find(name) != nullptr) FatalError("Overlapped Hash table.");
  auto& head = buckets_[Bucket(name, BucketCount())];
  auto node = std::make_unique<Node>(Node{name, value, std::move(head)});
  head = std::move(node);
}

const NameHash::Node* NameHash::Find(const std::string& name) const {
  for (const Node* node = buckets_[Bucket(name, BucketCount())].get(); node != nullptr;
       node = node->next.get()) {
    if (node->key == name) return node;
  }
  return nullptr;
}
