// Who the user running the program is, as the system's account database says.
#pragma once

#include <string>

// The user's full name: the first comma-separated field of the account's comment (GECOS)
// field, else the login name. Empty when the system knows neither (no account entry for the
// process's user id).
std::string UserFullName();

// The full name an account's comment field gives ("Ann Smith,Boat 3,,": "Ann Smith"),
// falling back to the login name when the field is empty or holds only blanks before its
// first comma. A "&" in the field stands for the login name with its first letter in upper
// case, as finger and chfn write it.
std::string FullNameFromAccount(const std::string& comment, const std::string& login);
