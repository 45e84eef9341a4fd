#pragma once
// What the port's thread runs: one link to the device, a serial line (PortWorker)
// or a network serial port (NetLink). A link lives on the port's thread; the
// user-interface thread reaches it only through PortSession::postToWorker. It
// reads into the session's staging queue, drains the session's output buffer, and
// on losing the device clears the session's open flag and tells the notices.

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

#include "open_outcome.h"
#include "port/control_lines.h"

namespace tarsimo::port {

struct PortSession;

// What a link tells the user-interface thread; called on the link's thread, they
// must only post.
struct WorkerNotices {
  std::function<void()> dataWaiting;
  std::function<void()> vanished;
  // The input lines as the device told them, at each change.
  std::function<void(InputLines)> inputLines;
};

class PortLink : public QObject, public LineControl {
 public:
  using QObject::QObject;
  ~PortLink() override = default;

  // Takes the device; on success the link runs until shutDown().
  virtual OpenOutcome open() = 0;
  virtual void drainOutput() = 0;
  virtual void resumeReading() = 0;
  // Discards what is still on its way both ways, and lets the device go.
  virtual void shutDown() = 0;

  // The control lines; a link that cannot drive them leaves them as they are.
  void SetOutputLines(OutputLines /*lines*/) override {}
  void PulseOutputLines(std::chrono::milliseconds /*length*/) override {}
  void SendBreak(std::chrono::milliseconds /*length*/) override {}
};

using LinkFactory = std::function<std::unique_ptr<PortLink>(std::shared_ptr<PortSession> session,
                                                            WorkerNotices notices)>;

}  // namespace tarsimo::port
