/*
 * Reads the /proc/self/exe link for the running program's path and splits it at the last slash
 * into file name and folder. Each part falls back to a fixed value when the link cannot be read.
 */
#include "platform/program_path.h"

#include <unistd.h>

#include <array>

namespace {
std::string ExecutablePath() {
  std::array<char, 4096> buffer{};
  // readlink adds no terminator; the returned length n bounds the string.
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}
}  // namespace

std::string ProgramFileName() {
  std::string path = ExecutablePath();
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? "ps-t58a" : name;
}

std::string ProgramDirectory() {
  std::string path = ExecutablePath();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}
