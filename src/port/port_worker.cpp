#include "port_worker.h"

#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <QThread>
#include <cerrno>
#include <optional>

#include "port/device_facts.h"

namespace tarsimo::port {
namespace {

// Qt's own buffer in front of the staging queue; when it is full Qt stops reading
// the device until the worker takes from it.
constexpr qint64 kSerialReadBuffer = 256 * 1024;
// What one read takes, from Qt's buffer or from the device.
constexpr std::size_t kReadSize = 64 * 1024;
// A wake-up that found the kernel's line buffer full has met a flood; smaller
// arrivals are read by Qt alone, without an extra read that would find nothing.
constexpr std::size_t kFloodWakeUp = ReadPacer::kKernelFull;
// At most this much is read at one wake-up, so that writes, the line watch and the
// end of a pulse or a break wait no longer than a few milliseconds in a flood.
constexpr std::size_t kFloodWakeUpMost = 256 * 1024;
// How long a flood's next piece is waited for before the worker goes back to its loop.
constexpr int kFloodPieceWaitMs = 1;
// A piece smaller than this (half of what the kernel holds) says the line brings less
// than the worker takes: the flood is over, and the notifier and the pacer take over.
constexpr std::size_t kFloodPieceLeast = ReadPacer::kKernelFull / 2;
constexpr int kLineWatchMs = 200;

bool isSystemMessage(const QString& text, int errorNumber) {
  return text == QString::fromStdString(systemMessage(errorNumber));
}

OpenOutcome heldElsewhere(const std::string& devicePath) {
  OpenOutcome outcome = OpenOutcome::failure(OpenOutcome::Kind::AlreadyOpen);
  if (const std::optional<DeviceHolder> holder = FindDeviceHolder(devicePath))
    outcome.hint = HolderHint(devicePath, *holder);
  return outcome;
}

OpenOutcome outcomeOfQtOpenFailure(const QSerialPort& port, const std::string& devicePath) {
  const QString text = port.errorString();
  if (port.error() == QSerialPort::DeviceNotFoundError || isSystemMessage(text, ENXIO))
    return OpenOutcome::failure(OpenOutcome::Kind::BadId);
  // Qt's lock file held by another program, or TIOCEXCL held by another opener.
  if (text == QSerialPort::tr("Permission error while locking the device") ||
      isSystemMessage(text, EBUSY))
    return heldElsewhere(devicePath);
  OpenOutcome outcome = OpenOutcome::failure(OpenOutcome::Kind::SystemError, text.toStdString());
  if (isSystemMessage(text, EACCES) || isSystemMessage(text, EPERM))
    outcome.hint = PermissionHint(ReadDeviceAccess(devicePath));
  return outcome;
}

}  // namespace

PortWorker::PortWorker(std::shared_ptr<PortSession> session, WorkerNotices notices,
                       std::string devicePath, tty::LineRequest request, LineSetup lines)
    : session_(std::move(session)),
      notices_(std::move(notices)),
      devicePath_(std::move(devicePath)),
      request_(request),
      lines_(std::move(lines)),
      readBuffer_(kReadSize) {
  port_.setReadBufferSize(kSerialReadBuffer);
  connect(&port_, &QSerialPort::readyRead, this, &PortWorker::readFromDevice);
  connect(&port_, &QSerialPort::bytesWritten, this,
          [this](qint64 n) { session_->output.written(n); });
  connect(&port_, &QSerialPort::errorOccurred, this, &PortWorker::onError);
  lineWatch_.setInterval(kLineWatchMs);
  connect(&lineWatch_, &QTimer::timeout, this, [this] {
    if (lineHungUp())
      vanish();
    else
      keepLineMode();
  });
  inputWatch_.setInterval(kInputLinesPeriod);
  connect(&inputWatch_, &QTimer::timeout, this, &PortWorker::readInputLines);
  // The pulse and the break last as long as asked, not a coarse timer's slack more.
  pulse_.setSingleShot(true);
  pulse_.setTimerType(Qt::PreciseTimer);
  connect(&pulse_, &QTimer::timeout, this, &PortWorker::endPulse);
  break_.setSingleShot(true);
  break_.setTimerType(Qt::PreciseTimer);
  connect(&break_, &QTimer::timeout, this, &PortWorker::endBreak);
}

PortWorker::~PortWorker() = default;

OpenOutcome PortWorker::open() {
  const std::string& devicePath = devicePath_;
  const tty::LineRequest& request = request_;
  port_.setPortName(QString::fromStdString(devicePath));
  if (!port_.open(QIODevice::ReadWrite)) return outcomeOfQtOpenFailure(port_, devicePath);

  const int fd = port_.handle();
  // Programs that take no lock file still honour flock on the device.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    if (e != EWOULDBLOCK)
      return failAfterOpen(OpenOutcome::failure(OpenOutcome::Kind::SystemError, systemMessage(e)));
    port_.close();  // released before its holder is looked for
    return heldElsewhere(devicePath);
  }

  // A pseudo-terminal has no line: the kernel keeps 8 data bits without parity and
  // has no DTR or RTS. It opens anyway, so that it can stand in for a device.
  const bool pseudoTerminal = tty::isPseudoTerminal(fd);
  tty::LineResult line;
  if (const int e = tty::applyLine(fd, request, &line); e != 0)
    return failAfterOpen(OpenOutcome::failure(OpenOutcome::Kind::SystemError, systemMessage(e)));
  if (!pseudoTerminal && (!line.keptDataBits || !line.keptParity))
    return failAfterOpen(
        OpenOutcome::failure(OpenOutcome::Kind::SystemError, systemMessage(EINVAL)));
  const int linesError = driveOutputLines(lines_.output);
  if (linesError != 0 && !pseudoTerminal)
    return failAfterOpen(
        OpenOutcome::failure(OpenOutcome::Kind::SystemError, systemMessage(linesError)));
  tty::flushDriverQueues(fd);
  if (const int e = lineMode_.remember(fd); e != 0)
    return failAfterOpen(OpenOutcome::failure(OpenOutcome::Kind::SystemError, systemMessage(e)));

  OpenOutcome outcome;
  outcome.applied.devicePath = devicePath;
  outcome.applied.baud = line.baudKept;
  outcome.applied.parity = static_cast<TParity>(request.parity);
  outcome.applied.dataBits = request.dataBits;
  outcome.applied.stopBits = line.stopBits;
  outcome.applied.dtr = linesError == 0 && lines_.output.dtr;
  outcome.applied.rts = linesError == 0 && (lines_.output.rts || request.hardwareFlow);
  outcome.applied.hardwareFlow = request.hardwareFlow;
  outcome.applied.pseudoTerminal = pseudoTerminal;
  hardwareFlow_ = request.hardwareFlow;
  pacer_.attach(port_);
  running_ = true;
  lineWatch_.start();
  readInputLines();
  outcome.inputLines = input_;
  return outcome;
}

OpenOutcome PortWorker::failAfterOpen(OpenOutcome outcome) {
  port_.close();
  return outcome;
}

void PortWorker::drainOutput() {
  if (!running_) return;
  keepLineMode();
  const QByteArray bytes = session_->output.takeQueued();
  if (!bytes.isEmpty()) port_.write(bytes);
}

void PortWorker::resumeReading() {
  readFromDevice();
}

void PortWorker::readFromDevice() {
  // The line's mode is not looked at here: the kernel applies it to the bytes as they
  // arrive, long before they are read, so a look per read would save none of them.
  if (!running_) return;
  std::size_t taken = 0;
  while (port_.bytesAvailable() > 0) {
    const std::size_t room = session_->staging.roomOrPause();
    if (room == 0) return;  // Qt's buffer fills, then the kernel holds the rest
    const qint64 want =
        std::min(static_cast<qint64>(std::min(room, kReadSize)), port_.bytesAvailable());
    const qint64 n = port_.read(readBuffer_.data(), want);
    if (n <= 0) break;
    taken += static_cast<std::size_t>(n);
    stage(static_cast<std::size_t>(n));
  }
  if (taken >= kFloodWakeUp) taken += readFlood();
  if (taken == 0) return;
  session_->workerGathers =
      pacer_.afterWakeUp(taken, std::chrono::milliseconds(session_->gatheringMs.load()));
}

std::size_t PortWorker::readFlood() {
  // Qt's buffer is empty here, so these bytes come after all it held, and whatever
  // its notifier reads later comes after these. Each read takes all the kernel has
  // (it waits for its own queue to reach the line's buffer), as a bare read() loop
  // does; the loop ends when nothing more has come for kFloodPieceWaitMs or a piece
  // is small, and the notifier watches again.
  const int fd = port_.handle();
  std::size_t done = 0;
  while (done < kFloodWakeUpMost) {
    // The kernel hands a flood to the line's buffer a few kilobytes at a time, and a
    // read takes all it holds: the next piece is waited for here, as a blocking
    // read() would, not through a turn of the event loop for each, for a short while.
    pollfd next{fd, POLLIN, 0};
    if (::poll(&next, 1, kFloodPieceWaitMs) != 1 || (next.revents & POLLIN) == 0) break;
    const std::size_t room = session_->staging.roomOrPause();
    if (room == 0) break;
    const ssize_t n = ::read(fd, readBuffer_.data(), std::min(room, kReadSize));
    if (n < 0 && errno == EAGAIN) continue;  // another opener of the line took it
    if (n <= 0) break;                       // an error or hang-up, which Qt's read reports
    done += static_cast<std::size_t>(n);
    stage(static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < kFloodPieceLeast) break;
  }
  return done;
}

void PortWorker::stage(std::size_t n) {
  session_->sink->received(readBuffer_.data(), n);
  if (session_->staging.append(readBuffer_.data(), n)) notices_.dataWaiting();
}

void PortWorker::onError(QSerialPort::SerialPortError error) {
  if (!running_) return;
  if (error != QSerialPort::ReadError && error != QSerialPort::WriteError &&
      error != QSerialPort::ResourceError)
    return;
  // A spurious wake-up reads nothing (EAGAIN); anything else means the device is
  // gone: Qt would otherwise report the same error again at once, without end.
  if (lineHungUp() || port_.errorString() != QString::fromStdString(systemMessage(EAGAIN))) {
    vanish();
    return;
  }
  port_.clearError();
}

bool PortWorker::lineHungUp() const {
  pollfd p{port_.handle(), 0, 0};
  if (::poll(&p, 1, 0) < 0) return false;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void PortWorker::keepLineMode() {
  // A failure here means the device is going; the line watch and Qt's errors see to it.
  lineMode_.restoreIfChanged(port_.handle());
}

void PortWorker::vanish() {
  if (!running_) return;
  readFromDevice();  // what the serial port object still holds of the device's last bytes
  running_ = false;
  pacer_.detach();
  lineWatch_.stop();
  inputWatch_.stop();
  pulse_.stop();
  break_.stop();
  session_->deviceOpen = false;
  notices_.vanished();
  // The device is closed after the event loop has ended, outside Qt's own handling
  // of the notifier that reported the error.
  thread()->quit();
}

void PortWorker::shutDown() {
  if (running_ && break_.isActive()) endBreak();
  running_ = false;
  pacer_.detach();
  lineWatch_.stop();
  inputWatch_.stop();
  pulse_.stop();
  break_.stop();
  QObject::disconnect(&port_, nullptr, this, nullptr);
  if (!port_.isOpen()) return;
  port_.clear(QSerialPort::AllDirections);  // Qt's buffers and the driver's queues
  port_.close();
}

int PortWorker::driveOutputLines(OutputLines lines) {
  // Under RTS/CTS flow control the driver drives RTS; it is raised at the opening.
  const int raise = (lines.dtr ? kLineDtr : 0) | (lines.rts || hardwareFlow_ ? kLineRts : 0);
  const int drop = (kLineDtr | kLineRts) & ~raise;
  const int fd = port_.handle();
  const int raiseError = raise != 0 ? lines_.calls->Raise(fd, raise) : 0;
  const int dropError = drop != 0 ? lines_.calls->Drop(fd, drop) : 0;
  return raiseError != 0 ? raiseError : dropError;
}

void PortWorker::SetOutputLines(OutputLines lines) {
  lines_.output = lines;
  // A pulse under way gives the lines their new states when it ends.
  if (running_ && !pulse_.isActive()) driveOutputLines(lines);
}

void PortWorker::PulseOutputLines(std::chrono::milliseconds length) {
  if (!running_) return;
  lines_.calls->Drop(port_.handle(), kLineDtr | kLineRts);
  pulse_.start(length);
}

void PortWorker::endPulse() {
  if (running_) driveOutputLines(lines_.output);
}

void PortWorker::SendBreak(std::chrono::milliseconds length) {
  if (!running_) return;
  if (!break_.isActive()) lines_.calls->SetBreak(port_.handle(), true);
  break_.start(length);
}

void PortWorker::endBreak() {
  if (running_) lines_.calls->SetBreak(port_.handle(), false);
}

void PortWorker::readInputLines() {
  int bits = 0;
  InputLines now;
  if (running_ && lines_.calls->Read(port_.handle(), &bits) == 0) {
    now.known = true;
    now.cts = (bits & kLineCts) != 0;
    now.dsr = (bits & kLineDsr) != 0;
    now.dcd = (bits & kLineDcd) != 0;
    now.ri = (bits & kLineRi) != 0;
  }
  // A device that cannot report its lines is not asked again.
  if (!now.known)
    inputWatch_.stop();
  else if (!inputWatch_.isActive())
    inputWatch_.start();
  if (now == input_) return;
  input_ = now;
  if (notices_.inputLines) notices_.inputLines(now);
}

}  // namespace tarsimo::port
