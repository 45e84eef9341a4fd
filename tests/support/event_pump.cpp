#include "support/event_pump.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace tarsimo::testing {

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  if (condition()) return true;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  QEventLoop loop;
  bool held = false;
  QTimer check;
  check.setInterval(1);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    held = condition();
    if (held || std::chrono::steady_clock::now() >= deadline) loop.quit();
  });
  check.start();
  loop.exec();
  return held;
}

bool sleepUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    QThread::msleep(1);
  }
  return true;
}

void pumpFor(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace tarsimo::testing
