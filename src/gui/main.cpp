// ps-t58a: the desktop program.
//
// The process-wide objects come and go in their fixed order (gui/program.h). The program's
// data is looked for first (platform/data_folder.h); without it the program cannot show
// anything and says where it looked. A second instance hands the file named on its command
// line (or just the wish to see the window) to the running one and ends with status 0,
// without a window and without changing the settings.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/main_controller.h"
#include "gui/program.h"
#include "gui/test_probe.h"
#include "platform/data_folder.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ps-t58a"));
  QApplication::setDesktopFileName(QString::fromLatin1(Program::kApplicationId));
  // Taken after Qt has removed its own options (-platform, -style...).
  const std::vector<std::string> arguments(argv, argv + argc);

  const std::string overlay = std::string(MainController::kOverlayBaseName) + ".OVL";
  const DataFolderSearch data = FindProgramDataFolder(overlay);
  if (!data.found()) {
    const std::string message = MissingDataMessage(data, overlay);
    std::fprintf(stderr, "ps-t58a: %s\n", message.c_str());
    // The message names the folders looked in, which are shown as they are, never as markup.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("ps-t58a"),
                    QString::fromStdString(message), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 1;
  }

  Program program(data.folder);
  if (!program.IsFirstInstance()) return program.HandOverToFirstInstance(arguments);
  // A test that drives the program through the window system asks where things are, from the
  // start: a question the start asks (the maker mode's caution) is answered through it too.
  std::unique_ptr<TestProbe> probe;
  if (const char* path = std::getenv("PST_TEST_PROBE"); path != nullptr && *path != '\0') {
    probe = std::make_unique<TestProbe>([&program] { return program.FormIfMade(); }, path);
  }
  MainForm& form = program.Start(arguments);
  if (std::getenv("PST_QUIT_AFTER_FIRST_PAINT") != nullptr) {
    // For the start-up benchmark: end as soon as the window has been painted once.
    QTimer::singleShot(0, &form, [&form] {
      form.repaint();
      std::printf("first-paint\n");
      std::fflush(stdout);
      form.close();
      QApplication::quit();
    });
  }
  QApplication::exec();
  probe.reset();
  return 0;
}
