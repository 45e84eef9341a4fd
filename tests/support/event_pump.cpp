/*
 * Waits are measured on the steady clock, so a change of the system time neither cuts nor
 * stretches them.
 */
#include "support/event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace tarsimo::testing {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  if (condition()) return true;
  const auto deadline = Clock::now() + limit;
  QEventLoop loop;
  bool held = false;
  QTimer check;
  check.setInterval(1);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    held = condition();
    // The condition is evaluated before the clock is read, so one that comes true in the first
    // tick past the deadline still counts as held.
    if (held || Clock::now() >= deadline) loop.quit();
  });
  check.start();
  loop.exec();
  return held;
}

bool SleepUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    QThread::msleep(1);
  }
  return true;
}

void RunEventsFor(std::chrono::milliseconds duration) {
  const auto deadline = Clock::now() + duration;
  // This pass handles what already waits, even if the duration is zero, and returns early once
  // nothing is pending.
  QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(duration.count()));
  // Rounded up, so 0.4 ms left becomes a 1 ms timer and the wait does not end short.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0) return;
  // The timer starts right before the loop, so its quit cannot come before the loop
  // runs (a quit before exec() would be lost).
  QEventLoop loop;
  QTimer::singleShot(left, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace tarsimo::testing
