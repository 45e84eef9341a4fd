/*
 * Carries a serial port's bytes over a TCP socket, driven by Qt signals. open() waits in a local
 * event loop until the connection and, with a client_, the settings are agreed or have failed. It
 * leaves settled_ set, which lets received data through, and running_, which lets output, control
 * commands and loss reports through. Incoming bytes pass through client_, if there is one, to the
 * session's sink and staging queue. Outgoing bytes pass through sendWire, whose inFlight_ entries
 * let onBytesWritten credit the session's output queue. Once the connection is lost or shut down,
 * running_ is false and the output and line functions send nothing.
 */
#include "net_link.h"

#include <QEventLoop>
#include <QThread>
#include <cerrno>

#include "net_hints.h"
#include "port/telnet_codec.h"

namespace tarsimo::port {
namespace {

// As in front of a serial line: Qt stops reading the socket when this much waits.
constexpr qint64 kSocketReadBuffer = 256 * 1024;
// How long answers may still come once the purge, sent last, was answered.
constexpr int kAnswerGraceMs = 1000;
// A server that closes the connection while the opening is agreed may still be
// releasing the device from the last connection (ser2net says "Port already in
// use"): it is asked again after this pause, for this long. A device that another
// client holds stays busy, and is reported as such without waiting the full time.
constexpr int kRetryPauseMs = 100;
constexpr int kBusyRetryMs = 1000;

// Only open() over RFC 2217 asks this, before connecting; it also keeps the later casts of data
// and stop bits to uint8_t in range.
bool lineCanExist(const tty::LineRequest& r) {
  return r.baud > 0 && r.dataBits >= 5 && r.dataBits <= 8 && (r.stopBits == 1 || r.stopBits == 2);
}

}  // namespace

NetLink::NetLink(std::shared_ptr<PortSession> session, WorkerNotices notices, NetAddress address,
                 std::string addressText, tty::LineRequest request, OutputLines output)
    : session_(std::move(session)),
      notices_(std::move(notices)),
      address_(std::move(address)),
      addressText_(std::move(addressText)),
      request_(request),
      output_(output) {
  // Whether client_ exists is what rfc2217() tests; without it the bytes pass unchanged and the
  // line commands do nothing.
  if (address_.scheme == NetScheme::Rfc2217) client_.emplace();
  socket_.setReadBufferSize(kSocketReadBuffer);
  connect(&socket_, &QIODevice::readyRead, this, &NetLink::readFromSocket);
  connect(&socket_, &QIODevice::bytesWritten, this, &NetLink::onBytesWritten);
  // A close by the server can raise both signals. vanish() acts on the first one only, and on
  // neither while open() runs, because running_ is still false.
  connect(&socket_, &QAbstractSocket::errorOccurred, this, [this] { vanish(); });
  connect(&socket_, &QAbstractSocket::disconnected, this, [this] { vanish(); });
  pulse_.setSingleShot(true);
  pulse_.setTimerType(Qt::PreciseTimer);
  // Reads output_ when the pulse ends, so lines set during the pulse take effect then.
  connect(&pulse_, &QTimer::timeout, this, [this] { driveOutputLines(output_); });
  break_.setSingleShot(true);
  break_.setTimerType(Qt::PreciseTimer);
  connect(&break_, &QTimer::timeout, this, [this] { sendControl(rfc2217::kBreakOff); });
}

NetLink::~NetLink() = default;

OpenOutcome NetLink::failure(OpenOutcome::Kind kind, const std::string& message, std::string hint) {
  OpenOutcome outcome = OpenOutcome::failure(kind, message);
  outcome.hint = std::move(hint);
  return outcome;
}

OpenOutcome NetLink::outcomeOfSocketError() {
  using Kind = OpenOutcome::Kind;
  switch (socket_.error()) {
    case QAbstractSocket::HostNotFoundError:
      return failure(Kind::BadId, {}, UnknownHostHint(addressText_));
    case QAbstractSocket::ConnectionRefusedError:
      return failure(Kind::SystemError, systemMessage(ECONNREFUSED), RefusedHint(addressText_));
    case QAbstractSocket::RemoteHostClosedError:
      return failure(Kind::SystemError, systemMessage(ECONNRESET),
                     ClosedByServerHint(addressText_));
    case QAbstractSocket::SocketTimeoutError:
      return failure(Kind::SystemError, systemMessage(ETIMEDOUT), TimedOutHint(addressText_));
    default:
      return failure(Kind::SystemError, socket_.errorString().toStdString(),
                     NetworkErrorHint(addressText_, socket_.errorString().toStdString()));
  }
}

// An outcome of kind Opened means only that nothing has failed so far: it is also returned while
// answers are outstanding. The caller must check SettingsAnswered() or the grace to tell the two
// apart.
OpenOutcome NetLink::outcomeOfNegotiation(bool graceOver) {
  if (client_->OptionDeclined())
    return failure(OpenOutcome::Kind::SystemError, systemMessage(EPROTONOSUPPORT),
                   NotSerialServerHint(addressText_));
  if (!client_->SettingsAnswered() && !graceOver) return {};
  if (const std::optional<rfc2217::Refusal> refused = client_->FirstRefusal()) {
    const std::uint32_t* got = refused->got ? &*refused->got : nullptr;
    return failure(OpenOutcome::Kind::SystemError, systemMessage(EINVAL),
                   SettingRefusedHint(addressText_, refused->command, refused->asked, got));
  }
  return {};
}

OpenOutcome NetLink::open() {
  if (rfc2217() && !lineCanExist(request_))
    return OpenOutcome::failure(OpenOutcome::Kind::SystemError, systemMessage(EINVAL));

  QEventLoop loop;
  std::optional<OpenOutcome> result;
  // The first outcome wins; a later signal, such as the deadline after a refusal, changes nothing.
  const auto finish = [&](OpenOutcome outcome) {
    if (result) return;
    result = std::move(outcome);
    loop.quit();
  };
  std::optional<OpenOutcome> closedByServer;
  QTimer deadline;
  deadline.setSingleShot(true);
  // The loop is the context object of the connections made here, so they end with it and their
  // references to open()'s locals are not used afterwards.
  connect(&deadline, &QTimer::timeout, &loop, [&] {
    finish(closedByServer ? *closedByServer
                          : failure(OpenOutcome::Kind::SystemError, systemMessage(ETIMEDOUT),
                                    TimedOutHint(addressText_)));
  });
  QTimer grace;
  grace.setSingleShot(true);
  // Ends the opening on a failure, when the settings are answered, or when the grace is over. If
  // the purge is answered but a setting is not, the grace timer starts once; further answers do
  // not restart it. When it fires, settle(true) reports the first refusal, if there is one.
  const auto settle = [&](bool graceOver) {
    if (!client_->SettingsSent()) return;
    OpenOutcome outcome = outcomeOfNegotiation(graceOver);
    if (outcome.kind != OpenOutcome::Kind::Opened || client_->SettingsAnswered() || graceOver)
      finish(std::move(outcome));
    else if (client_->PurgeAnswered() && !grace.isActive())
      grace.start(kAnswerGraceMs);
  };
  connect(&grace, &QTimer::timeout, &loop, [&] { settle(true); });
  connect(&socket_, &QAbstractSocket::connected, &loop, [&] {
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (!rfc2217()) {
      settled_ = true;
      finish(OpenOutcome{});
      return;
    }
    rfc2217::LineSettings settings;
    settings.baud = static_cast<std::uint32_t>(request_.baud);
    settings.dataBits = static_cast<std::uint8_t>(request_.dataBits);
    settings.parity = static_cast<std::uint8_t>(request_.parity);
    settings.stopBits = static_cast<std::uint8_t>(request_.stopBits);
    settings.hardwareFlow = request_.hardwareFlow;
    settings.dtr = output_.dtr;
    settings.rts = output_.rts;
    const std::string start = client_->Start(settings);
    sendWire(start.data(), static_cast<qint64>(start.size()), 0);
  });
  // Connected after readFromSocket, so the answers are decoded when it looks.
  connect(&socket_, &QIODevice::readyRead, &loop, [&] {
    if (client_) settle(false);
  });
  const auto connectToServer = [&] {
    socket_.connectToHost(QString::fromStdString(address_.host), address_.port);
  };
  connect(&socket_, &QAbstractSocket::errorOccurred, &loop, [&] {
    // Retries only during the first second: a close after 300 ms leaves 4700 ms, more than 5000 -
    // 1000, and is tried again; one after 1200 ms leaves 3800 ms and is reported. The deadline
    // keeps running across the retries.
    if (rfc2217() && socket_.error() == QAbstractSocket::RemoteHostClosedError &&
        deadline.remainingTime() > kNetOpenSeconds * 1000 - kBusyRetryMs) {
      closedByServer = outcomeOfSocketError();
      grace.stop();
      socket_.abort();
      // The old connection's unsent bytes and negotiation state must not carry over: the next
      // connection starts with an empty account and a new client_.
      inFlight_.clear();
      client_.emplace();
      QTimer::singleShot(kRetryPauseMs, &loop, [&] {
        if (!result) connectToServer();
      });
      return;
    }
    finish(outcomeOfSocketError());
  });
  deadline.start(kNetOpenSeconds * 1000);
  connectToServer();
  // A signal may have finished the opening already inside connectToServer(). quit() has no effect
  // on a loop that is not running, so exec() would then wait without end.
  if (!result) loop.exec();

  if (result->kind != OpenOutcome::Kind::Opened) {
    // Disconnected first, so the abort does not call back into this object.
    QObject::disconnect(&socket_, nullptr, this, nullptr);
    socket_.abort();
    return *result;
  }
  OpenOutcome outcome;
  outcome.applied.devicePath = addressText_;
  outcome.applied.baud = request_.baud;
  outcome.applied.parity = static_cast<TParity>(request_.parity);
  outcome.applied.dataBits = request_.dataBits;
  outcome.applied.stopBits = request_.dataBits == 5 ? 1.5 : request_.stopBits;
  outcome.applied.dtr = rfc2217() && output_.dtr;
  outcome.applied.rts = rfc2217() && (output_.rts || request_.hardwareFlow);
  outcome.applied.hardwareFlow = rfc2217() && request_.hardwareFlow;
  outcome.applied.network = true;
  settled_ = true;
  // Must be set before the check below, since vanish() returns at once while it is false and a
  // connection already lost would go unreported.
  running_ = true;
  // What came meanwhile, and a loss that came meanwhile, are seen now.
  readFromSocket();
  if (socket_.state() != QAbstractSocket::ConnectedState) vanish();
  return outcome;
}

void NetLink::readFromSocket() {
  while (socket_.bytesAvailable() > 0) {
    // No more is read than the staging queue can take. With no room the bytes stay in the socket
    // until resumeReading().
    const std::size_t room = session_->staging.roomOrPause();
    if (room == 0) return;  // Qt's buffer fills, then the kernel and the server hold the rest
    const qint64 n = std::min<qint64>(static_cast<qint64>(room), socket_.bytesAvailable());
    QByteArray chunk = socket_.read(n);
    if (client_) {
      std::string reply;
      // Decodes in place: k is the number of data bytes left at the front of chunk, and the rest
      // is cut off.
      const std::size_t k = client_->Receive(
          chunk.constData(), static_cast<std::size_t>(chunk.size()), chunk.data(), &reply);
      chunk.truncate(static_cast<qsizetype>(k));
      // Protocol replies carry no data bytes, so they are entered with 0 and do not change the
      // output count.
      if (!reply.empty()) sendWire(reply.data(), static_cast<qint64>(reply.size()), 0);
      takeModemState();
    }
    // What comes before the settings are agreed is from before the purge (or the
    // server's word that the device is busy), as a local opening flushes it.
    if (chunk.isEmpty() || !settled_) continue;
    session_->sink->received(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    if (session_->staging.append(chunk.constData(), static_cast<std::size_t>(chunk.size())))
      notices_.dataWaiting();
  }
}

// Compares the count of notices, not the state, so a repeated notice with the same lines is still
// passed on. ModemState() is dereferenced only after the count has changed.
void NetLink::takeModemState() {
  if (client_->ModemNotices() == modemNoticesSeen_) return;
  modemNoticesSeen_ = client_->ModemNotices();
  const std::uint8_t state = *client_->ModemState();
  InputLines lines;
  lines.known = true;
  lines.cts = (state & rfc2217::kCts) != 0;
  lines.dsr = (state & rfc2217::kDsr) != 0;
  lines.dcd = (state & rfc2217::kDcd) != 0;
  lines.ri = (state & rfc2217::kRi) != 0;
  if (notices_.inputLines) notices_.inputLines(lines);
}

void NetLink::drainOutput() {
  if (!running_) return;
  const QByteArray bytes = session_->output.takeQueued();
  if (bytes.isEmpty()) return;
  if (!client_) {
    sendWire(bytes.constData(), bytes.size(), bytes.size());
    return;
  }
  std::string wire;
  wire.reserve(static_cast<std::size_t>(bytes.size()) + 64);
  // Doubling makes the wire longer than the data: 10 bytes with two of value 255 become 12. Both
  // lengths are recorded, so that 10 are credited in the end.
  telnet::AppendEscaped(wire, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  sendWire(wire.data(), static_cast<qint64>(wire.size()), bytes.size());
}

// Needed because readyRead comes only with new bytes; those left behind when the staging queue was
// full would otherwise wait for more to arrive.
void NetLink::resumeReading() {
  readFromSocket();
}

// While bytesWritten is connected, whatever is written to the socket has to go through here:
// onBytesWritten matches the written bytes to the entries in order, and an unrecorded write would
// shift the credits.
void NetLink::sendWire(const char* wire, qint64 wireBytes, qint64 dataBytes) {
  if (wireBytes == 0) return;
  inFlight_.push_back({wireBytes, dataBytes, wireBytes, 0});
  socket_.write(wire, wireBytes);
}

void NetLink::onBytesWritten(qint64 n) {
  // Data bytes are credited in proportion to their encoding, all of them once the
  // last byte of it is out.
  while (n > 0 && !inFlight_.empty()) {
    // One signal may cover part of an entry or several entries, so n is used up from the front of
    // the queue.
    InFlight& front = inFlight_.front();
    const qint64 take = std::min(n, front.wireLeft);
    front.wireLeft -= take;
    n -= take;
    // With 10 data bytes in 12 wire bytes, 5 bytes out leave 7, giving 10 - 70 / 12 = 5. The last
    // 7 bring it to 10, and only the 5 not yet credited are passed on.
    const qint64 credit = front.data - front.data * front.wireLeft / front.wire;
    if (credit > front.credited) session_->output.written(credit - front.credited);
    front.credited = credit;
    if (front.wireLeft == 0) inFlight_.pop_front();
  }
}

void NetLink::sendControl(std::uint8_t control) {
  if (!running_ || !client_) return;
  const std::string bytes = rfc2217::ControlBytes(control);
  sendWire(bytes.data(), static_cast<qint64>(bytes.size()), 0);
}

void NetLink::driveOutputLines(OutputLines lines) {
  // Under RTS/CTS flow control the server drives RTS; it is raised at the opening.
  sendControl(lines.dtr ? rfc2217::kDtrOn : rfc2217::kDtrOff);
  // The || binds tighter than the ?:, so RTS is on if it is asked for or if hardware flow control
  // is in use.
  sendControl(lines.rts || request_.hardwareFlow ? rfc2217::kRtsOn : rfc2217::kRtsOff);
}

void NetLink::SetOutputLines(OutputLines lines) {
  output_ = lines;
  // During a pulse the new lines are only stored, so that they do not cut it short; the timer
  // sends them.
  if (!pulse_.isActive()) driveOutputLines(lines);
}

void NetLink::PulseOutputLines(std::chrono::milliseconds length) {
  if (!running_ || !client_) return;
  sendControl(rfc2217::kDtrOff);
  sendControl(rfc2217::kRtsOff);
  // Starting an active timer restarts it, so a second pulse extends the first. Lines that output_
  // has off stay off afterwards.
  pulse_.start(length);
}

void NetLink::SendBreak(std::chrono::milliseconds length) {
  if (!running_ || !client_) return;
  // A break under way is prolonged, not sent again: 250 ms asked at 0 and again at 100 ends at 350
  // ms.
  if (!break_.isActive()) sendControl(rfc2217::kBreakOn);
  break_.start(length);
}

void NetLink::vanish() {
  if (!running_) return;
  // Read before the loss is announced and the thread is told to quit, so the last data comes ahead
  // of the notice.
  readFromSocket();  // what the socket still holds of the server's last bytes
  running_ = false;
  session_->deviceOpen = false;
  notices_.vanished();
  thread()->quit();
}

void NetLink::shutDown() {
  // Has to come before running_ is cleared, because sendControl() sends nothing afterwards.
  if (break_.isActive()) sendControl(rfc2217::kBreakOff);  // the line is not left in break
  running_ = false;
  pulse_.stop();
  break_.stop();
  QObject::disconnect(&socket_, nullptr, this, nullptr);
  if (client_ && socket_.state() == QAbstractSocket::ConnectedState) {
    const std::string purge =
        rfc2217::CommandBytes(rfc2217::kPurgeData, std::string(1, rfc2217::kPurgeBoth));
    // Written directly, without an inFlight_ entry, as bytesWritten is no longer connected.
    // flush() hands over what the system takes at once, and abort() discards the rest.
    socket_.write(purge.data(), static_cast<qint64>(purge.size()));
    socket_.flush();
  }
  socket_.abort();
}

}  // namespace tarsimo::port
