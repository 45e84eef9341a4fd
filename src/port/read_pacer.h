#pragma once
// Paces the worker's reading of small arrivals. A line that brings a few bytes every
// millisecond would wake the port's thread, and through it the user-interface
// thread, for each of them. After a wake-up that read little, the pacer lets the
// serial port's read notifier rest; what arrives meanwhile waits in the kernel and
// is read in one go when the rest ends. So a lone arrival after a quiet spell is
// read at once, and arrivals close together cost a wake-up per rest.
//
// A rest lasts the port's gathering span, but never longer than the line, at the
// rate of the bytes just read, takes to bring kRestBytes: half of what the kernel's
// line discipline holds for a reader (4 KiB), so that the kernel never fills while
// the worker rests and a device's speed is never held back. A line faster than that
// (a rest of less than a millisecond) is not paced, nor for kFastSpell after a
// wake-up that found the kernel's buffer full (a flood, whose wake-ups are often
// small between the large ones).
//
// The notifier is Qt Serial Port's own, found among the port's children; without one
// (another Qt) nothing is paced. Qt enables it again on its own whenever the port is
// read, which only shortens a rest.

#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cstddef>

class QSerialPort;

namespace tarsimo::port {

class ReadPacer {
 public:
  static constexpr std::size_t kRestBytes = 2048;
  // What one read takes from a full line discipline: its 4 KiB buffer keeps one
  // byte free, so a read never brings 4096.
  static constexpr std::size_t kKernelFull = 4095;
  static constexpr std::chrono::milliseconds kFastSpell{100};

  ReadPacer();

  // After the port has opened: finds its read notifier.
  void attach(QSerialPort& port);
  // After a wake-up that read `taken` bytes and emptied the port's own buffer; `span`
  // is how long the next bytes may wait (nothing rests for 0). True when it rests for
  // the whole span: the reads then gather the arrivals themselves, and nothing
  // downstream needs to hold them again.
  bool afterWakeUp(std::size_t taken, std::chrono::milliseconds span);
  // Ends any rest, for good until the next attach.
  void detach();

  // The rest after `taken` bytes came in `since` (since the previous read), within
  // `span`; zero for none.
  static std::chrono::milliseconds Rest(std::size_t taken, std::chrono::nanoseconds since,
                                        std::chrono::milliseconds span);

 private:
  QPointer<QSocketNotifier> notifier_;
  QTimer rest_;
  QElapsedTimer sinceRead_;
  QElapsedTimer sinceFast_;
};

}  // namespace tarsimo::port
