// ps-t58a: the desktop program.
//
// The process-wide objects come and go in their fixed order (gui/program.h). A second
// instance ends at once with status 0, without a window and without touching the settings.
// A file named on the command line is not opened; the maker switch is the only argument with
// an effect.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/program.h"
#include "platform/program_path.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ps-t58a"));
  Program program(ProgramDirectory());
  if (!program.IsFirstInstance()) return 0;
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
  return 0;
}
