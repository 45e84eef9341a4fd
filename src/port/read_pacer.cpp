/*
 * Rests the port's read notifier after small reads. afterWakeUp measures the time since the
 * previous read, gets a length from Rest, disables the notifier and starts a one-shot timer that
 * enables it again; detach ends a rest early.
 */
#include "read_pacer.h"

#include <QSerialPort>
#include <algorithm>

namespace tarsimo::port {

ReadPacer::ReadPacer() {
  rest_.setSingleShot(true);
  rest_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&rest_, &QTimer::timeout, [this] {
    if (notifier_) notifier_->setEnabled(true);
  });
}

void ReadPacer::attach(QSerialPort& port) {
  detach();
  for (QSocketNotifier* n : port.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly)) {
    if (n->type() == QSocketNotifier::Read && n->socket() == port.handle()) notifier_ = n;
  }
  sinceRead_.invalidate();
  sinceFast_.invalidate();
}

std::chrono::milliseconds ReadPacer::Rest(std::size_t taken, std::chrono::nanoseconds since,
                                          std::chrono::milliseconds span) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::nanoseconds;
  if (taken == 0 || taken >= kKernelFull || span.count() <= 0) return milliseconds{0};
  // Bytes came at taken / since; kRestBytes come at that rate in this long.
  const double restNs = double(kRestBytes) * double(since.count()) / double(taken);
  // For 64 bytes in 1 ms the rate allows 32 ms, so a span of 10 ms wins; for 1024 bytes in 1 ms it
  // allows 2 ms, which cuts that span short.
  const double spanNs = double(duration_cast<nanoseconds>(span).count());
  return duration_cast<milliseconds>(
      nanoseconds(static_cast<std::int64_t>(std::min(restNs, spanNs))));
}

bool ReadPacer::afterWakeUp(std::size_t taken, std::chrono::milliseconds span) {
  // Without an earlier read the gap counts as 2^62 ns, so the span alone sets the rest.
  const std::chrono::nanoseconds since(sinceRead_.isValid() ? sinceRead_.nsecsElapsed()
                                                            : std::int64_t{1} << 62);
  sinceRead_.start();
  if (taken >= kKernelFull) sinceFast_.start();
  if (!notifier_ || !notifier_->isEnabled() || rest_.isActive()) return false;
  if (sinceFast_.isValid() && sinceFast_.elapsed() < kFastSpell.count()) return false;
  const std::chrono::milliseconds rest = Rest(taken, since, span);
  if (rest.count() <= 0) return false;
  notifier_->setEnabled(false);
  rest_.start(rest);
  return rest == span;
}

void ReadPacer::detach() {
  if (rest_.isActive()) {
    rest_.stop();
    // The stopped timer can no longer enable the notifier, so it is done here; otherwise reading
    // would stay off.
    if (notifier_) notifier_->setEnabled(true);
  }
  notifier_ = nullptr;
}

}  // namespace tarsimo::port
