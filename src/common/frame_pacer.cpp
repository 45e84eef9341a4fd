#include "common/frame_pacer.h"

#include <QTimerEvent>
#include <algorithm>

namespace tarsimo {

FramePacer::FramePacer(std::function<void()> refresh, QObject* parent, int frameMs)
    : QObject(parent), refresh_(std::move(refresh)), frameMs_(frameMs) {}

void FramePacer::Request() {
  if (timer_.isActive()) return;
  const qint64 wait = sinceRun_.isValid() ? frameMs_ - sinceRun_.elapsed() : 0;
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
