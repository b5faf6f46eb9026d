#include "gui/deferred_delete.h"

#include <QThread>
#include <QTimer>

namespace {

// How often a deletion asked for inside a nested loop looks whether that loop has ended.
constexpr int kNestedLoopRetryMs = 25;

void DeleteWhenOutermost(QObject* object, int delay_ms) {
  // The object is its own timer's context: freed by someone else, the call never comes.
  QTimer::singleShot(delay_ms, object, [object] {
    // Level 1 is QApplication::exec; a test's own code runs at level 0. Anything deeper is a
    // modal loop that some handler started and is waiting in.
    if (QThread::currentThread()->loopLevel() > 1) {
      DeleteWhenOutermost(object, kNestedLoopRetryMs);
      return;
    }
    delete object;
  });
}

}  // namespace

void DeleteWhenIdle(QObject* object) {
  if (object != nullptr) DeleteWhenOutermost(object, 0);
}
