// A temporary folder that is removed with everything in it when the object goes away.
#pragma once

#include <filesystem>
#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes the bytes to a file in the folder and returns its full path.
  std::string WriteFile(const std::string& name, const std::string& bytes) const;

  // The whole content of a file, or an empty string when it cannot be read.
  static std::string ReadFile(const std::filesystem::path& file);

 private:
  std::filesystem::path path_;
};
