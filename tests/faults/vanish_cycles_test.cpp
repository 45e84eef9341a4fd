// Faults the user meets through the real window, shown offscreen, with the port
// mapped through the settings file.
//
// Principles of the suite
// - Devices are pseudo-terminals. Com1 is a symbolic link in a temporary folder;
//   a device that vanishes has its master closed, and it comes back as a new
//   pseudo-terminal that the link is re-pointed at. A freed pseudo-terminal's path
//   is never opened again (any program may get it next).
// - The user's own flows do the work: the reset button reopens, the send button
//   sends, the view and RecvCount show what came; the state timer's ticks paint the
//   lamp. Every modal box is answered by a watcher and recorded, so nothing blocks
//   and every message shown is checked: each fault gives its message and no other.
// - Vanishes come from a thread of the test at a random moment of a device flooding
//   the port or of a long send under way, so they meet the program in any state:
//   reading, writing, asleep between the pieces of a send.
// - What the user sees of a vanish during a send: the send's next piece opens the
//   port again by itself; the link still leads to the vanished node, so the opening
//   fails and the default handler shows "ie_BadId - Specified comport doesn't
//   exist." (a kernel that keeps the node a while gives "Input/output error.").
//   The send ends there, uncounted, its earlier pieces having reached the device in
//   order; the lamp turns red at the next tick; once the device is back, the reset
//   button opens it. A vanish during a flood shows nothing at all, and every byte
//   the port had read before it is counted and shown. The reset button pressed
//   while the device is still gone shows "串口不存在或被占用。".
// - Devices that cannot be opened (bad_devices_test.cpp) give their message and no
//   other, through the port selector and through the close-port switch. Root is not
//   stopped by permissions, so the device without permission is tried by a child
//   process of the test program that has dropped to the unprivileged user.
// - Nothing may be left behind: the descriptors and threads of the process are
//   counted before and after (the fixed set of one-time set-ups taken first), and
//   the process's CPU time is measured over the idle waits after each vanish, where
//   a spinning thread would show as a whole core.
// - The cycle count is TARSIMO_FAULT_CYCLES (100, in the sanitizer build too; the
//   environment variable of that name overrides it for a run). The random seed is
//   printed, and TARSIMO_FAULT_SEED repeats a run.
// - The lamp is painted by the state timer every 500 ms, and each cycle needs a tick
//   between its vanish and its reset, so 100 cycles take at least 50 s.
// - Figures are printed, not asserted beyond the bars: the lamp red at the first
//   tick after a vanish (500 ms, with room for the late dispatch of a loaded
//   machine), the CPU near zero while idle.

#include <sys/resource.h>

#include <poll.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "fault_window_fixture.h"

#ifndef TARSIMO_FAULT_CYCLES
#define TARSIMO_FAULT_CYCLES 100
#endif

namespace tarsimo::faults::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const QString kGone = QStringLiteral("ie_BadId - Specified comport doesn't exist.");
// A kernel that keeps a vanished pseudo-terminal's node for a while opens it with EIO.
const QString kGoneNodeKept = QStringLiteral("Input/output error.");

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Every tick of the state timer, after the window's own handler: when, and the
// lamp's colour then.
class TickLog : public QObject {
 public:
  explicit TickLog(app::TMainForm& form) : form_(form) {
    connect(form.Timer_WatchState, &QTimer::timeout, this, [this] {
      ticks_.push_back({Clock::now(), form_.Shape_ComState->BrushColor()});
      if (loop_ && ticks_.back().time > after_) loop_->quit();
    });
  }
  struct Tick {
    Clock::time_point time;
    QColor lamp;
  };
  // Runs events, with no polling of its own, until a tick after `after`.
  std::optional<Tick> FirstTickAfter(Clock::time_point after, int limitMs) {
    auto found = [&]() -> std::optional<Tick> {
      for (const Tick& t : ticks_)
        if (t.time > after) return t;
      return std::nullopt;
    };
    if (auto t = found()) return t;
    QEventLoop loop;
    loop_ = &loop;
    after_ = after;
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    loop_ = nullptr;
    return found();
  }
  std::optional<Tick> LastBefore(Clock::time_point t) const {
    std::optional<Tick> last;
    for (const Tick& tick : ticks_)
      if (tick.time < t) last = tick;
    return last;
  }
  void Forget() { ticks_.clear(); }

 private:
  app::TMainForm& form_;
  std::vector<Tick> ticks_;
  QEventLoop* loop_ = nullptr;
  Clock::time_point after_;
};

// The device's side of one cycle, on a thread of its own: it floods the port, or
// reads what a send brings, for `lifetime` from the first byte heard, then vanishes
// (its master closes).
class VanishingDevice {
 public:
  enum class Mode { Flood, Listen };
  VanishingDevice(PtyDevice& device, Mode mode, std::chrono::microseconds lifetime,
                  std::uint32_t seed)
      : thread_([this, &device, mode, lifetime, seed] { Run(device, mode, lifetime, seed); }) {}
  ~VanishingDevice() {
    if (thread_.joinable()) thread_.join();
  }
  bool Gone() const { return gone_.load(); }
  // Once Gone(): the moment of the vanish, and what the device had read.
  Clock::time_point VanishedAt() const { return vanishedAt_; }
  const QByteArray& Heard() const { return heard_; }
  const QByteArray& Flooded() const { return flooded_; }
  void Join() { thread_.join(); }

 private:
  void Run(PtyDevice& device, Mode mode, std::chrono::microseconds lifetime, std::uint32_t seed) {
    std::mt19937 rng(seed);
    const int fd = device.masterFd();
    // A listening device's life starts with the first byte it hears, so that a
    // loaded machine that is slow to start the send still sees it vanish mid-send
    // (the guard only ends a wait for a send that never comes).
    auto end = Clock::now() + (mode == Mode::Listen ? std::chrono::seconds(30) : lifetime);
    std::vector<char> chunk;
    while (Clock::now() < end) {
      if (mode == Mode::Flood) {
        chunk.resize(std::uniform_int_distribution<std::size_t>(1, 4096)(rng));
        for (char& c : chunk)
          c = static_cast<char>(rng());
        const ssize_t n = ::write(fd, chunk.data(), chunk.size());
        if (n > 0) flooded_.append(chunk.data(), n);
        if (std::uniform_int_distribution<int>(0, 3)(rng) == 0)
          std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
      } else {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
          char buffer[4096];
          const ssize_t n = ::read(fd, buffer, sizeof buffer);
          if (n > 0) {
            if (heard_.isEmpty()) end = Clock::now() + lifetime;
            heard_.append(buffer, n);
          }
        }
      }
    }
    device.closeMaster();
    vanishedAt_ = Clock::now();
    gone_ = true;
  }

  std::atomic<bool> gone_{false};
  Clock::time_point vanishedAt_;
  QByteArray heard_;
  QByteArray flooded_;
  std::thread thread_;
};

struct Figures {
  int cycles = 0, midSend = 0, limeAtVanish = 0, goneNodeKept = 0, resetsWhileGone = 0;
  std::vector<double> msToRed;
  double idleWallSeconds = 0, idleCpuSeconds = 0;
  std::size_t floodedBytes = 0, countedBytes = 0;
};

TEST_F(FaultWindowTest, DeviceVanishingMidArrivalOrMidSendComesBackWithTheResetButton) {
  const char* seedText = std::getenv("TARSIMO_FAULT_SEED");
  const std::uint32_t seed = seedText
                                 ? static_cast<std::uint32_t>(std::strtoul(seedText, nullptr, 10))
                                 : std::random_device{}();
  std::cout << "seed " << seed << std::endl;
  SCOPED_TRACE(::testing::Message() << "TARSIMO_FAULT_SEED=" << seed);
  std::mt19937 rng(seed);
  const char* cyclesText = std::getenv("TARSIMO_FAULT_CYCLES");
  const int cycles = cyclesText ? std::atoi(cyclesText) : TARSIMO_FAULT_CYCLES;

  Start();
  ASSERT_TRUE(form->ComPort1->Open());
  ModalWatcher watcher;
  TickLog ticks(*form);
  // A tick, with ample room for a tick handled late, or a vanish noticed late, on a
  // loaded machine: the bar catches a lamp left behind by whole ticks.
  const double redBoundMs = 500 + 1500;
  // 30 pieces of 16 bytes: the send lasts over 600 ms, the vanish comes within 300.
  QByteArray longText;
  for (int i = 0; longText.size() < 480; ++i)
    longText += "piece " + QByteArray::number(i) + " of a long send ";
  longText.truncate(480);

  Figures f;
  std::size_t fdsBefore = 0, threadsBefore = 0;
  std::string inventoryBefore;
  QElapsedTimer runTime;
  runTime.start();
  for (int cycle = 0; cycle < cycles; ++cycle) {
    SCOPED_TRACE(::testing::Message() << "cycle " << cycle);
    // The one-time set-ups (the first box, the first send) are behind us by now.
    if (cycle == 2) {
      ASSERT_TRUE(HoldThreadPoolAtFullSize());
      fdsBefore = OpenDescriptors();
      threadsBefore = Threads();
      inventoryBefore = ProcessInventory();
    }
    // The reopened port receives and sends.
    Click(form->Btn_ClearView);
    ASSERT_TRUE(Receives("arrival " + QByteArray::number(cycle) + "\r\n"));
    ASSERT_TRUE(Sends("reply " + QByteArray::number(cycle)));
    ASSERT_TRUE(watcher.Seen().empty()) << watcher.Texts().join('|').toStdString();

    const bool midSend = rng() % 2 == 0;
    // Most vanishes come before the first tick after the reset, with the lamp still
    // red from it (the tick must keep it red); every eighth comes after that tick
    // has turned the lamp lime, which costs a tick of 500 ms more.
    if (cycle % 8 == 5) {
      ASSERT_TRUE(ticks.FirstTickAfter(Clock::now(), 30000));
      ASSERT_EQ(Lamp(), portsetup::kLampOpen);
    }
    const auto lifetime = std::chrono::microseconds(std::uniform_int_distribution<int>(
        midSend ? 10'000 : 5'000, midSend ? 300'000 : 150'000)(rng));
    const std::int32_t sentBefore = form->SendCount;
    const std::int32_t receivedBefore = form->RecvCount;
    std::optional<VanishingDevice> vanishing;
    if (midSend) {
      ++f.midSend;
      form->SendMemo->SetText(longText.toStdString());
      vanishing.emplace(*device, VanishingDevice::Mode::Listen, lifetime, rng());
      Click(form->Btn_Send);  // returns once the send has met the vanished device
      ASSERT_TRUE(vanishing->Gone()) << "the send ended before the device vanished";
    } else {
      // In hexadecimal form the view shows every byte as it came, whatever the bytes.
      Click(form->Btn_ClearView);
      Click(form->CB_HexGet);
      vanishing.emplace(*device, VanishingDevice::Mode::Flood, lifetime, rng());
      ASSERT_TRUE(WaitUntil([&] { return vanishing->Gone(); }));
    }
    vanishing->Join();
    const Clock::time_point vanishedAt = vanishing->VanishedAt();

    // What the lamp did: the first tick after the vanish paints it red.
    const double cpuBefore = CpuSeconds();
    const Clock::time_point idleFrom = Clock::now();
    std::optional<TickLog::Tick> tick = ticks.FirstTickAfter(vanishedAt, 30000);
    ASSERT_TRUE(tick) << "the state timer stopped";
    // The lamp at the vanish: what the last tick since the reset painted (the reset
    // itself paints red).
    if (const auto before = ticks.LastBefore(vanishedAt);
        before && before->lamp == portsetup::kLampOpen)
      ++f.limeAtVanish;
    if (tick->lamp != portsetup::kLampClosed) {
      // The tick came before the vanish was noticed; the next must be red.
      tick = ticks.FirstTickAfter(tick->time, 30000);
      ASSERT_TRUE(tick);
    }
    const Clock::time_point idleTo = Clock::now();
    f.idleCpuSeconds += CpuSeconds() - cpuBefore;
    f.idleWallSeconds += std::chrono::duration<double>(idleTo - idleFrom).count();
    EXPECT_EQ(tick->lamp, portsetup::kLampClosed);
    const double msToRed = MsBetween(vanishedAt, tick->time);
    f.msToRed.push_back(msToRed);
    EXPECT_LE(msToRed, redBoundMs);
    EXPECT_FALSE(form->ComPort1->Open());

    if (midSend) {
      // The next piece's opening found the device gone and ended the send there:
      // the default handler showed why, nothing was counted, and what reached the
      // device was the send's beginning.
      ASSERT_EQ(watcher.Seen().size(), 1u);
      const QString shown = watcher.Seen()[0].text;
      EXPECT_TRUE(shown == kGone || shown == kGoneNodeKept) << shown.toStdString();
      if (shown == kGoneNodeKept) ++f.goneNodeKept;
      EXPECT_EQ(form->SendCount, sentBefore);
      EXPECT_TRUE(longText.startsWith(vanishing->Heard()));
    } else {
      // Whatever arrived before the vanish was counted and shown, in order.
      const QByteArray& flooded = vanishing->Flooded();
      f.floodedBytes += static_cast<std::size_t>(flooded.size());
      const std::int32_t counted = form->RecvCount - receivedBefore;
      f.countedBytes += static_cast<std::size_t>(counted);
      EXPECT_LE(counted, flooded.size());
      QByteArray shown = QByteArray::fromStdString(form->Memo_Show->Text());
      shown.replace("\r\n", "");
      EXPECT_TRUE(shown ==
                  flooded.first(std::min<qsizetype>(counted, flooded.size())).toHex(' ').toUpper() +
                      (counted > 0 ? " " : ""))
          << counted << " bytes counted, " << shown.size() << " characters shown";
      EXPECT_TRUE(watcher.Seen().empty()) << watcher.Texts().join('|').toStdString();
      Click(form->CB_HexGet);
    }
    watcher.Clear();

    // Now and then the user presses the reset button before the device is back.
    if (cycle % 4 == 2) {
      Click(form->Btn_Reset);
      EXPECT_EQ(watcher.Texts(), QStringList{kPortFailed});
      EXPECT_FALSE(form->ComPort1->Open());
      watcher.Clear();
      ++f.resetsWhileGone;
    }

    // The device comes back at the same path; the user presses the reset button.
    vanishing.reset();
    ReplugDevice();
    Click(form->Btn_Reset);
    ASSERT_TRUE(form->ComPort1->Open()) << watcher.Texts().join('|').toStdString();
    ticks.Forget();
    ++f.cycles;
  }
  Click(form->Btn_ClearView);
  ASSERT_TRUE(Receives("last arrival\r\n"));
  ASSERT_TRUE(Sends("last reply"));
  EXPECT_TRUE(watcher.Seen().empty());
  const double runSeconds = static_cast<double>(runTime.elapsed()) / 1000;

  // Nothing left behind.
  EXPECT_TRUE(WaitUntil([&] { return Threads() == threadsBefore; }))
      << Threads() << " threads, " << threadsBefore << " before";
  EXPECT_EQ(OpenDescriptors(), fdsBefore) << "before\n"
                                          << inventoryBefore << "\nafter\n"
                                          << ProcessInventory();
  const double idleShare = f.idleCpuSeconds / f.idleWallSeconds;
  EXPECT_LT(idleShare, 0.1) << "a thread spins";

  std::sort(f.msToRed.begin(), f.msToRed.end());
  const auto at = [&](double q) {
    return f.msToRed[static_cast<std::size_t>(q * static_cast<double>(f.msToRed.size() - 1))];
  };
  std::cout << "cycles " << f.cycles << " (" << f.midSend << " mid-send, " << f.cycles - f.midSend
            << " mid-arrival, " << f.floodedBytes << " bytes flooded, " << f.countedBytes
            << " of them counted and shown before the vanishes) in " << runSeconds << " s\n"
            << "vanish to red lamp: min " << at(0) << " ms, median " << at(0.5) << " ms, max "
            << at(1) << " ms\n"
            << "idle after the vanishes: " << f.idleWallSeconds << " s with " << f.idleCpuSeconds
            << " s CPU (" << 100 * idleShare << " %)\n"
            << "descriptors " << fdsBefore << " before, " << OpenDescriptors() << " after; threads "
            << threadsBefore << " before, " << Threads() << " after\n"
            << "lamp lime at the vanish in " << f.limeAtVanish << " cycles; " << f.resetsWhileGone
            << " resets pressed while the device was gone\n"
            << "sends that met a kept node (I/O error): " << f.goneNodeKept << std::endl;
}

}  // namespace
}  // namespace tarsimo::faults::testing
