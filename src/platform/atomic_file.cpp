#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Large enough that a clone file goes out in a few system calls, small enough that a save
// of a bigger file writes as it goes.
constexpr size_t kBufferSize = 16 * 1024;

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A suffix that differs between processes and between calls; O_EXCL catches what is left.
std::string RandomSuffix() {
  static std::atomic<unsigned long long> counter{0};
  unsigned long long mix =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<unsigned long long>(getpid()) << 32) ^
      (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 8; ++i) {
    suffix += kDigits[mix % 36];
    mix /= 36;
  }
  return suffix;
}

// The start of the name of every temporary file of a target: ".<name>.tmp-"; the writing
// process's id, "-" and a random suffix follow.
std::string TemporaryPrefix(const std::string& target) {
  return "." + NameOf(target) + ".tmp-";
}

class PosixAtomicFileWriter : public AtomicFileWriter {
 public:
  explicit PosixAtomicFileWriter(bool owner_only) : owner_only_(owner_only) {}
  ~PosixAtomicFileWriter() override { Abandon(); }

  bool Open(const std::string& path) override {
    Abandon();
    failed_ = false;
    error_ = 0;
    target_ = path;
    if (target_.empty()) return Fail(ENOENT);

    // Write through a symbolic link, as opening the path for writing would.
    struct stat link_info {};
    if (lstat(target_.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
      char resolved[PATH_MAX];
      if (realpath(target_.c_str(), resolved) != nullptr) target_ = resolved;
    }

    struct stat target_info {};
    bool exists = stat(target_.c_str(), &target_info) == 0;
    if (exists) {
      // Refuse what opening for writing would refuse: a folder, a read-only file.
      if (S_ISDIR(target_info.st_mode)) return Fail(EISDIR);
      if (access(target_.c_str(), W_OK) != 0) return Fail(errno);
    }

    std::string stem =
        FolderOf(target_) + "/" + TemporaryPrefix(target_) + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = stem + RandomSuffix();
      int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    owner_only_ ? 0600 : 0666);
      if (fd >= 0) {
        fd_ = fd;
        temp_ = candidate;
        break;
      }
      if (errno != EEXIST) return Fail(errno);
    }
    if (fd_ < 0) return Fail(EEXIST);
    // The new file keeps the permissions of the one it replaces; a failure here only loses
    // the old mode, not data.
    if (exists && !owner_only_) (void)fchmod(fd_, target_info.st_mode & 07777);
    buffer_.reserve(kBufferSize);
    return true;
  }

  bool Write(std::string_view bytes) override {
    if (fd_ < 0 || failed_) return false;
    if (buffer_.size() + bytes.size() > kBufferSize && !Flush()) return false;
    if (bytes.size() >= kBufferSize) return WriteAll(bytes);
    buffer_.append(bytes);
    return true;
  }

  bool Commit() override {
    if (fd_ < 0 || failed_ || !Flush()) {
      Abandon();
      return false;
    }
    if (fsync(fd_) != 0) {
      Fail(errno);
      Abandon();
      return false;
    }
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 || rename(temp_.c_str(), target_.c_str()) != 0) {
      Fail(errno);
      Abandon();
      return false;
    }
    temp_.clear();
    SyncFolder();
    RemoveStaleTemporaries();
    return true;
  }

  void Abandon() override {
    if (fd_ >= 0) {
      close(fd_);
      fd_ = -1;
    }
    if (!temp_.empty()) {
      unlink(temp_.c_str());
      temp_.clear();
    }
    buffer_.clear();
  }

  int ErrorNumber() const override { return error_; }

 private:
  // Keeps the first reason of a failure; returns false for the caller to pass on.
  bool Fail(int error_number) {
    if (error_ == 0) error_ = error_number;
    return false;
  }

  bool Flush() {
    if (buffer_.empty()) return true;
    bool ok = WriteAll(buffer_);
    buffer_.clear();
    return ok;
  }

  bool WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write of nothing at all is the disk saying it has no room.
        Fail(n < 0 ? errno : ENOSPC);
        failed_ = true;
        return false;
      }
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  // Removes what saves of the same target left behind when their process was killed before it
  // could clean up: temporary files of this target whose writing process no longer exists.
  // Files of a process that still runs (a save going on right now) and files of other users
  // stay.
  void RemoveStaleTemporaries() const {
    const std::string folder = FolderOf(target_);
    const std::string prefix = TemporaryPrefix(target_);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      char* end = nullptr;
      const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
      if (pid <= 0 || pid > INT_MAX || end == nullptr || *end != '-') continue;
      if (pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
      const std::string path = folder + "/" + name;
      struct stat info {};
      if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid())
        continue;
      (void)unlink(path.c_str());
    }
    closedir(dir);
  }

  // Makes the rename itself durable. The new file is complete in either case, so a failure
  // here is not reported.
  void SyncFolder() const {
    int dir = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    (void)fsync(dir);
    close(dir);
  }

  std::string target_;
  std::string temp_;
  std::string buffer_;
  int fd_ = -1;
  int error_ = 0;
  bool failed_ = false;
  bool owner_only_;
};

}  // namespace

std::unique_ptr<AtomicFileWriter> NewAtomicFileWriter() {
  return std::make_unique<PosixAtomicFileWriter>(false);
}

std::unique_ptr<AtomicFileWriter> NewPrivateAtomicFileWriter() {
  return std::make_unique<PosixAtomicFileWriter>(true);
}
