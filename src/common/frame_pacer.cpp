#include "common/frame_pacer.h"

#include <QTimerEvent>
#include <algorithm>

namespace tarsimo {

FramePacer::FramePacer(std::function<void()> refresh, QObject* parent, int frameMs)
    : QObject(parent), refresh_(std::move(refresh)), frameMs_(frameMs) {}

void FramePacer::Request() {
  if (timer_.isActive()) return;
  // The wait is rounded to the nearest millisecond, not up: requests that come a
  // frame apart (a port gathering its arrivals for a frame) then run at once, in the
  // wake-up that brought them, rather than a millisecond later in a wake-up of their
  // own.
  constexpr qint64 kNsPerMs = 1000000;
  const qint64 waitNs =
      sinceRun_.isValid() ? qint64{frameMs_} * kNsPerMs - sinceRun_.nsecsElapsed() : 0;
  const qint64 wait = (waitNs + kNsPerMs / 2) / kNsPerMs;
  timer_.start(static_cast<int>(std::max<qint64>(wait, 0)), Qt::PreciseTimer, this);
}

void FramePacer::RunPending() {
  if (timer_.isActive()) Run();
}

void FramePacer::timerEvent(QTimerEvent* e) {
  if (e->timerId() == timer_.timerId())
    Run();
  else
    QObject::timerEvent(e);
}

void FramePacer::Run() {
  timer_.stop();
  sinceRun_.start();
  refresh_();
}

}  // namespace tarsimo
