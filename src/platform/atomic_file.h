// Saving a file so that the previous file survives every failure.
//
// The bytes go to a new temporary file in the target's folder. Only when all of them are
// written and synced to the disk does the temporary file replace the target, in one rename;
// on any failure the temporary file is removed and the target is left as it was. A reader
// therefore always sees either the complete old file or the complete new one.
// A process killed in the middle of a save cannot remove its temporary file; the next save
// of the same target that succeeds removes such files of processes that no longer exist.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class AtomicFileWriter {
 public:
  virtual ~AtomicFileWriter() = default;

  // Starts a save to the path: creates the temporary file beside it. False when the target
  // cannot be written as a file (its folder is missing or not writable, it is a folder, or
  // it exists and is read-only); nothing is left behind then.
  virtual bool Open(const std::string& path) = 0;

  // Appends bytes to the temporary file (buffered). False when Open did not succeed or a
  // write has failed; after a failure every further call fails too and the caller abandons.
  virtual bool Write(std::string_view bytes) = 0;

  // Writes what is buffered, syncs the file, closes it and renames it over the target. True
  // when the target now holds exactly the bytes written. On false the temporary file is
  // already removed and the target is untouched.
  virtual bool Commit() = 0;

  // Gives up the save: closes and removes the temporary file. The target is untouched. Safe
  // to call at any time and more than once; the destructor calls it for an unfinished save.
  virtual void Abandon() = 0;

  // Why the last Open, Write or Commit failed: the system's error number (ENOSPC for a full
  // disk, EFBIG past the file size limit, ENOENT for a missing folder...), 0 when nothing
  // failed or the writer cannot tell.
  virtual int ErrorNumber() const { return 0; }
};

// The writer for local files: a temporary file named ".<name>.tmp-<pid>-<random>" in the
// target's folder, given the permission bits of the file it replaces (new files get the usual mode
// 0666 less the umask). A target that is a symbolic link is written through the link: the
// file it points to is replaced, the link stays. The caller owns the writer.
std::unique_ptr<AtomicFileWriter> NewAtomicFileWriter();

// The same writer for a file only its owner may read: the new file has mode 0600 from the
// moment it exists, whatever the mode of the file it replaces.
std::unique_ptr<AtomicFileWriter> NewPrivateAtomicFileWriter();
