// The soak: the real window, shown on the offscreen platform, against the
// pseudo-terminal device behind Com1, for a long run of mixed traffic.
//
// - The device writes a deterministic random byte stream in pieces of 1 to 8192
//   bytes with random pauses. At random piece boundaries it stops; the test waits
//   until everything written has been counted, compares the view with the model of
//   the display modes, and clicks the receive check boxes (CB_HexGet, CB_StopShow,
//   CB_Show) at random before the device goes on. So every choice changes between
//   arrivals only.
// - While the device writes, the test sends random texts (ASCII, CR LF, Chinese)
//   with Btn_Send; a reader on the device side collects what reaches the line.
// - The model of the view is the display-mode model that the receive window tests
//   use too, fed from a second copy of the byte stream with the counts that the
//   port announced. It keeps only the text since the last comparison (and the last
//   two bytes before it), so the test's own memory stays small whatever the size.
// - The fixed part of the resident memory is measured before the flood, once the
//   window has shown a little text of every kind (fonts and caches loaded).
// - The received-byte counter is a 32-bit number that stops at its largest value,
//   so a run longer than one round of 256 MiB resets the counters and clears the
//   view between rounds; every round is checked in full. Resident memory must stay
//   within 1.3 bytes per byte of view text (the largest view so far, as freed text
//   may stay resident) plus the resident size before the flood, checked at every
//   comparison once the view has held 8 MiB. Under AddressSanitizer the memory is
//   mostly the sanitizer's (shadow, quarantine, red zones), so there the figures are
//   printed but the bound is not checked.
//
// Size: TARSIMO_SOAK_MIB (256; the sanitizer build compiles in less), or the
// argument --soak-mib N (scripts/soak.sh).

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "app/status_bar.h"
#include "support/event_pump.h"
#include "support/pty_device.h"
#include "support/receive_display_model.h"
#include "support/resident_memory.h"
#include "support/window_fixture.h"
#include "textedit/widget/byte_text_edit.h"

#ifndef TARSIMO_SOAK_MIB
#define TARSIMO_SOAK_MIB 256
#endif

namespace tarsimo::app::testing {
namespace {

using namespace std::chrono_literals;
using tarsimo::testing::Modes;
using tarsimo::testing::PtyDevice;
using tarsimo::testing::RunEventsFor;
using tarsimo::testing::ShowArrival;
using tarsimo::testing::WaitUntil;

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kRoundBytes = 256 * kMiB;
constexpr double kBytesPerViewByte = 1.3;
// Below this much view text, 1.3 bytes per byte leave less room than the buffers of
// a segment in flight take for a moment (up to 2 MiB staged in the port, and the
// allocator's rounding), so the bound is checked from here on.
constexpr std::size_t kCheckedFromView = 8 * kMiB;

std::size_t SoakBytes() {
  const QStringList args = QCoreApplication::arguments();
  const qsizetype at = args.indexOf(QStringLiteral("--soak-mib"));
  if (at >= 0 && at + 1 < args.size()) return args[at + 1].toULongLong() * kMiB;
  return std::size_t{TARSIMO_SOAK_MIB} * kMiB;
}

// The device's byte stream: line breaks, lone CR and LF, NUL, halves of Chinese
// characters and any other byte. Two copies with one seed give the same bytes,
// however they are cut.
class ByteStream {
 public:
  explicit ByteStream(std::uint64_t seed) : state_(seed) {}
  void Fill(char* out, std::size_t n) {
    static constexpr char kAlphabet[] = "ab\r\n\r\n\xB0\xA1\xFF";
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t r = Next();
      out[i] = (r & 3) == 0 ? static_cast<char>(r >> 8) : kAlphabet[(r >> 16) % 9];
    }
  }

 private:
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  std::uint64_t state_;
};

// The device's writer: segments of random pieces and pauses, each ending in a stop
// until the test lets it go on.
class Writer {
 public:
  // Each segment has `pieces` pieces, or 1 to 256 at random for 0.
  Writer(PtyDevice& device, std::uint64_t seed, int pieces = 0)
      : device_(device), stream_(seed), pieces_(pieces) {}
  ~Writer() { Finish(); }

  // Writes up to `bytes` more, then stops.
  void Segment(std::size_t bytes) {
    Finish();
    thread_ = std::thread([this, bytes] {
      std::string piece;
      std::size_t left = bytes;
      int pieces = pieces_ > 0 ? pieces_ : 1 + static_cast<int>(rng_() % 256);
      for (; pieces > 0 && left > 0; --pieces) {
        const std::size_t n = std::min<std::size_t>(1 + rng_() % 8192, left);
        piece.resize(n);
        stream_.Fill(piece.data(), n);
        device_.write(QByteArray(piece.data(), static_cast<qsizetype>(n)));
        left -= n;
        written_ += n;
        if (rng_() % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(rng_() % 2000));
      }
    });
  }
  void Finish() {
    if (thread_.joinable()) thread_.join();
  }
  std::size_t Written() const { return written_; }

 private:
  PtyDevice& device_;
  ByteStream stream_;
  int pieces_;
  std::mt19937_64 rng_{11};
  std::thread thread_;
  std::atomic<std::size_t> written_ = 0;
};

// Collects everything that reaches the device's line.
class LineReader {
 public:
  explicit LineReader(int master) : master_(master), thread_([this] { Run(); }) {}
  ~LineReader() {
    stop_ = true;
    thread_.join();
  }
  std::size_t Size() {
    std::lock_guard lock(mutex_);
    return bytes_.size();
  }
  std::string Bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }

 private:
  void Run() {
    char buffer[65536];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      bytes_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  int master_;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::string bytes_;
  std::thread thread_;
};

// The model of the view from `base` on; it keeps the last two bytes before the part
// not yet compared, which is all the display modes look at.
struct ViewModel {
  std::size_t base = 0;
  std::string tail;
  std::size_t Size() const { return base + tail.size(); }
  void Clear() { *this = {}; }
  // Compares the view's bytes from `base` on with the tail, then lets them go.
  bool Matches(const textedit::ByteTextModel& view, std::size_t& firstDifference) {
    if (view.Size() != Size()) {
      firstDifference = std::min(view.Size(), Size());
      return false;
    }
    std::size_t at = 0;
    bool same = true;
    view.ReadChunks(base, tail.size(), [&](std::string_view piece) {
      if (!same) return;
      if (piece != std::string_view(tail).substr(at, piece.size())) {
        same = false;
        firstDifference = base + at;
      }
      at += piece.size();
    });
    if (!same) return false;
    const std::size_t keep = std::min<std::size_t>(2, tail.size());
    base += tail.size() - keep;
    tail.erase(0, tail.size() - keep);
    return true;
  }
};

class SoakTest : public tarsimo::testing::WindowTest {
 protected:
  SoakTest() { MapPort(1, device.slavePath()); }

  // Clicks a check box where a user would, on its box.
  static void ClickBox(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect target = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, target.center());
  }

  // A random text for the send box: letters, digits, line breaks and Chinese.
  std::string SendText() {
    static const char* const kWords[] = {
        "AT+CSQ", "\r\n", "0123456789", "\xD6\xD0\xCE\xC4" /* 中文 */, "x", " ", "~!"};
    std::string text;
    const int words = 1 + static_cast<int>(rng() % 24);
    for (int i = 0; i < words; ++i)
      text += kWords[rng() % std::size(kWords)];
    return text;
  }

  // Runs the kind of traffic of the soak for a while: in each mode a segment of the
  // largest size arrives while a send keeps the user-interface thread busy, so that
  // the fonts, the caches of drawing and the port's buffers for bytes in flight have
  // grown before the fixed part of the resident memory is measured. Then clears the
  // view and the counters. Returns the text sent.
  std::string WarmUp() {
    std::string sent;
    Writer writer(device, 7, 256);
    for (QCheckBox* box : {form->CB_HexGet, form->CB_Show, form->CB_HexGet, form->CB_Show}) {
      writer.Segment(std::size_t{8192} * 256);
      const std::string text = SendText();
      form->SendMemo->SetText(text);
      QTest::mouseClick(form->Btn_Send, Qt::LeftButton);
      sent += text;
      writer.Finish();
      EXPECT_TRUE(WaitUntil(
          [&] { return static_cast<std::size_t>(form->RecvCount) == writer.Written(); }, 60s));
      RunEventsFor(50ms);
      box->toggle();
    }
    form->Btn_CountReset->click();
    form->Btn_ClearView->click();
    RunEventsFor(50ms);
    return sent;
  }

  PtyDevice device;  // Com1's
  std::mt19937_64 rng{5};
};

TEST_F(SoakTest, MixedTrafficCountedShownAndSentInOrderWithinMemory) {
  const std::size_t total = SoakBytes();
  Start();
  ASSERT_TRUE(form->ComPort1->Open());
  const int master = device.masterFd();
  LineReader line(master);
  std::string sent = WarmUp();
  Writer writer(device, 42);
  ByteStream modelStream(42);
  ViewModel model;
  bool hex = false, stop = false, lineByLine = false;
  std::string arrival;
  std::size_t arrivals = 0;
  form->ComPort1->SetOnTrigger(
      [&](port::TApdComPort& cp, std::uint16_t msg, std::uint16_t handle, std::uint16_t data) {
        if (msg == port::TriggerAvail) {
          ++arrivals;
          arrival.resize(data);
          modelStream.Fill(arrival.data(), data);
          if (!stop) ShowArrival(model.tail, arrival, Modes{hex, lineByLine});
        }
        form->ComPort1Trigger(cp, msg, handle, data);
      });

  malloc_trim(0);
  const std::size_t fixed = tarsimo::testing::ResidentBytes();
  std::size_t peakResident = fixed, largestView = 0, worstExcess = 0;
  std::size_t toggles = 0, checkpoints = 0, sends = 0;
  QElapsedTimer clock;
  clock.start();

  std::size_t done = 0;  // bytes of the rounds before this one
  while (done < total) {
    const std::size_t round = std::min(kRoundBytes, total - done);
    const std::size_t sentBefore = sent.size();
    while (writer.Written() - done < round) {
      writer.Segment(round - (writer.Written() - done));
      if (rng() % 4 == 0) {
        const std::string text = SendText();
        form->SendMemo->SetText(text);
        QTest::mouseClick(form->Btn_Send, Qt::LeftButton);
        sent += text;
        ++sends;
      }
      writer.Finish();
      const std::size_t expected = writer.Written() - done;
      ASSERT_TRUE(
          WaitUntil([&] { return static_cast<std::size_t>(form->RecvCount) == expected; }, 60s))
          << form->RecvCount << " counted of " << expected << " in this round";
      ++checkpoints;
      std::size_t difference = 0;
      ASSERT_TRUE(model.Matches(form->Memo_Show->Model(), difference))
          << "the view (" << form->Memo_Show->Model().Size() << " bytes) differs from the model ("
          << model.Size() << " bytes) at " << difference;
      const std::size_t view = form->Memo_Show->Model().Size();
      largestView = std::max(largestView, view);
      // The test's own copy of the text not yet compared does not count.
      const std::size_t resident = tarsimo::testing::ResidentBytes() - model.tail.capacity();
      peakResident = std::max(peakResident, resident);
      const auto allowed = fixed + static_cast<std::size_t>(kBytesPerViewByte * largestView);
      if (largestView >= kCheckedFromView && resident > allowed)
        worstExcess = std::max(worstExcess, resident - allowed);
      for (auto [box, state] :
           {std::pair{form->CB_HexGet, &hex}, std::pair{form->CB_StopShow, &stop},
            std::pair{form->CB_Show, &lineByLine}}) {
        if (rng() % 3 != 0) continue;
        ClickBox(box);
        *state = !*state;
        ++toggles;
        ASSERT_EQ(box->isChecked(), *state) << box->objectName().toStdString();
      }
    }
    EXPECT_EQ(static_cast<std::size_t>(form->RecvCount), round);
    EXPECT_EQ(form->StatusBar->PanelText(2), "接收：" + QString::number(round));
    EXPECT_EQ(static_cast<std::size_t>(form->SendCount), sent.size() - sentBefore);
    done += round;
    if (done < total) {
      form->Btn_CountReset->click();
      form->Btn_ClearView->click();
      model.Clear();
      malloc_trim(0);
    }
  }
  const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
  const std::size_t view = form->Memo_Show->Model().Size();

  ASSERT_TRUE(WaitUntil([&] { return line.Size() >= sent.size(); }, 60s))
      << line.Size() << " of " << sent.size() << " sent bytes reached the device";
  RunEventsFor(100ms);
  EXPECT_TRUE(line.Bytes() == sent) << "the device got other bytes than were sent (" << line.Size()
                                    << " of " << sent.size() << ")";
#ifndef __SANITIZE_ADDRESS__
  EXPECT_EQ(worstExcess, 0u) << "resident memory passed its bound by " << worstExcess << " bytes";
#endif

  std::printf(
      "soak: %zu MiB from the device in %.1f s = %.1f MB/s; %zu arrivals, %zu checkpoints, "
      "%zu toggles, %zu sends (%zu bytes)\n",
      total / kMiB, seconds, static_cast<double>(total) / 1e6 / seconds, arrivals, checkpoints,
      toggles, sends, sent.size());
  std::printf(
      "soak: view text %.1f MB at the end, largest %.1f MB; resident %.1f MB before the flood, "
      "peak %.1f MB; %.3f bytes of memory per byte of the largest view text above the fixed "
      "part\n",
      static_cast<double>(view) / 1e6, static_cast<double>(largestView) / 1e6,
      static_cast<double>(fixed) / 1e6, static_cast<double>(peakResident) / 1e6,
      largestView == 0
          ? 0.0
          : static_cast<double>(peakResident - fixed) / static_cast<double>(largestView));
}

}  // namespace
}  // namespace tarsimo::app::testing
