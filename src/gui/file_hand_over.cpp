/*
 * Lets a later start hand a file path to the instance already running, over a local socket. The
 * running instance's HandOverServer listens, keeps each connection's bytes buffered until a NUL
 * arrives, answers with one byte, then runs the handler on a later event-loop turn.
 * HandOverToRunningProgram is the sending side: it connects, writes the request, waits for that
 * byte and retries until its deadline runs out.
 */
#include "gui/file_hand_over.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace {

constexpr char kEndOfRequest = '\0';
constexpr char kTaken = '1';
constexpr int kRetryMs = 100;

}  // namespace

HandOverServer::HandOverServer(RequestHandler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

HandOverServer::~HandOverServer() {
  // Closing removes the socket file, so that the next start does not find it.
  if (server_ != nullptr) server_->close();
}

bool HandOverServer::Listen(const std::string& path, std::string* why) {
  if (path.empty()) {
    *why = "no private folder for the socket";
    return false;
  }
  const QString name = QString::fromStdString(path);
  // Clears a socket file left behind, or listen would fail on the name.
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) {
    *why = server_->errorString().toStdString();
    // Resetting to null keeps the destructor from closing a server that never listened.
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, &HandOverServer::Accept);
  return true;
}

void HandOverServer::Accept() {
  // One newConnection signal can stand for several connections, so all pending ones are drained.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    // Bytes may have come with the connection.
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void HandOverServer::Read(QLocalSocket* socket) {
  // The request stays in the socket's buffer until its end has come.
  const QByteArray pending = socket->peek(socket->bytesAvailable());
  const qsizetype end = pending.indexOf(kEndOfRequest);
  if (end < 0) {
    // A request still without its NUL past kMaxRequest bytes drops the connection.
    if (pending.size() > kMaxRequest) socket->abort();
    return;
  }
  // Reading end + 1 also takes the NUL, and left(end) drops it: for "/a\0", end is 2, three bytes
  // are read and the path is "/a".
  const std::string path = socket->read(end + 1).left(end).toStdString();
  socket->write(&kTaken, 1);
  socket->flush();
  socket->disconnectFromServer();
  // The handler may ask questions in modal windows: not from inside this socket's signal.
  QTimer::singleShot(0, this, [this, path] { handler_(path); });
}

HandOverResult HandOverToRunningProgram(const std::string& socket_path, const std::string& request,
                                        int timeout_ms) {
  if (socket_path.empty()) return HandOverResult::kNoAnswer;
  QDeadlineTimer deadline(timeout_ms);
  QByteArray message = QByteArray::fromStdString(request);
  message.append(kEndOfRequest);
  while (true) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socket_path));
    if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
      socket.write(message);
      while (socket.bytesToWrite() > 0 &&
             socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
      }
      while (socket.bytesAvailable() < 1 &&
             socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      }
      char answer = 0;
      if (socket.getChar(&answer) && answer == kTaken) return HandOverResult::kTaken;
      // Connected but no answer: the running program is stuck, or ended meanwhile.
      if (deadline.hasExpired()) return HandOverResult::kNoAnswer;
    }
    // Gives up instead of sleeping past the deadline: with 80 ms left, no further try is made.
    if (deadline.remainingTime() <= kRetryMs) return HandOverResult::kNoAnswer;
    QThread::msleep(kRetryMs);
  }
}
