#pragma once
// Automatic sending: the switch CB_AutoSend and its timer.
//
// Principles of operation
// - The interval is read only when the box becomes checked, converted as a whole
//   number and handed to the timer as an unsigned interval in milliseconds. A text
//   that is no whole number raises the conversion error before the timer is touched,
//   so it stays off while the box stays checked.
// - The timer ticks every interval while enabled; an interval of 0 never ticks (a
//   Qt timer of 0 would fire at every turn of the event loop, so it is not started).
//   Intervals beyond Qt's range (a negative number read as unsigned) are held at
//   2147483647 ms, about 24.8 days. Setting the interval or the enabled state to a
//   new value restarts the period; setting the value it has changes nothing.

#include <QTimer>
#include <cstdint>
#include <string_view>

#include "transmit/sender.h"

namespace tarsimo::transmit {

// Timer_AutoSend: Interval and Enabled over a Qt timer owned by the window.
class AutoSendTimer {
 public:
  explicit AutoSendTimer(QTimer& timer);  // sets the timer to precise, repeating

  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

 private:
  void Restart();

  QTimer& timer_;
  std::uint32_t interval_ = 1000;
  bool enabled_ = false;
};

// CB_AutoSendClick: `checked` is the box's new state, `intervalText` the text of
// Edt_Interval (bytes). Throws EConvertError when checked with a bad text.
void CB_AutoSendClick(bool checked, std::string_view intervalText, AutoSendTimer& timer,
                      Sender& sender);

}  // namespace tarsimo::transmit
