/*
 * Runs one serial or network link on a worker thread and hands its bytes to a trigger handler on
 * the owner's thread. open() builds a session and a thread and installs them only after the worker
 * reports success; close() takes them down and joins the thread. Received bytes pass from the
 * session's staging queue into the receive buffer in deliver(), and written bytes wait in the
 * session's output queue. Posted deliveries and line changes carry a session id and are dropped
 * once that session has ended. A session whose device is lost stays in place until onVanished() or
 * reapVanished() closes it.
 */
#include "port/com_port.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "net_hints.h"
#include "net_link.h"
#include "open_outcome.h"
#include "port/net_address.h"
#include "port_session.h"
#include "port_thread.h"
#include "port_worker.h"
#include "receive_buffer.h"
#include "tty_control.h"

namespace tarsimo::port {

// The public header states this size and the staging capacity as numbers of its own; the build
// stops if either differs from the queue behind it.
static_assert(TApdComPort::OutSize() == OutputBuffer::kSize);

// How long deliveries may follow one another before other events get their turn.
constexpr std::chrono::milliseconds kDeliverySlice{5};
static_assert(TApdComPort::StagingCapacity() == StagingQueue::kCapacity);

struct TApdComPort::Impl {
  explicit Impl(TApdComPort& owner) : q(owner) {}

  // Between the loss of a device and the close, session is still set while this is already false,
  // so a test of session alone does not tell that the port works.
  bool isOpen() const { return session && session->deviceOpen.load(); }
  void open(std::string devicePath = {});
  LinkFactory linkFor(const std::string& devicePath, const tty::LineRequest& request) const;
  void close();
  void reopenIfOpen();
  bool reapVanished();
  void deliver(std::uint64_t id);
  void onVanished(std::uint64_t id);
  void deliverLastArrivals(std::uint64_t id);
  void writeBytes(const char* data, std::size_t n);
  void setInput(InputLines lines);
  template <class F>
  bool onOpenLink(F f);
  std::uint8_t readByteSlow();
  WorkerNotices noticesFor(std::uint64_t id);

  TApdComPort& q;
  std::uint16_t comNumber = 0;
  std::int32_t baud = 9600;
  TParity parity = pNone;
  std::uint16_t dataBits = 8;
  std::uint16_t stopBits = 1;
  bool hardwareFlow = false;
  std::chrono::milliseconds gathering = kGatherApart;
  OutputLines output;
  std::shared_ptr<ModemLines> modemLines = SystemModemLines();
  InputLines input;
  // Set by the destructor, so that its close emits no signal.
  bool destroying = false;
  TriggerHandler handler;
  DeviceResolver resolver;
  PortChooser chooser;

  // One slot is shared by the successive sessions, which is why a sink outlasts a close and can be
  // replaced while the port is open.
  const std::shared_ptr<SinkSlot> sinkSlot = std::make_shared<SinkSlot>();
  std::shared_ptr<PortSession> session;
  std::unique_ptr<PortThread> thread;
  std::optional<AppliedSettings> applied;
  ReceiveBuffer received;
  // Raised before each use, failed openings included, so the first id is 1 and 0 can mean "none"
  // in unannouncedVanish.
  std::uint64_t lastSessionId = 0;
  // A vanished session that an operation closed before its notice came.
  std::uint64_t unannouncedVanish = 0;
  std::string unannouncedDevice;
  // True while close() joins the worker and tells the sink. Opening, writing and reopening return
  // at once meanwhile, so a call back from the sink cannot start a new session in the middle of
  // the close.
  bool shuttingDown = false;
};

// The link gets these callbacks and may call them from its own thread: each only queues a call to
// the thread of q, where the session is looked at. Qt drops the queued calls if q is destroyed
// first.
WorkerNotices TApdComPort::Impl::noticesFor(std::uint64_t id) {
  WorkerNotices notices;
  notices.dataWaiting = [this, id] {
    QMetaObject::invokeMethod(
        &q, [this, id] { deliver(id); }, Qt::QueuedConnection);
  };
  notices.vanished = [this, id] {
    QMetaObject::invokeMethod(
        &q, [this, id] { onVanished(id); }, Qt::QueuedConnection);
  };
  notices.inputLines = [this, id](InputLines lines) {
    QMetaObject::invokeMethod(
        &q,
        [this, id, lines] {
          if (session && session->id == id) setInput(lines);
        },
        Qt::QueuedConnection);
  };
  return notices;
}

// Finds the path, from the caller, the chooser or the resolver, then starts a worker on it. The
// members session, thread and applied change only after success, so an exception leaves the port
// closed.
void TApdComPort::Impl::open(std::string devicePath) {
  // A path given by the caller is opened as it is.
  if (devicePath.empty() && comNumber == 0) {
    if (!chooser) throw ENoPortSelected();
    const PortChooser ask = chooser;  // a copy: the dialog's own loop may replace it
    const std::optional<PortChoice> choice = ask();
    if (!choice) throw ENoPortSelected();
    if (session) return;  // opened meanwhile, from inside that loop
    // A chosen number is kept, so the next opening asks the resolver instead of the chooser. This
    // opening uses the path of the choice itself, and an empty one ends in EBadId.
    if (choice->comNumber != 0) comNumber = choice->comNumber;
    devicePath = choice->devicePath;
  } else if (devicePath.empty()) {
    const DeviceResolver resolve = resolver;
    const std::optional<std::string> path = resolve ? resolve(comNumber) : std::nullopt;
    if (path) devicePath = *path;
  }
  if (devicePath.empty()) throw EBadId();

  const tty::LineRequest request{baud, parity, dataBits, stopBits, hardwareFlow};
  auto newSession = std::make_shared<PortSession>(++lastSessionId, sinkSlot);
  newSession->gatheringMs = static_cast<int>(gathering.count());
  auto newThread = std::make_unique<PortThread>(newSession, noticesFor(newSession->id),
                                                linkFor(devicePath, request));
  const OpenOutcome outcome = newThread->startAndOpen();
  // throwOpenFailure must not return, because the lines after it install the session as open.
  if (outcome.kind != OpenOutcome::Kind::Opened) throwOpenFailure(outcome);
  received.clear();
  // Until this is set, deliver() drops a delivery for the new id, so nothing that runs the event
  // loop belongs between the start of the worker and this line.
  session = std::move(newSession);
  thread = std::move(newThread);
  applied = outcome.applied;
  // The signals come after session, thread and applied are in place, since a slot may call back
  // into the port.
  setInput(outcome.inputLines);
  if (!destroying) emit q.Opened();
}

void TApdComPort::Impl::setInput(InputLines lines) {
  if (lines == input) return;
  input = lines;
  if (!destroying) emit q.LinesChanged();
}

// Runs f(LineControl&) on the link's thread while the port is open; the line
// operations need nothing of the link but that interface.
template <class F>
bool TApdComPort::Impl::onOpenLink(F f) {
  // Closes a session whose device is gone, so that f is not posted to it.
  reapVanished();
  if (!isOpen()) return false;
  // True tells only that f was posted; it runs later, and its outcome is not reported here.
  session->postToWorker(std::move(f));
  return true;
}

// The factories hold copies of the path, the request and the output lines, so a setter called
// later does not reach into a link being made. The address is parsed here, on the caller's thread,
// so a malformed one throws before a worker exists.
LinkFactory TApdComPort::Impl::linkFor(const std::string& devicePath,
                                       const tty::LineRequest& request) const {
  if (!LooksLikeNetAddress(devicePath)) {
    return [devicePath, request, lines = LineSetup{modemLines, output}](
               std::shared_ptr<PortSession> s, WorkerNotices n) {
      return std::make_unique<PortWorker>(std::move(s), std::move(n), devicePath, request, lines);
    };
  }
  const std::optional<NetAddress> address = ParseNetAddress(devicePath);
  if (!address) {
    EBadId failure;
    failure.setHint(MalformedAddressHint(devicePath));
    throw failure;
  }
  return [address = *address, devicePath, request, lines = output](std::shared_ptr<PortSession> s,
                                                                   WorkerNotices n) {
    return std::make_unique<NetLink>(std::move(s), std::move(n), address, devicePath, request,
                                     lines);
  };
}

void TApdComPort::Impl::close() {
  if (!session) return;
  shuttingDown = true;
  // Taken out of the member first, so that whatever runs during the close finds no session; the
  // local pointer keeps the queues alive until the worker has ended.
  const std::shared_ptr<PortSession> ending = std::move(session);
  session.reset();
  ending->deviceOpen = false;
  ending->output.clear();
  ending->staging.clear();
  received.clear();
  // The worker never waits for this thread, so joining it cannot deadlock, even
  // from inside a trigger handler. A quit() that comes before the worker's loop
  // has started is kept by QThread and ends the loop at once.
  thread->quit();
  thread->wait();
  thread.reset();
  applied.reset();
  // Told only after the join, so no byte from this worker can reach the sink after PortClosed().
  if (const std::shared_ptr<ReceiveSink> sink = sinkSlot->get()) sink->PortClosed();
  shuttingDown = false;
  setInput({});
}

void TApdComPort::Impl::reopenIfOpen() {
  // A port whose device has vanished is closed here and not opened again; the new setting is then
  // only stored.
  reapVanished();
  if (!session || shuttingDown) return;
  close();
  // The device is looked up again from comNumber. If this throws, the port stays closed and the
  // exception reaches the caller of the setter.
  open();
}

// Completes the close of a lost device before its notice arrives. For example, session 5 is lost
// and a write comes first: 5 is recorded, the write opens session 6, and the late notice for 5
// still emits Vanished with the old path. The path is copied before close(), which resets applied.
bool TApdComPort::Impl::reapVanished() {
  if (!session || session->deviceOpen.load()) return false;
  unannouncedVanish = session->id;
  unannouncedDevice = applied ? applied->devicePath : std::string();
  close();
  return true;
}

void TApdComPort::Impl::deliver(std::uint64_t id) {
  // While bytes keep waiting, deliveries follow one another within this turn of the
  // event loop for up to kDeliverySlice, so a flood is not held back by one repaint
  // of the window per arrival; then the next delivery is posted and other events
  // (input, painting) get their turn.
  const auto sliceEnd = std::chrono::steady_clock::now() + kDeliverySlice;
  for (;;) {
    if (!session || session->id != id) return;  // posted before a close
    // Keeps the session alive through the handler, which may close the port.
    const std::shared_ptr<PortSession> current = session;
    bool resumeReader = false;
    // Only as much as there is room for is moved. If a handler left 192 of 8192 bytes unread and
    // 10000 wait, 8000 move and the trigger counts 8192.
    received.commit(
        current->staging.takeInto(received.appendArea(), received.room(), &resumeReader));
    if (resumeReader) current->postToWorker([](PortLink& w) { w.resumeReading(); });
    const auto count = static_cast<std::uint16_t>(received.size());
    if (count > 0 && handler) {
      // A copy runs, so that a handler may replace itself.
      const TriggerHandler run = handler;
      try {
        run(q, TriggerAvail, count, count);
      } catch (...) {
        // The handler's failure is its own; the port goes on delivering.
      }
    }
    if (session != current) return;  // closed (and perhaps reopened) by the handler
    // Arrivals are gathered once: by the worker's reads where it rests for the whole
    // span, else by holding this delivery (a fast line, a network link).
    const StagingQueue::Next next =
        current->staging.nextDelivery(received.room() > 0, !current->workerGathers);
    if (next == StagingQueue::Next::None) return;
    if (next == StagingQueue::Next::Held) {
      // The port may be closed or reopened during the span, so the id is checked again before the
      // delivery goes on.
      QTimer::singleShot(gathering, Qt::PreciseTimer, &q, [this, id] {
        if (session && session->id == id && session->staging.continueDelivery(received.room() > 0))
          deliver(id);
      });
      return;
    }
    // Checked after a delivery, so each turn makes at least one. With a handler that takes 2 ms,
    // the checks at 2 and 4 ms go on and the one at 6 ms posts the rest.
    if (std::chrono::steady_clock::now() >= sliceEnd) {
      QMetaObject::invokeMethod(
          &q, [this, id] { deliver(id); }, Qt::QueuedConnection);
      return;
    }
  }
}

void TApdComPort::Impl::deliverLastArrivals(std::uint64_t id) {
  // The worker reads no more; what it had read reaches the handler, arrival by
  // arrival, before the close. A handler that takes nothing ends it.
  while (session && session->id == id && handler) {
    const std::shared_ptr<PortSession> current = session;
    bool resumeReader = false;
    // resumeReader is ignored here, since there is no reading left to resume.
    received.commit(
        current->staging.takeInto(received.appendArea(), received.room(), &resumeReader));
    const auto count = static_cast<std::uint16_t>(received.size());
    if (count == 0) return;
    const TriggerHandler run = handler;
    try {
      run(q, TriggerAvail, count, count);
    } catch (...) {
      // The handler's failure is its own, as in any delivery.
    }
    // An unchanged size means the handler took nothing, and another round would repeat the same
    // trigger without end. With 100 bytes offered and 40 left, the loop goes on.
    if (session == current && received.size() == count) return;
  }
}

void TApdComPort::Impl::onVanished(std::uint64_t id) {
  std::string device;
  if (session && session->id == id) {
    // Copied now, because close() resets applied.
    if (applied) device = applied->devicePath;
    deliverLastArrivals(id);
    // The handler may have closed the port, or even opened a new session, which must not be closed
    // here.
    if (session && session->id == id) close();
    if (unannouncedVanish == id) unannouncedVanish = 0;  // a handler's call closed it
  } else if (unannouncedVanish == id) {
    unannouncedVanish = 0;
    device = std::move(unannouncedDevice);
  } else {
    return;
  }
  // Emitted last, after the lost session is closed, so a slot may open the port again.
  emit q.Vanished(QString::fromStdString(device));
}

void TApdComPort::Impl::writeBytes(const char* data, std::size_t n) {
  if (shuttingDown) return;
  reapVanished();
  if (!session) open();
  // A slot run by the signals of open() may have closed the port again.
  if (!session) return;
  bool wakeWorker = false;
  // The block is queued whole or not at all: with 4000 of 4096 bytes in use, 96 more fit and 97
  // throw.
  if (!session->output.tryQueue(data, n, &wakeWorker)) throw EOutputBufferTooSmall();
  if (wakeWorker) session->postToWorker([](PortLink& w) { w.drainOutput(); });
}

// Opens a closed port but does not wait for data. Bytes enter the receive buffer only through a
// delivery, so the read throws unless one has run meanwhile.
std::uint8_t TApdComPort::Impl::readByteSlow() {
  if (!shuttingDown) {
    reapVanished();
    if (!session) open();
  }
  std::uint8_t byte = 0;
  if (received.pop(&byte)) return byte;
  throw EPortIO("Receive buffer is empty");
}

TApdComPort::TApdComPort(QObject* parent) : QObject(parent), impl_(std::make_unique<Impl>(*this)) {}

TApdComPort::~TApdComPort() {
  impl_->destroying = true;
  impl_->close();
}

bool TApdComPort::Open() const {
  return impl_->isOpen();
}

void TApdComPort::SetOpen(bool open) {
  if (impl_->shuttingDown) return;
  // Without this, opening after a lost device would find the old session and do nothing.
  impl_->reapVanished();
  if (open) {
    if (!impl_->session) impl_->open();
  } else {
    impl_->close();
  }
}

void TApdComPort::OpenDevice(const std::string& devicePath) {
  if (impl_->shuttingDown) return;
  impl_->reapVanished();
  if (impl_->session) return;
  // Refused here because open() takes an empty path to mean the device of comNumber.
  if (devicePath.empty()) throw EBadId();
  impl_->open(devicePath);
}

std::uint16_t TApdComPort::ComNumber() const {
  return impl_->comNumber;
}
// This and the line setting setters below work alike: an equal value does nothing, and a new one
// is stored before the reopening, so it stays even if that fails.
void TApdComPort::SetComNumber(std::uint16_t n) {
  if (n == impl_->comNumber) return;
  impl_->comNumber = n;
  impl_->reopenIfOpen();
}
std::int32_t TApdComPort::Baud() const {
  return impl_->baud;
}
void TApdComPort::SetBaud(std::int32_t baud) {
  if (baud == impl_->baud) return;
  impl_->baud = baud;
  impl_->reopenIfOpen();
}
TParity TApdComPort::Parity() const {
  return impl_->parity;
}
void TApdComPort::SetParity(TParity parity) {
  if (parity == impl_->parity) return;
  impl_->parity = parity;
  impl_->reopenIfOpen();
}
std::uint16_t TApdComPort::DataBits() const {
  return impl_->dataBits;
}
void TApdComPort::SetDataBits(std::uint16_t bits) {
  if (bits == impl_->dataBits) return;
  impl_->dataBits = bits;
  impl_->reopenIfOpen();
}
std::uint16_t TApdComPort::StopBits() const {
  return impl_->stopBits;
}
void TApdComPort::SetStopBits(std::uint16_t bits) {
  if (bits == impl_->stopBits) return;
  impl_->stopBits = bits;
  impl_->reopenIfOpen();
}

bool TApdComPort::HardwareFlow() const {
  return impl_->hardwareFlow;
}
void TApdComPort::SetHardwareFlow(bool on) {
  if (on == impl_->hardwareFlow) return;
  impl_->hardwareFlow = on;
  impl_->reopenIfOpen();
}

bool TApdComPort::Dtr() const {
  return impl_->output.dtr;
}
// The choice is stored even on a closed port, for the next opening. Both lines are sent together
// as a copy, so the link never reads the members of this thread.
void TApdComPort::SetDtr(bool raised) {
  impl_->output.dtr = raised;
  impl_->onOpenLink([lines = impl_->output](LineControl& c) { c.SetOutputLines(lines); });
}
bool TApdComPort::Rts() const {
  return impl_->output.rts;
}
void TApdComPort::SetRts(bool raised) {
  impl_->output.rts = raised;
  impl_->onOpenLink([lines = impl_->output](LineControl& c) { c.SetOutputLines(lines); });
}
bool TApdComPort::PulseLines(std::chrono::milliseconds length) {
  return impl_->onOpenLink([length](LineControl& c) { c.PulseOutputLines(length); });
}
bool TApdComPort::SendBreak(std::chrono::milliseconds length) {
  return impl_->onOpenLink([length](LineControl& c) { c.SendBreak(length); });
}
InputLines TApdComPort::Lines() const {
  return impl_->input;
}
void TApdComPort::SetModemLines(std::shared_ptr<ModemLines> calls) {
  // Null brings back the system's calls. An open link keeps the calls it was made with.
  impl_->modemLines = calls ? std::move(calls) : SystemModemLines();
}

std::uint8_t TApdComPort::PortReadByte() {
  std::uint8_t byte = 0;
  // Waiting bytes are given without a look at the session; only an empty buffer leads to the path
  // that may open the port.
  if (impl_->received.pop(&byte)) return byte;
  return impl_->readByteSlow();
}

std::size_t TApdComPort::PortReadWaiting(void* out, std::size_t max) {
  // Unlike PortReadByte, this never opens the port.
  return impl_->received.popInto(out, max);
}

void TApdComPort::PortWriteText(std::string_view text) {
  impl_->writeBytes(text.data(), text.size());
}

void TApdComPort::PortWriteBlock(const void* data, std::uint16_t count) {
  impl_->writeBytes(static_cast<const char*>(data), count);
}

int TApdComPort::PortOutputUsed() const {
  return impl_->isOpen() ? impl_->session->output.used() : 0;
}

std::chrono::milliseconds TApdComPort::Gathering() const {
  return impl_->gathering;
}
void TApdComPort::SetGathering(std::chrono::milliseconds span) {
  // Held within 0 to 16 ms: 50 becomes 16 and -1 becomes 0. An open session is given the new span
  // too.
  impl_->gathering = std::clamp(span, std::chrono::milliseconds{0}, kGatherFrame);
  if (impl_->session) impl_->session->gatheringMs = static_cast<int>(impl_->gathering.count());
}
void TApdComPort::SetOnTrigger(TriggerHandler handler) {
  impl_->handler = std::move(handler);
}
void TApdComPort::SetDeviceResolver(DeviceResolver resolver) {
  impl_->resolver = std::move(resolver);
}
void TApdComPort::SetReceiveSink(std::shared_ptr<ReceiveSink> sink) {
  impl_->sinkSlot->set(std::move(sink));
}
void TApdComPort::SetPortChooser(PortChooser chooser) {
  impl_->chooser = std::move(chooser);
}

std::optional<AppliedSettings> TApdComPort::Applied() const {
  // A lost device gives nothing here, although applied is kept until the close for the path in
  // Vanished.
  return impl_->isOpen() ? impl_->applied : std::nullopt;
}

std::size_t TApdComPort::StagedBytes() const {
  return impl_->session ? impl_->session->staging.size() : 0;
}

}  // namespace tarsimo::port
