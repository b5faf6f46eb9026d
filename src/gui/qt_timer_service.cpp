#include "gui/qt_timer_service.h"

#include <QThread>
#include <QTimer>

#include "gui/deferred_delete.h"

QtTimerService::QtTimerService(QObject* parent) : QObject(parent) {
  clock_.start();
}

QtTimerService::~QtTimerService() {
  for (auto& [id, timer] : timers_) {
    timer->stop();
    delete timer;
  }
}

uint32_t QtTimerService::TickCount() {
  // The low 32 bits, wrapping like the system tick count the core expects.
  return static_cast<uint32_t>(clock_.elapsed() & 0xFFFFFFFF);
}

TimerService::TimerId QtTimerService::StartTimer(uint32_t interval_ms,
                                                 std::function<void()> callback) {
  const TimerId id = next_id_++;
  auto* timer = new QTimer(this);
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(static_cast<int>(std::max<uint32_t>(interval_ms, 1)));
  // The callback is shared so that a callback that stops its own timer keeps running to its
  // end: the QTimer (and the connection holding the lambda) is deleted later.
  auto shared = std::make_shared<std::function<void()>>(std::move(callback));
  connect(timer, &QTimer::timeout, this, [shared] {
    const std::shared_ptr<std::function<void()>> keep = shared;
    (*keep)();
  });
  timers_[id] = timer;
  timer->start();
  return id;
}

void QtTimerService::StopTimer(TimerId id) {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return;
  QTimer* timer = it->second;
  timers_.erase(it);
  timer->stop();
  timer->disconnect();
  DeleteWhenIdle(timer);
}

void QtTimerService::Sleep(uint32_t ms) {
  QThread::msleep(ms);
}
