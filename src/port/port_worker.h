#pragma once
// The worker: lives on the port's own thread and owns the device through a
// QSerialPort there. It reads without pause into the session's staging queue,
// writes what the output buffer hands it, watches for the device vanishing, and
// keeps the line in the mode it applied (another program may change it): it looks
// at each wake-up and at each tick of its line watch.

#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "line_mode_keeper.h"
#include "open_outcome.h"
#include "port_link.h"
#include "port_session.h"
#include "tty_control.h"

namespace tarsimo::port {

class PortWorker : public PortLink {
  Q_OBJECT

 public:
  PortWorker(std::shared_ptr<PortSession> session, WorkerNotices notices, std::string devicePath,
             tty::LineRequest request);
  ~PortWorker() override;

  OpenOutcome open() override;
  void drainOutput() override;
  void resumeReading() override;
  // Discards what the device and the serial port object still hold, and closes.
  void shutDown() override;

 private:
  OpenOutcome failAfterOpen(OpenOutcome outcome);
  void readFromDevice();
  void onError(QSerialPort::SerialPortError error);
  bool lineHungUp() const;
  void keepLineMode();
  void vanish();

  std::shared_ptr<PortSession> session_;
  WorkerNotices notices_;
  std::string devicePath_;
  tty::LineRequest request_;
  QSerialPort port_;
  QTimer lineWatch_;
  tty::LineModeKeeper lineMode_;
  bool running_ = false;
};

}  // namespace tarsimo::port
