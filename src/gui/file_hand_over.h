// How a later start of the desktop program hands its file to the one already running.
//
// The first instance listens on a local socket beside its single-instance lock
// (platform/instance_guard.h: InstanceSocketPath); a later start connects, sends one request
// and waits for the answer before it ends. A request is the absolute path of the file to open,
// or nothing for "come to the front", followed by a NUL byte (a path never holds one); the
// answer is the single byte '1' once the request has been taken. The socket can be reached
// by this user only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QLocalServer;
class QLocalSocket;

class HandOverServer : public QObject {
  Q_OBJECT
 public:
  // What a request asks for: the file to open, or an empty path to come to the front. Called
  // from the event loop after the answer has been sent, so that it may show modal windows.
  using RequestHandler = std::function<void(const std::string& path)>;

  explicit HandOverServer(RequestHandler handler, QObject* parent = nullptr);
  ~HandOverServer() override;

  // Listens on the socket at `path`. A socket file left there by a killed first instance is
  // removed first: only the holder of the instance lock calls this, so no live server can own
  // it. False, with the reason in *why, when the socket cannot be set up; later starts then
  // cannot hand anything over, and the program runs on without it.
  bool Listen(const std::string& path, std::string* why);

  // The largest request taken; a longer one is dropped with its connection.
  static constexpr qint64 kMaxRequest = 64 * 1024;

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  RequestHandler handler_;
  QLocalServer* server_ = nullptr;
};

// How a hand-over ended.
enum class HandOverResult {
  kTaken,     // the running program took the request
  kNoAnswer,  // nobody listened or answered in time
};

// Sends the request (an absolute path, or empty to bring the running window to the front) to
// the program listening at `socket_path`. Tries again until `timeout_ms` has passed, since a
// first instance that has just started may not be listening yet. Blocks the caller meanwhile.
HandOverResult HandOverToRunningProgram(const std::string& socket_path, const std::string& request,
                                        int timeout_ms);
