#include "support/event_pump.h"

#include <QEventLoop>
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

void pumpFor(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace tarsimo::testing
