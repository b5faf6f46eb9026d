#include "platform/file_identity.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  if (a.empty() || b.empty()) return false;
  std::error_code error;
  const bool equivalent = fs::equivalent(a, b, error);
  if (!error) return equivalent;
  // One of them does not exist (yet): compare where they would be.
  const fs::path canonical_a = fs::weakly_canonical(a, error);
  if (error) return false;
  const fs::path canonical_b = fs::weakly_canonical(b, error);
  if (error) return false;
  return canonical_a == canonical_b;
}
