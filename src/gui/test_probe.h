// The test probe: what a test that drives the program from outside, through the window system,
// asks the running program about its windows.
//
// A person finds a menu item, a button or a cell by looking at the screen; a test that sends
// its clicks and keys through the X server (XTest) must learn where things are from the
// program itself, never from fixed pixels. The probe answers on a local socket, one request
// and one reply per line, each a JSON object; every rectangle is [x, y, width, height] in
// screen coordinates. It only reads: nothing a request says changes the program.
//
// It exists only when the program is started with PST_TEST_PROBE naming the socket's path
// (main.cpp); a user's program never listens.
//
// Requests ({"q": ...}):
//   "state"     the main window (title, modified, input enabled, clone running, open sheet,
//               the tree's root caption, which names the model type), the modal
//               window, the pop-up, the active and the focused widget, every visible window
//   "menubar"   the menu bar's menus: text, rectangle, enabled, visible
//   "menus"     every open menu (a cascade shows several), its items with text, rectangle,
//               enabled, visible, separator, sub-menu and check state, and the active item
//   "controls"  the widgets of a window ("window": "modal", "popup", "active", "main", or
//               "class:" and a class name for a visible window of that class): buttons,
//               fields, lists and their visible rows, labels
//   "grid"      the visible cells of a grid ("window": "main" for the open sheet, or
//               "popup"): each cell's column, row, label name, text and rectangle, and the
//               current cell
//   "toolbar"   the toolbar's buttons: hint, rectangle, enabled, pressed
//   "tree"      the navigation tree's visible items with text, rectangle and selection
#pragma once

#include <QObject>
#include <functional>
#include <string>

class MainForm;
class QLocalServer;
class QLocalSocket;

class TestProbe : public QObject {
  Q_OBJECT
 public:
  // Listens on the socket path for the program whose main form `form` gives (null while the
  // program is still being made: the probe then answers {"starting": true}); the form must
  // outlive the probe. A path that cannot be listened on is reported on stderr, and the probe
  // stays silent.
  TestProbe(std::function<MainForm*()> form, const std::string& socket_path);
  ~TestProbe() override;

  // The reply to one request line, as a JSON text without the line end.
  QByteArray Answer(const QByteArray& request);

 private:
  void OnConnection();
  void OnReadable(QLocalSocket* socket);

  std::function<MainForm*()> form_;
  QLocalServer* server_;
};
