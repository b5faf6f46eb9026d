// The desktop program started for a test on a display of the test's own, in a folder of the
// test's own: its settings, state (backups), runtime folder and home all live below `home`,
// so that nothing outside that folder is read or changed. The program's test probe listens
// in the same folder.
#pragma once

#include <QProcess>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/probe_client.h"

class ProgramUnderTest {
 public:
  // The program file, the display, and the folder everything of the run lives in.
  ProgramUnderTest(std::string program, std::string display, std::filesystem::path home);
  ~ProgramUnderTest();
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // Starts the program with the arguments and waits until its main window is shown and the
  // probe answers; false (with the reason in Error()) when it does not come up.
  bool Start(const std::vector<std::string>& arguments = {});
  // Whether the process still runs.
  bool Running();
  // Waits for the process to end; its exit status, or -1 when it did not end in time (it is
  // killed then) or ended by a signal.
  int WaitForExit(int timeout_ms);
  // Ends a running program at once.
  void Kill();

  ProbeClient& Probe() { return probe_; }
  const std::filesystem::path& Home() const { return home_; }
  const std::string& Error() const { return error_; }
  // Everything the program wrote on stderr so far.
  std::string Log() const;
  // The first report of AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer in the
  // log, with the lines after it; empty when there is none.
  std::string SanitizerReport() const;
  // How the last run ended, in words ("exit status 0", "killed by signal 6").
  std::string HowItEnded();

 private:
  std::string program_;
  std::string display_;
  std::filesystem::path home_;
  std::filesystem::path log_;
  QProcess process_;
  ProbeClient probe_;
  std::string error_;
  int runs_ = 0;
};

// The first report of AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer in a log,
// with the lines after it; empty when there is none.
std::string FirstSanitizerReport(const std::string& log);
