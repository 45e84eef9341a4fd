// The receive view's capacity through the real window: a flood through a small view
// leaves the end of what arrived, cut where a line starts, in every display mode;
// and memory running out under an address-space limit drops an arrival with a
// marker, and the window goes on receiving.

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <atomic>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/codec.h"
#include "main_form_fixture.h"
#include "support/receive_display_model.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app::testing {
namespace {

using namespace std::chrono_literals;
using tarsimo::testing::Modes;
using tarsimo::testing::ShowArrival;

// Checks what the receive view keeps when it can't keep everything. The flood test records the
// size of each arrival, replays those sizes through ShowArrival into an unlimited text, and
// requires the view to be the end of it. The memory test starts this same executable again with an
// environment variable set, and only that child lowers its address-space limit.
const QString kFullNotice = QStringLiteral("接收区已满，最早的数据已丢弃");

QDateTime StillClock() {
  return QDateTime(QDate(2026, 1, 1), QTime(12, 0));
}

class ReceiveCapacityTest : public MainFormTest, public ::testing::WithParamInterface<Modes> {};

TEST_P(ReceiveCapacityTest, FloodLeavesTheEndOfWhatArrivedCutAtALineStart) {
  // The flood is twelve times the capacity, and in hex, at three characters a byte, about
  // thirty-six times, so old text must be dropped.
  constexpr std::size_t kCapacity = 256 * 1024;
  constexpr std::size_t kTotal = 3 << 20;
  const Modes modes = GetParam();
  std::string sent(kTotal, '\0');
  {
    std::mt19937 rng(11);
    static constexpr char kAlphabet[] = "abcdefgh\r\n\r\n\n\r\xB0\xA1";
    for (char& c : sent)
      c = kAlphabet[rng() % 15];
  }
  Start();
  form->SetClock(StillClock);  // the notice stays in sight
  form->SetReceiveCapacity(kCapacity);
  form->CB_HexGet->setChecked(modes.hex);
  form->CB_Show->setChecked(modes.lineByLine);
  std::vector<std::uint16_t> arrivals;
  // This hook replaces the window's own handler, so it must pass each trigger on or nothing would
  // be received. The sizes are needed because the port may cut the stream differently from the
  // writer, and line by line each arrival is a line.
  form->ComPort1->SetOnTrigger(
      [&](port::TApdComPort& cp, std::uint16_t msg, std::uint16_t handle, std::uint16_t data) {
        if (msg == port::TriggerAvail) arrivals.push_back(data);
        form->ComPort1Trigger(cp, msg, handle, data);
      });
  std::thread writer([&] {
    std::mt19937 rng(3);
    for (std::size_t at = 0; at < kTotal;) {
      const std::size_t n = std::min<std::size_t>(1 + rng() % 8192, kTotal - at);
      Device(1).write(QByteArray(sent.data() + at, static_cast<qsizetype>(n)));
      at += n;
    }
  });
  // The result is asserted only after the join: a failed ASSERT returns at once, and destroying a
  // thread that is still joinable ends the process.
  const bool all =
      WaitUntil([&] { return static_cast<std::size_t>(form->RecvCount) >= kTotal; }, 120s);
  writer.join();
  ASSERT_TRUE(all) << form->RecvCount << " of " << kTotal;
  RunEventsFor(50ms);
  EXPECT_EQ(static_cast<std::size_t>(form->RecvCount), kTotal);

  std::string expected;
  std::size_t at = 0;
  for (const std::uint16_t n : arrivals) {
    ShowArrival(expected, std::string_view(sent).substr(at, n), modes);
    at += n;
  }
  const std::string shown = form->Memo_Show->Text();
  ASSERT_LE(shown.size(), kCapacity);
  ASSERT_GT(shown.size(), kCapacity / 2);
  ASSERT_TRUE(expected.ends_with(shown)) << "the view is no suffix of what arrived";
  // Position in the full text of the first byte still shown. The full text is far longer than the
  // capacity, so cut - 1 is in range.
  const std::size_t cut = expected.size() - shown.size();
  const char before = expected[cut - 1];
  // Accumulated hex has no line breaks, so its cut may fall after any byte's space, as between "41
  // " and "42 ". Elsewhere a CR counts as a line's end only if no LF follows, which rules out a
  // cut inside CR LF.
  if (modes.hex && !modes.lineByLine) {
    EXPECT_EQ(before, ' ') << "the view starts inside a byte's digits";
  } else {
    EXPECT_TRUE(before == '\n' || (before == '\r' && expected[cut] != '\n'))
        << "the view starts inside a line";
  }
  EXPECT_EQ(form->Memo_Show->RowStart(0), 0u);
  EXPECT_EQ(form->StatusBar->PanelText(3), kFullNotice);
}

std::string ModesName(const ::testing::TestParamInfo<Modes>& param) {
  return std::string(param.param.hex ? "Hex" : "Text") +
         (param.param.lineByLine ? "LineByLine" : "Accumulate");
}

INSTANTIATE_TEST_SUITE_P(AllModes, ReceiveCapacityTest,
                         ::testing::Values(Modes{false, false}, Modes{false, true},
                                           Modes{true, false}, Modes{true, true}),
                         ModesName);

// ---- Memory running out: the window runs as a child process under an address-space
// limit that its view reaches long before its capacity.

constexpr char kChildVariable[] = "TARSIMO_MEMORY_LIMIT_CHILD";

// Reads a line such as "VmSize: 204800 kB": stoull skips the blanks, stops before the unit, and
// the result is in bytes. Without such a line it is 0.
std::size_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

class MemoryLimitChild : public MainFormTest {};

TEST_F(MemoryLimitChild, RunsOutOfMemoryAndGoesOn) {
  // In an ordinary run the limit would apply to the whole test process, so the test skips itself
  // unless the parent set the variable.
  if (qEnvironmentVariableIsEmpty(kChildVariable))
    GTEST_SKIP() << "runs only as the child of ReceiveMemoryLimit.NoAbortAMarkerAndReceivingOn";
  Start();
  form->SetClock(StillClock);
  const int master = Device(1).masterFd();
  // A blocking write could hang once the line is full, and the writer would never see stop.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  std::atomic<bool> stop = false;
  std::string lines;
  for (int i = 0; i < 1024; ++i)
    lines += "The quick brown fox jumps over the lazy dog " + std::to_string(i) + "\r\n";
  std::thread writer([&] {
    while (!stop) {
      pollfd p{master, POLLOUT, 0};
      // A failed or partial write is not resumed; the next round starts again with the first line.
      // That is enough here, since only the marker and the sentinel are looked for.
      if (poll(&p, 1, 10) > 0 && ::write(master, lines.data(), lines.size()) < 0) continue;
    }
  });
  // Measured after the window and the writer have started, so the 512 MiB are what remains for
  // growth.
  const rlim_t limit = AddressSpaceInUse() + (rlim_t{512} << 20);
  const rlimit asLimit{limit, limit};
  ASSERT_EQ(setrlimit(RLIMIT_AS, &asLimit), 0);
  const bool ranOut = WaitUntil(
      [&] { return form->StatusBar->PanelText(3).startsWith(QStringLiteral("内存不足")); }, 120s);
  stop = true;
  writer.join();
  ASSERT_TRUE(ranOut) << "the view holds " << form->Memo_Show->Model().Size() << " bytes";
  const auto& view = form->Memo_Show->Model();
  EXPECT_TRUE(view.Find(ToCp936(QStringLiteral("字节：内存不足]")), 0).has_value());
  const std::string sentinel = "AFTER THE MARKER\r\n";
  Device(1).write(QByteArray::fromStdString(sentinel));
  EXPECT_TRUE(WaitUntil(
      [&] {
        // Looks at the last 64 bytes only, enough for the 18-byte sentinel; the min keeps the
        // subtraction from wrapping while the view is shorter.
        const std::size_t size = view.Size();
        return view.TextRange(size - std::min<std::size_t>(size, 64), 64).find(sentinel) !=
               std::string::npos;
      },
      60s));
  const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &none);
}

// An abort for lack of memory would end only the child, which this test then reports with the
// child's output.
TEST(ReceiveMemoryLimit, NoAbortAMarkerAndReceivingOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space at start, so an "
                  "address-space limit cannot work in this build";
#endif
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=MemoryLimitChild.*")});
  ASSERT_TRUE(child.waitForStarted());
  // Four minutes outlast the child's own waits of 120 and 60 seconds, so its own failure message
  // normally comes first.
  const bool ended = child.waitForFinished(240000);
  const QByteArray output = child.readAll();
  ASSERT_TRUE(ended) << output.toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // Exit code 0 would also come from a skipped test or a filter that matched nothing; this line
  // shows that the test really ran.
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
}  // namespace tarsimo::app::testing
