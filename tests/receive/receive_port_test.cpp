// The receive step fed by a real port whose Com1 is a pseudo-terminal.

#include <gtest/gtest.h>

#include <QByteArray>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "port/com_port.h"
#include "receive/receive_step.h"
#include "support/event_pump.h"
#include "support/pty_device.h"
#include "support/receive_display_model.h"

namespace tarsimo::receive {
namespace {

using namespace std::chrono_literals;

// The display modes on a plain string; a stopped display shows nothing.
void ShowIndependently(std::string& view, const std::string& bytes, ReceiveChoices choices) {
  if (!choices.stopShow)
    tarsimo::testing::ShowArrival(view, bytes, {.hex = choices.hexGet, .lineByLine = choices.show});
}

class ReceivePortTest : public ::testing::Test {
 protected:
  ReceivePortTest() {
    port.SetComNumber(1);
    port.SetDeviceResolver([this](std::uint16_t) { return device.slavePath(); });
  }

  tarsimo::testing::PtyDevice device;
  port::TApdComPort port;
  textedit::ByteTextModel view;
  std::int32_t recvCount = 0;
  ReceiveChoices choices;
  QString panel2;
  Receiver receiver{view, recvCount, [this] { return choices; },
                    [this](const QString& text) { panel2 = text; }};

  void FloodInRandomModes(bool wholeArrivals);
};

TEST_F(ReceivePortTest, ArrivalShownAndCounted) {
  port.SetOnTrigger(
      [this](port::TApdComPort& cp, std::uint16_t msg, std::uint16_t handle, std::uint16_t data) {
        receiver.ComPort1Trigger(cp, msg, handle, data);
      });
  port.SetOpen(true);
  device.write("AB");
  ASSERT_TRUE(tarsimo::testing::WaitUntil([&] { return recvCount == 2; }));
  EXPECT_EQ(view.Text(), "AB");
  EXPECT_EQ(panel2, QStringLiteral("接收：2"));
  choices.hexGet = true;
  device.write(QByteArray("\x00\x0A\xFF", 3));
  ASSERT_TRUE(tarsimo::testing::WaitUntil([&] { return recvCount == 5; }));
  EXPECT_EQ(view.Text(), "AB00 0A FF ");
  EXPECT_EQ(panel2, QStringLiteral("接收：5"));
}

// A flood in random pieces, each arrival in a mode drawn at random: every byte is
// counted and the view holds exactly what the modes say, byte for byte, whether the
// step reads the port byte by byte or takes what waits at once.
void ReceivePortTest::FloodInRandomModes(bool wholeArrivals) {
  constexpr std::size_t kTotal = 8 << 20;
  std::mt19937 wrng(5);
  const char alphabet[] = "ab\r\n\r\n\xB0\xA1";
  std::vector<QByteArray> pieces;
  std::string stream;
  while (stream.size() < kTotal) {
    const std::size_t n = std::min<std::size_t>(1 + wrng() % 12000, kTotal - stream.size());
    QByteArray piece(static_cast<qsizetype>(n), Qt::Uninitialized);
    for (auto& c : piece)
      c = wrng() % 4 == 0 ? static_cast<char>(wrng()) : alphabet[wrng() % 8];
    stream.append(piece.constData(), n);
    pieces.push_back(std::move(piece));
  }
  std::mt19937 rng(11);
  std::string expected;
  std::size_t shown = 0;  // bytes of the stream the step has taken
  std::size_t arrivals = 0;
  port.SetOnTrigger(
      [&](port::TApdComPort& cp, std::uint16_t msg, std::uint16_t handle, std::uint16_t data) {
        const unsigned mode = rng() % 8;
        choices = {.hexGet = (mode & 1) != 0, .stopShow = mode == 6, .show = (mode & 2) != 0};
        std::string bytes;
        if (wholeArrivals) {
          receiver.ComPort1Trigger(cp, msg, handle, data);
          bytes = stream.substr(shown, data);
        } else {
          receiver.ComPort1Trigger(
              [&] {
                const std::uint8_t b = cp.PortReadByte();
                bytes.push_back(static_cast<char>(b));
                return b;
              },
              msg, handle, data);
        }
        shown += bytes.size();
        ShowIndependently(expected, bytes, choices);
        ++arrivals;
      });
  port.SetOpen(true);
  std::thread writer([&] {
    for (const QByteArray& piece : pieces) {
      device.write(piece);
      if (wrng() % 16 == 0) std::this_thread::sleep_for(2ms);
    }
  });
  const bool all = tarsimo::testing::WaitUntil(
      [&] { return static_cast<std::size_t>(recvCount) >= kTotal; }, 120s);
  writer.join();
  ASSERT_TRUE(all);
  tarsimo::testing::RunEventsFor(50ms);
  EXPECT_EQ(static_cast<std::size_t>(recvCount), kTotal);
  EXPECT_GT(arrivals, 100u);
  EXPECT_TRUE(view.Text() == expected) << "view and independent model differ";
  EXPECT_EQ(panel2, RecvPanelText(recvCount));
}

TEST_F(ReceivePortTest, FloodInRandomModesByteByByte) {
  FloodInRandomModes(false);
}

TEST_F(ReceivePortTest, FloodInRandomModesInWholeArrivals) {
  FloodInRandomModes(true);
}

// The counter stops at its largest value when an arrival is taken at once.
TEST_F(ReceivePortTest, CounterStopsAtLargestValueInWholeArrivals) {
  port.SetOnTrigger(
      [this](port::TApdComPort& cp, std::uint16_t msg, std::uint16_t handle, std::uint16_t data) {
        receiver.ComPort1Trigger(cp, msg, handle, data);
      });
  port.SetOpen(true);
  recvCount = std::numeric_limits<std::int32_t>::max() - 2;
  device.write("abcdef");
  ASSERT_TRUE(tarsimo::testing::WaitUntil([&] { return view.Size() == 6; }));
  EXPECT_EQ(recvCount, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(panel2, QStringLiteral("接收：2147483647"));
}

}  // namespace
}  // namespace tarsimo::receive
