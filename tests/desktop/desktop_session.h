// One run of the desktop program as a person uses it: a folder of its own holding the clone
// files the person works with, a simulated radio on port 1, the program started on the
// shared virtual desktop, and the hands that work it. After every step the session can say
// whether the program is still well: alive, answering, without a sanitizer report, and
// without a changed file outside the session's folder.
#pragma once

#include <QProcess>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/person.h"
#include "desktop/program_under_test.h"
#include "desktop/x_test_input.h"
#include "support/temp_dir.h"

class DesktopSession {
 public:
  // A session on the display; the program is not started yet.
  explicit DesktopSession(const std::string& display);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // Starts the simulated radio (a handheld for the USA, model type 7) and maps port 1 to it
  // in the session's settings; false when it does not come up.
  bool StartRadio();
  // Starts the program with boat.icf (a copy of the model type's initial file in the files
  // folder) and the extra arguments; false with the reason in Problem().
  bool Start(const std::vector<std::string>& extra_arguments = {});

  // What is wrong with the program now, or empty when it is well: it runs and answers, no
  // sanitizer report, nothing changed outside the session's folder.
  std::string Trouble();

  // A file of the files folder (the folder the person saves into and opens from).
  std::filesystem::path File(const std::string& name) const;
  // The newest backup of a clone read, or an empty path when there is none.
  std::filesystem::path NewestBackup() const;

  ProgramUnderTest& Program() { return *program_; }
  Person& Hands() { return *person_; }
  const std::string& Problem() const { return problem_; }

 private:
  // The files outside the session's folder that a program could change: the program's data
  // and the user's own settings and backups of this program, with their sizes and times.
  std::map<std::string, std::string> Snapshot() const;

  TempDir home_;
  std::string display_;
  XTestInput input_;
  std::unique_ptr<ProgramUnderTest> program_;
  std::unique_ptr<Person> person_;
  QProcess radio_;
  std::map<std::string, std::string> snapshot_;
  std::string problem_;
};
