/*
 * Starts the program under test with its home, config, state and runtime paths all set inside the
 * test's folder. It then connects the probe client to the socket the program opens there and waits
 * until the program reports its main window or a modal window. Stderr is appended to program.log
 * across runs, which Log reads and FirstSanitizerReport scans. The destructor kills a running
 * process, and Running, WaitForExit and HowItEnded read the QProcess state after a run.
 */
#include "desktop/program_under_test.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Both the probe connection and the wait for the main window use this limit in turn, so Start may
// wait up to about twice it.
constexpr int kStartLimitMs = 60000;  // a sanitizer build starts slowly on a busy machine

}  // namespace

ProgramUnderTest::ProgramUnderTest(std::string program, std::string display, fs::path home)
    : program_(std::move(program)),
      display_(std::move(display)),
      home_(std::move(home)),
      log_(home_ / "program.log") {
  for (const char* folder : {"config", "state", "files"}) fs::create_directories(home_ / folder);
  fs::create_directories(home_ / "runtime");
  // The runtime folder gets owner-only permissions, replacing whatever it had, as XDG_RUNTIME_DIR
  // is expected to be private.
  fs::permissions(home_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
}

ProgramUnderTest::~ProgramUnderTest() {
  Kill();
}

bool ProgramUnderTest::Start(const std::vector<std::string>& arguments) {
  error_.clear();
  ++runs_;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const auto set = [&](const char* name, const fs::path& value) {
    environment.insert(QString::fromLatin1(name), QString::fromStdString(value.string()));
  };
  set("HOME", home_);
  set("XDG_CONFIG_HOME", home_ / "config");
  set("XDG_STATE_HOME", home_ / "state");
  set("XDG_RUNTIME_DIR", home_ / "runtime");
  set("PST_TEST_PROBE", home_ / "probe");
  environment.insert("DISPLAY", QString::fromStdString(display_));
  // Forcing xcb and dropping WAYLAND_DISPLAY keeps the program on the given X display, even when
  // the tests run inside a Wayland session.
  environment.insert("QT_QPA_PLATFORM", "xcb");
  environment.remove("WAYLAND_DISPLAY");
  // The toolkit, fontconfig and the X libraries keep caches to the end of the process: leaks
  // are looked for by the core's tests, memory faults here.
  environment.insert("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
  // halt_on_error stops the program at its first undefined-behaviour report, so it also shows as
  // an abnormal end.
  environment.insert("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1");
  process_.setProcessEnvironment(environment);
  process_.setWorkingDirectory(QString::fromStdString((home_ / "files").string()));
  process_.setStandardOutputFile(QProcess::nullDevice());
  // Appending keeps the stderr of earlier runs, so Log and SanitizerReport cover every run of this
  // object.
  process_.setStandardErrorFile(QString::fromStdString(log_.string()), QIODevice::Append);
  QStringList args;
  for (const std::string& argument : arguments) args << QString::fromStdString(argument);
  process_.start(QString::fromStdString(program_), args);
  if (!process_.waitForStarted(10000)) {
    error_ = "the program did not start: " + process_.errorString().toStdString();
    return false;
  }
  // A connection left over from an earlier run is dropped before connecting to the new process's
  // socket.
  probe_.Disconnect();
  if (!probe_.Connect((home_ / "probe").string(), kStartLimitMs)) {
    error_ = "the program's probe did not answer; " + HowItEnded() + "\n" + Log();
    return false;
  }
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kStartLimitMs) {
    const std::optional<QJsonObject> state = probe_.Ask("state");
    // No reply means the program hung or ended, so the loop stops and the error says how it ended.
    if (!state) break;
    // Up with its main window, or asking a question while it starts (the maker's caution).
    if ((*state)["main"].toObject()["visible"].toBool() && !(*state)["active"].isNull()) {
      return true;
    }
    // A modal window counts as up even before the main window is shown.
    if ((*state)["modal"].isObject()) return true;
    QThread::msleep(50);
  }
  error_ = "the main window did not come up; " + HowItEnded();
  return false;
}

bool ProgramUnderTest::Running() {
  if (process_.state() == QProcess::NotRunning) return false;
  // A zero wait lets QProcess notice an exit it has not yet processed, so the state is checked
  // again afterwards.
  process_.waitForFinished(0);
  return process_.state() != QProcess::NotRunning;
}

int ProgramUnderTest::WaitForExit(int timeout_ms) {
  // On timeout the process is killed and -1 is returned. A crash also gives -1, so -1 alone does
  // not tell which happened.
  if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(timeout_ms)) {
    Kill();
    return -1;
  }
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

void ProgramUnderTest::Kill() {
  probe_.Disconnect();
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  // Waiting after the kill lets QProcess record the end, so Running then reports false.
  process_.waitForFinished(5000);
}

std::string ProgramUnderTest::HowItEnded() {
  if (Running()) return "it still runs";
  if (process_.exitStatus() == QProcess::CrashExit) {
    return "it ended by a signal (" + process_.errorString().toStdString() + ")";
  }
  return "it ended with exit status " + std::to_string(process_.exitCode());
}

std::string ProgramUnderTest::Log() const {
  // When the log does not exist yet, the result is an empty string.
  std::ifstream in(log_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ProgramUnderTest::SanitizerReport() const {
  return FirstSanitizerReport(Log());
}

std::string FirstSanitizerReport(const std::string& log) {
  size_t at = std::string::npos;
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                           "runtime error:", "AddressSanitizer:DEADLYSIGNAL"}) {
    // npos is the largest size_t, so min keeps the earliest mark found: with marks at 120 and 40,
    // at becomes 40.
    at = std::min(at, log.find(mark));
  }
  if (at == std::string::npos) return {};
  // The report starts at the beginning of the line holding the mark, so any prefix before the mark
  // is kept. At most 6000 characters are returned.
  const size_t line = log.rfind('\n', at);
  return log.substr(line == std::string::npos ? 0 : line + 1, 6000);
}
