#pragma once
// The worker: lives on the port's own thread and owns the device through a
// QSerialPort there. It reads without pause into the session's staging queue,
// writes what the output buffer hands it, watches for the device vanishing, and
// keeps the line in the mode it applied (another program may change it): it looks
// at each wake-up and at each tick of its line watch. It drives DTR and RTS as the
// port asks, pulses them and sends breaks (timed on its own loop, so reading goes
// on meanwhile), and reads the input lines every 20 ms while the device reports
// them; a device that cannot (a pseudo-terminal) is not asked again.

#include <QObject>
#include <QSerialPort>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "line_mode_keeper.h"
#include "open_outcome.h"
#include "port/control_lines.h"
#include "port/modem_lines.h"
#include "port_session.h"
#include "tty_control.h"

namespace tarsimo::port {

// What the worker tells the user-interface thread; all are called on the worker's
// thread and must only post.
struct WorkerNotices {
  std::function<void()> dataWaiting;
  std::function<void()> vanished;
  // The input lines as read at the opening and at every change after it.
  std::function<void(InputLines)> inputLines;
};

// How the worker reaches the control lines, and how it drives them at the opening.
struct LineSetup {
  std::shared_ptr<ModemLines> calls = SystemModemLines();
  OutputLines output;
};

class PortWorker : public QObject, public LineControl {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kInputLinesPeriod{20};

  PortWorker(std::shared_ptr<PortSession> session, WorkerNotices notices, LineSetup lines);
  ~PortWorker() override;

  OpenOutcome open(const std::string& devicePath, const tty::LineRequest& request);
  void drainOutput();
  void resumeReading();
  // Discards what the device and the serial port object still hold, and closes.
  void shutDown();

  void SetOutputLines(OutputLines lines) override;
  void PulseOutputLines(std::chrono::milliseconds length) override;
  void SendBreak(std::chrono::milliseconds length) override;

 private:
  int driveOutputLines(OutputLines lines);
  void readInputLines();
  void endPulse();
  void endBreak();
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
  LineSetup lines_;
  QTimer inputWatch_;
  QTimer pulse_;
  QTimer break_;
  InputLines input_;
  bool hardwareFlow_ = false;
  bool running_ = false;
};

// The port's thread: opens the device, reports the outcome, runs the worker's
// event loop until quit() (a close or the device vanishing), then shuts down.
class PortThread : public QThread {
 public:
  PortThread(std::shared_ptr<PortSession> session, WorkerNotices notices, std::string devicePath,
             tty::LineRequest request, LineSetup lines);
  // Starts the thread and waits for the opening; after a failure the thread has ended.
  OpenOutcome startAndOpen();

 protected:
  void run() override;

 private:
  std::shared_ptr<PortSession> session_;
  WorkerNotices notices_;
  std::string devicePath_;
  tty::LineRequest request_;
  LineSetup lines_;
  OpenOutcome outcome_;
  std::mutex openedMutex_;
  std::condition_variable openedSignal_;
  bool opened_ = false;
};

}  // namespace tarsimo::port
