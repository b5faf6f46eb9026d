// The test's side of the program's test probe (gui/test_probe.h): asks the running program
// where its windows, menu items, buttons and cells are, one JSON request and reply a line.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QRect>
#include <optional>
#include <string>

class ProbeClient {
 public:
  // Not connected until Connect.
  ProbeClient() = default;

  // Connects to the probe's socket, trying until the program listens or the time is up.
  bool Connect(const std::string& path, int timeout_ms);
  void Disconnect();

  // The reply to a request, or nothing when the program did not answer in time (it hangs,
  // or it is gone).
  std::optional<QJsonObject> Ask(const QJsonObject& request, int timeout_ms = 10000);
  // The same for a request of only its "q" (and "window").
  std::optional<QJsonObject> Ask(const char* q, const char* window = nullptr,
                                 int timeout_ms = 10000);
  // Why the last Ask had no answer, in words.
  std::string LastError() const { return socket_.errorString().toStdString(); }

 private:
  QLocalSocket socket_;
};

// A rectangle of a reply ([x, y, width, height]).
QRect RectOf(const QJsonValue& value);
