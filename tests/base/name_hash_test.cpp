#include "base/name_hash.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fatal.h"

namespace {

TEST(NameHash, FindsWhatWasAddedCaseSensitively) {
  NameHash hash;
  EXPECT_EQ(hash.BucketCount(), 1031);
  for (int i = 0; i < 500; ++i) hash.Add("CL_Name" + std::to_string(i), i);
  for (int i = 0; i < 500; ++i) {
    const NameHash::Node* node = hash.Find("CL_Name" + std::to_string(i));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value, i);
  }
  EXPECT_EQ(hash.Find("cl_name1"), nullptr);
  EXPECT_EQ(hash.Find(""), nullptr);
}

TEST(NameHash, SmallTablesChainCollisions) {
  NameHash hash(3);
  for (const char* name : {"Red", "Green", "Blue", "Black", "White"}) hash.Add(name, name[0]);
  EXPECT_EQ(hash.Find("Blue")->value, 'B');
  EXPECT_EQ(hash.Find("Black")->value, 'B');
  EXPECT_EQ(hash.Find("White")->value, 'W');
}

// Worked by hand from the hashing rule: each byte is added as a signed value to twice the
// running value plus the step; the step halves when the following byte is odd and starts
// again at N / 2 when it reaches 0.
TEST(NameHash, BucketFollowsTheHashingRule) {
  struct Case {
    std::string name;
    int32_t buckets;
    uint32_t bucket;
  };
  const Case cases[] = {
      // N = 10, step 5. 'a' (97): h = 5 + 97 = 102; next NUL is even. 102 % 10 = 2.
      {"a", 10, 2},
      // 'a' next 'c' (99, odd): h = 102, step 2; 'c': h = 204 + 2 + 99 = 305. 305 % 10 = 5.
      {"ac", 10, 5},
      // N = 4, step 2. 'c','c','c': step 2 -> 1 after the first; 1 -> 0 -> 2 after the second.
      // h = 2 + 99 = 101; h = 202 + 1 + 99 = 302; h = 604 + 2 + 99 = 705. 705 % 4 = 1.
      {"ccc", 4, 1},
      // A byte above 127 counts negative: 0xFF is -1. h = 5 - 1 = 4.
      {"\xFF", 10, 4},
      {"", 1031, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameHash::Bucket(c.name, c.buckets), c.bucket) << c.name;
  }
}

TEST(NameHashDeathTest, DuplicateNameIsFatal) {
  NameHash hash;
  hash.Add("CT_Sheet", 0);
  EXPECT_EXIT(hash.Add("CT_Sheet", 1), ::testing::ExitedWithCode(kFatalExitStatus),
              "Overlapped Hash table.");
}

}  // namespace
