// Whether two paths name one file, the way this system decides it.
#pragma once

#include <string>

// True when the two paths name the same file. When both exist, that is when they resolve to
// one file (one device and inode), whatever links, "." or ".." lead there; when either does
// not exist, when their weakly canonical forms (absolute, the links of the part that exists
// resolved, "." and ".." removed) are equal. Letter case counts as the file system counts
// it: on Linux "Boat.icf" and "boat.icf" are two files. Two empty paths are the same, an
// empty and a non-empty one are not. Never throws: a path the system cannot examine is the
// same only as the identical text.
bool SameFile(const std::string& a, const std::string& b);
