#include "platform/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>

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

class PosixAtomicFileWriter : public AtomicFileWriter {
 public:
  explicit PosixAtomicFileWriter(bool owner_only) : owner_only_(owner_only) {}
  ~PosixAtomicFileWriter() override { Abandon(); }

  bool Open(const std::string& path) override {
    Abandon();
    failed_ = false;
    target_ = path;
    if (target_.empty()) return false;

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
      if (S_ISDIR(target_info.st_mode)) return false;
      if (access(target_.c_str(), W_OK) != 0) return false;
    }

    std::string stem = FolderOf(target_) + "/." + NameOf(target_) + ".tmp-";
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = stem + RandomSuffix();
      int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    owner_only_ ? 0600 : 0666);
      if (fd >= 0) {
        fd_ = fd;
        temp_ = candidate;
        break;
      }
      if (errno != EEXIST) return false;
    }
    if (fd_ < 0) return false;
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
    if (fd_ < 0 || failed_ || !Flush() || fsync(fd_) != 0) {
      Abandon();
      return false;
    }
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 || rename(temp_.c_str(), target_.c_str()) != 0) {
      Abandon();
      return false;
    }
    temp_.clear();
    SyncFolder();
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

 private:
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
        failed_ = true;
        return false;
      }
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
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
