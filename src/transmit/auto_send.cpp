/*
 * Drives a repeating Qt timer from an interval and a switch; a change to either goes through
 * Restart, which applies both together.
 */
#include "transmit/auto_send.h"

#include <algorithm>
#include <limits>

#include "common/int_convert.h"

namespace tarsimo::transmit {

AutoSendTimer::AutoSendTimer(QTimer& timer) : timer_(timer) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setSingleShot(false);
  timer_.stop();
}

void AutoSendTimer::SetInterval(std::uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Restart();
}

void AutoSendTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void AutoSendTimer::Restart() {
  // Stopped first, so that switching off or an interval of 0 leaves it stopped.
  timer_.stop();
  if (!enabled_ || interval_ == 0) return;
  const auto qtMax = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
  // Clamped before the cast: 4294967295, from a text of -1, would otherwise become a negative
  // interval.
  timer_.start(static_cast<int>(std::min(interval_, qtMax)));
}

void CB_AutoSendClick(bool checked, std::string_view intervalText, AutoSendTimer& timer,
                      Sender& sender) {
  if (checked) {
    timer.SetInterval(static_cast<std::uint32_t>(StrToInt(intervalText)));
    timer.SetEnabled(true);
  } else {
    timer.SetEnabled(false);
    sender.DropPendingTick();
  }
}

}  // namespace tarsimo::transmit
