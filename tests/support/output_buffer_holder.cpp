/*
 * Refills the room beyond `free` as the port empties its buffer, until 100 rounds in a row need no
 * refill.
 */
#include "support/output_buffer_holder.h"

#include <QByteArray>
#include <QThread>

#include "port/com_port.h"

namespace tarsimo::testing {

std::size_t HoldOutputBuffer(port::TApdComPort& port, int free) {
  std::size_t queued = 0;
  for (int stableRounds = 0; stableRounds < 100;) {
    const int room = port::TApdComPort::OutSize() - port.PortOutputUsed();
    if (room > free) {
      // With 500 bytes of room and `free` at 100, 400 are queued.
      const QByteArray filler(room - free, 'f');
      port.PortWriteBlock(filler.constData(), static_cast<std::uint16_t>(filler.size()));
      queued += static_cast<std::size_t>(filler.size());
      stableRounds = 0;
    } else {
      ++stableRounds;
    }
    QThread::msleep(10);
  }
  return queued;
}

}  // namespace tarsimo::testing
