/*
 * FullNameFromAccount takes the account comment's first comma-separated field with blanks trimmed.
 * It falls back to the login when that field is empty, and it replaces "&" with the login, first
 * letter capitalised.
 */
#include "platform/user_account.h"

#include <gtest/gtest.h>

#include <string>

TEST(UserAccount, FullNameIsTheCommentsFirstFieldElseTheLogin) {
  const struct {
    const char* comment;
    const char* login;
    const char* name;
  } cases[] = {
      {"Ann Smith,Boat 3,555-0100,", "ann", "Ann Smith"},
      {"Ann Smith", "ann", "Ann Smith"},
      {"  Ann Smith  ,", "ann", "Ann Smith"},
      {"", "ann", "ann"},
      {",,,", "ann", "ann"},
      {"   ,x", "ann", "ann"},
      {"& Jones", "ann", "Ann Jones"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FullNameFromAccount(c.comment, c.login), c.name)
        << "'" << c.comment << "' of " << c.login;
  }
}
