#include "common/frame_pacer.h"

#include <QTimerEvent>
#include <algorithm>

namespace tarsimo {

FramePacer::FramePacer(std::function<void()> refresh, QObject* parent, int frameMs)
    : QObject(parent), refresh_(std::move(refresh)), frameMs_(frameMs) {}

void FramePacer::Request() {
  if (timer_.isActive()) return;
  // A request less than a millisecond and a half before the frame's end runs at
  // once: requests that come a frame apart (a port gathering its arrivals for a
  // frame), give or take a little, then run in the wake-up that brought them rather
  // than in one of their own a moment later.
  constexpr qint64 kNsPerMs = 1000000;
  const qint64 waitNs =
      sinceRun_.isValid() ? qint64{frameMs_} * kNsPerMs - sinceRun_.nsecsElapsed() : 0;
  const qint64 wait = waitNs < kNsPerMs * 3 / 2 ? 0 : (waitNs + kNsPerMs / 2) / kNsPerMs;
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
