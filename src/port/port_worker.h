#pragma once
// The worker: lives on the port's own thread and owns the device through a
// QSerialPort there. It reads into the session's staging queue (small arrivals paced
// by its ReadPacer; in a flood it goes on reading the device itself, piece by piece,
// until the pieces get small or stop), writes what the output buffer hands it,
// watches for the device vanishing, and keeps the line in the mode it applied
// (another program may change it): it looks before each write and at each tick of
// its line watch. It drives DTR and RTS as the port asks, pulses them and sends
// breaks (timed on its own loop, so reading goes on meanwhile), and reads the input
// lines every 20 ms while the device reports them; a device that cannot (a
// pseudo-terminal) is not asked again.

#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "line_mode_keeper.h"
#include "open_outcome.h"
#include "port/modem_lines.h"
#include "port_link.h"
#include "port_session.h"
#include "read_pacer.h"
#include "tty_control.h"

namespace tarsimo::port {

// How the worker reaches the control lines, and how it drives them at the opening.
struct LineSetup {
  std::shared_ptr<ModemLines> calls = SystemModemLines();
  OutputLines output;
};

class PortWorker : public PortLink {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kInputLinesPeriod{20};

  PortWorker(std::shared_ptr<PortSession> session, WorkerNotices notices, std::string devicePath,
             tty::LineRequest request, LineSetup lines);
  ~PortWorker() override;

  OpenOutcome open() override;
  void drainOutput() override;
  void resumeReading() override;
  // Discards what the device and the serial port object still hold, and closes.
  void shutDown() override;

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
  std::size_t readFlood();  // how many bytes it read
  // Hands the first n bytes of the read buffer to the sink and the staging queue.
  void stage(std::size_t n);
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
  LineSetup lines_;
  QTimer inputWatch_;
  QTimer pulse_;
  QTimer break_;
  InputLines input_;
  std::vector<char> readBuffer_;
  ReadPacer pacer_;
  bool hardwareFlow_ = false;
  bool running_ = false;
};

}  // namespace tarsimo::port
