/*
 * Talks to the program's probe over a local socket. Connect keeps retrying until the server
 * listens. After that, each Ask writes one compact JSON object ending in a newline, then blocks
 * until a whole reply line arrives or the time runs out. Ask returns nothing unless the socket is
 * connected.
 */
#include "desktop/probe_client.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>

bool ProbeClient::Connect(const std::string& path, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeout_ms) {
    socket_.connectToServer(QString::fromStdString(path));
    if (socket_.waitForConnected(500)) return true;
    // Aborting clears the failed attempt so connectToServer can be tried again, and the 100 ms
    // pause keeps the loop from spinning while the socket does not exist yet.
    socket_.abort();
    QThread::msleep(100);
  }
  return false;
}

void ProbeClient::Disconnect() {
  socket_.abort();
}

std::optional<QJsonObject> ProbeClient::Ask(const QJsonObject& request, int timeout_ms) {
  if (socket_.state() != QLocalSocket::ConnectedState) return std::nullopt;
  socket_.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
  if (!socket_.waitForBytesWritten(timeout_ms)) return std::nullopt;
  QElapsedTimer clock;
  clock.start();
  while (!socket_.canReadLine()) {
    // The wait shrinks over partial reads: with 10000 ms allowed and 3000 ms spent, the next wait
    // is at most 7000 ms.
    const qint64 left = timeout_ms - clock.elapsed();
    if (left <= 0 || !socket_.waitForReadyRead(static_cast<int>(left))) return std::nullopt;
  }
  // A line that is not a JSON object yields an empty object, not nothing.
  return QJsonDocument::fromJson(socket_.readLine()).object();
}

std::optional<QJsonObject> ProbeClient::Ask(const char* q, const char* window, int timeout_ms) {
  QJsonObject request{{"q", q}};
  if (window != nullptr) request["window"] = window;
  return Ask(request, timeout_ms);
}

QRect RectOf(const QJsonValue& value) {
  const QJsonArray rect = value.toArray();
  // Any array not of exactly four elements gives an empty QRect.
  if (rect.size() != 4) return {};
  return QRect(rect[0].toInt(), rect[1].toInt(), rect[2].toInt(), rect[3].toInt());
}
