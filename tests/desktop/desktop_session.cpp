/*
 * Runs the desktop program as its own process on a given display, with a temporary home folder, a
 * Person that sends it input, and a simulated radio process if needed. Construction copies a
 * sample image into that home and takes a snapshot of the files in the program's folder, the data
 * folder and the user's config and state folders. Start opens the program on the copy; StartRadio
 * writes a settings file that maps port 1 to the radio's link. Trouble then reports the first
 * problem it finds: a sanitizer report, a program that has exited, a Person in trouble, or a file
 * changed outside the test's folder.
 */
#include "desktop/desktop_session.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string ProgramFolder() {
  return fs::path(PST_GUI_PROGRAM).parent_path().string();
}

// Records each regular file as "size@write-time count"; any filesystem error ends the walk
// quietly, so a missing folder adds nothing.
void AddFiles(const fs::path& folder, std::map<std::string, std::string>* files) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const auto size = it->file_size(error);
    const auto time = it->last_write_time(error).time_since_epoch().count();
    (*files)[it->path().string()] = std::to_string(size) + "@" + std::to_string(time);
  }
}

}  // namespace

DesktopSession::DesktopSession(const std::string& display) : display_(display), input_(display) {
  // PST_DESKTOP_PROGRAM runs another build of the program, or the program under a tool
  // (a script that starts it under strace or gdb).
  const char* other = std::getenv("PST_DESKTOP_PROGRAM");
  // An empty PST_DESKTOP_PROGRAM counts as unset.
  program_ = std::make_unique<ProgramUnderTest>(
      other != nullptr && *other != '\0' ? other : PST_GUI_PROGRAM, display_, home_.path());
  person_ = std::make_unique<Person>(input_, *program_);
  // Start later passes this copy to the program, so the program works on a file inside the
  // session's home.
  fs::copy_file(fs::path(PST_PROGRAM_DATA_DIR) / "PST58A_T312_07.icf", File("boat.icf"));
  snapshot_ = Snapshot();
}

DesktopSession::~DesktopSession() {
  // The program is killed first; the radio gets a terminate request and up to 3 seconds before it
  // is killed.
  program_->Kill();
  if (radio_.state() != QProcess::NotRunning) {
    radio_.terminate();
    if (!radio_.waitForFinished(3000)) radio_.kill();
  }
}

fs::path DesktopSession::File(const std::string& name) const {
  return home_.path() / "files" / name;
}

// Returns the .icf file under the state folder with the latest write time, or an empty path if
// there is none.
fs::path DesktopSession::NewestBackup() const {
  fs::path newest;
  fs::file_time_type time{};
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(home_.path() / "state", error)) {
    if (entry.path().extension() != ".icf") continue;
    if (newest.empty() || entry.last_write_time() > time) {
      newest = entry.path();
      time = entry.last_write_time();
    }
  }
  return newest;
}

// Waits up to 5 seconds for the simulator to start and up to 10 seconds, checking every 20 ms, for
// its link to appear; it returns false if either wait runs out or the settings file cannot be
// written.
bool DesktopSession::StartRadio() {
  const fs::path link = home_.path() / "radio";
  // Output and errors both go to radio.log; errors are appended so they do not wipe the output
  // already written.
  radio_.setStandardOutputFile(QString::fromStdString((home_.path() / "radio.log").string()));
  radio_.setStandardErrorFile(QString::fromStdString((home_.path() / "radio.log").string()),
                              QIODevice::Append);
  radio_.start(
      QStringLiteral(PST_SIM_PROGRAM),
      {QStringLiteral("--image"),
       QString::fromStdString((fs::path(PST_PROGRAM_DATA_DIR) / "PST58A_T312_07.icf").string()),
       QStringLiteral("--baud"), QStringLiteral("0"), QStringLiteral("--link"),
       QString::fromStdString(link.string())});
  if (!radio_.waitForStarted(5000)) return false;
  QElapsedTimer clock;
  clock.start();
  while (!fs::exists(link) && clock.elapsed() < 10000) QThread::msleep(20);
  if (!fs::exists(link)) return false;
  // Port 1 stands for the radio in this session's settings only.
  const fs::path settings = home_.path() / "config" / "Vesk" / "PS-T58A-T312";
  fs::create_directories(settings);
  std::ofstream out(settings / "settings.json");
  out << "{\n  \"Software\\\\Vesk\\\\PS-T58A/T312\\\\PortMap\": { \"1\": \"" << link.string()
      << "\" }\n}\n";
  return static_cast<bool>(out);
}

bool DesktopSession::Start(const std::vector<std::string>& extra_arguments) {
  // The image copy is always the first argument, and any extra arguments follow it.
  std::vector<std::string> arguments = {File("boat.icf").string()};
  arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
  if (!program_->Start(arguments)) {
    problem_ = program_->Error();
    return false;
  }
  return true;
}

// Checks run in a fixed order and the first problem found is returned; an empty string means none
// was found.
std::string DesktopSession::Trouble() {
  const std::string report = program_->SanitizerReport();
  if (!report.empty()) return "a sanitizer report:\n" + report;
  // The simulated radio is built with the same sanitizers.
  std::ifstream radio_log(home_.path() / "radio.log");
  const std::string radio((std::istreambuf_iterator<char>(radio_log)),
                          std::istreambuf_iterator<char>());
  if (const std::string radio_report = FirstSanitizerReport(radio); !radio_report.empty()) {
    return "a sanitizer report of the simulated radio:\n" + radio_report;
  }
  if (!program_->Running()) {
    const std::string log = program_->Log();
    return "the program is gone: " + program_->HowItEnded() + "; the end of what it wrote:\n" +
           log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  }
  if (!person_->State()) return person_->Problem();
  const std::map<std::string, std::string> now = Snapshot();
  // Compares with the construction snapshot: a new path, a changed size or write time, or a path
  // gone (the loop below) is each a problem.
  for (const auto& [path, stamp] : now) {
    const auto before = snapshot_.find(path);
    if (before == snapshot_.end()) return "a file appeared outside the test's folder: " + path;
    if (before->second != stamp) return "a file changed outside the test's folder: " + path;
  }
  for (const auto& [path, stamp] : snapshot_) {
    if (now.count(path) == 0) return "a file went outside the test's folder: " + path;
  }
  return {};
}

std::map<std::string, std::string> DesktopSession::Snapshot() const {
  std::map<std::string, std::string> files;
  AddFiles(ProgramFolder(), &files);
  AddFiles(PST_PROGRAM_DATA_DIR, &files);
  // With HOME unset, only the program folder and the data folder are watched.
  if (const char* home = std::getenv("HOME")) {
    AddFiles(fs::path(home) / ".config" / "Vesk", &files);
    AddFiles(fs::path(home) / ".local" / "state" / "ps-t58a", &files);
  }
  return files;
}
