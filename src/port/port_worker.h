#pragma once
// The worker: lives on the port's own thread and owns the device through a
// QSerialPort there. It reads without pause into the session's staging queue,
// writes what the output buffer hands it, watches for the device vanishing, and
// keeps the line in the mode it applied (another program may change it): it looks
// at each wake-up and at each tick of its line watch.

#include <QObject>
#include <QSerialPort>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "line_mode_keeper.h"
#include "open_outcome.h"
#include "port_session.h"
#include "tty_control.h"

namespace tarsimo::port {

// What the worker tells the user-interface thread; both are called on the worker's
// thread and must only post.
struct WorkerNotices {
  std::function<void()> dataWaiting;
  std::function<void()> vanished;
};

class PortWorker : public QObject {
  Q_OBJECT

 public:
  PortWorker(std::shared_ptr<PortSession> session, WorkerNotices notices);
  ~PortWorker() override;

  OpenOutcome open(const std::string& devicePath, const tty::LineRequest& request);
  void drainOutput();
  void resumeReading();
  // Discards what the device and the serial port object still hold, and closes.
  void shutDown();

 private:
  OpenOutcome failAfterOpen(OpenOutcome outcome);
  void readFromDevice();
  void onError(QSerialPort::SerialPortError error);
  bool lineHungUp() const;
  void keepLineMode();
  void vanish();

  std::shared_ptr<PortSession> session_;
  WorkerNotices notices_;
  QSerialPort port_;
  QTimer lineWatch_;
  tty::LineModeKeeper lineMode_;
  bool running_ = false;
};

// The port's thread: opens the device, reports the outcome, runs the worker's
// event loop until quit() (a close or the device vanishing), then shuts down.
class PortThread : public QThread {
 public:
  PortThread(std::shared_ptr<PortSession> session, WorkerNotices notices, std::string devicePath,
             tty::LineRequest request);
  // Starts the thread and waits for the opening; after a failure the thread has ended.
  OpenOutcome startAndOpen();

 protected:
  void run() override;

 private:
  std::shared_ptr<PortSession> session_;
  WorkerNotices notices_;
  std::string devicePath_;
  tty::LineRequest request_;
  OpenOutcome outcome_;
  std::mutex openedMutex_;
  std::condition_variable openedSignal_;
  bool opened_ = false;
};

}  // namespace tarsimo::port
