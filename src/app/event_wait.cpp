/*
 * Combines a nested event loop with a deadline that catches an early end.
 */
#include "event_wait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace tarsimo::app {

void WaitHandlingEvents(int ms) {
  const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  const qint64 rest = deadline.remainingTime();
  // If a 50 ms loop returns after 10, about 40 are slept.
  if (rest > 0) QThread::msleep(static_cast<unsigned long>(rest));
}

}  // namespace tarsimo::app
