/*
 * Runs whole sends through a real port on a pseudo-terminal and compares what reaches the device
 * with the counter, panel 1 and the recorded waits. A send goes out in pieces, with the onEvents
 * hook run for each; the tests use that hook to read the line piece by piece, or to click,
 * interrupt or close the port in the middle of a send. Since the send blocks the test's thread,
 * the tests with a full output buffer read the device from a second thread.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "send_fixture.h"

namespace tarsimo::transmit::test {
namespace {

using namespace std::string_literals;

TEST_F(SendTest, PortClosedQueuesAndCountsNothing) {
  box = "Hello";
  // Starting from 3 rather than 0 shows that a refused send neither adds to the counter nor resets
  // it.
  sendCount = 3;
  sender.Btn_SendClick();
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("串口未打开。")});
  EXPECT_EQ(sendCount, 3);
  EXPECT_TRUE(panel1.empty());
  EXPECT_EQ(eventRuns, 0);
  EXPECT_FALSE(port.Open());
  EXPECT_TRUE(Line().isEmpty());
}

// What each piece puts on the line, read after the piece has been written out.
TEST_F(SendTest, PiecesOnTheLine) {
  struct Case {
    const char* name;
    bool hex;
    std::string text;
    std::vector<std::string> pieces;
  };
  const std::string sixteen = "0123456789abcdef";
  const std::string fortyDigitsInPairs =  // 20 pairs, 59 characters
      "00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff 01 23 45 67";
  // A piece takes 16 characters of text, or 16 hexadecimal digits making 8 bytes, so 40 digits go
  // as 8, 8 and 4 bytes. A send ends with a piece that is not full: a text of exactly 16
  // characters, or 32 digits, is followed by an empty piece, and an empty box still makes one.
  const Case cases[] = {
      {"empty box", false, "", {""}},
      {"Hello", false, "Hello", {"Hello"}},
      {"exactly 16 characters", false, sixteen, {sixteen, ""}},
      {"33 characters", false, sixteen + sixteen + "!", {sixteen, sixteen, "!"}},
      {"two lines", false, "AB\r\nCD", {"AB\r\nCD"}},
      {"a Chinese character", false, "\xD6\xD0", {"\xD6\xD0"}},
      {"a character across two pieces",
       false,
       std::string(15, 'a') + "\xD6\xD0",
       {std::string(15, 'a') + "\xD6", "\xD0"}},
      {"every byte value is sent as it stands", false, "\x00\x7F\x80\xFF"s, {"\x00\x7F\x80\xFF"s}},
      {"hex, seven pairs", true, "01 02 03 04 05 06 07", {"\x01\x02\x03\x04\x05\x06\x07"}},
      {"hex, 40 digits in pairs",
       true,
       fortyDigitsInPairs,
       {"\x00\x11\x22\x33\x44\x55\x66\x77"s, "\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF",
        "\x01\x23\x45\x67"}},
      {"hex, 32 digits",
       true,
       Repeat("0a", 16),
       {std::string(8, '\x0a'), std::string(8, '\x0a'), ""}},
      {"hex, last odd digit dropped", true, "12 3", {"\x12"}},
      {"hex, hello", true, "hello", {""}},
  };
  OpenPort();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> pieces;
    onEvents = [&] {
      // The expected size of this piece is the least to wait for, so a slow line cannot split it
      // over two entries. A piece beyond the expected list waits for no bytes and is still
      // recorded, which makes the comparison fail.
      const std::size_t next = pieces.size();
      pieces.push_back(
          DrainedLine(next < c.pieces.size() ? c.pieces[next].size() : 0).toStdString());
    };
    sleeps.clear();
    panel1.clear();
    const std::int32_t countBefore = sendCount;
    box = c.text;
    hex = c.hex;
    QElapsedTimer clock;
    clock.start();
    sender.Btn_SendClick();
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(sleeps, std::vector<int>(c.pieces.size(), 20)) << "one pause per piece";
    EXPECT_GE(elapsed, static_cast<qint64>(20 * c.pieces.size()));
    // The counter grows by the characters of the box, not by the bytes sent: "12 3" in hexadecimal
    // mode sends one byte and counts 4.
    EXPECT_EQ(sendCount, countBefore + static_cast<std::int32_t>(c.text.size()));
    EXPECT_EQ(panel1, std::vector<QString>{SendPanelText(sendCount)});
    EXPECT_TRUE(messages.empty());
  }
}

// The line end follows the last piece's wait, once, in both modes, and is counted; a
// send interrupted in that wait ends without it. Only clicks report their text.
TEST_F(SendTest, TheLineEndFollowsTheLastPiece) {
  OpenPort();
  lineEnd = "\r\n";
  const std::string sixteen = "0123456789abcdef";
  std::vector<std::string> pieces;
  // The full first piece is awaited with its 16 bytes. The second is empty, and finding nothing
  // there shows that the line end has not been queued yet.
  onEvents = [&] { pieces.push_back(DrainedLine(pieces.empty() ? 16 : 0).toStdString()); };
  box = sixteen;
  sender.Btn_SendClick();
  EXPECT_EQ(pieces, (std::vector<std::string>{sixteen, ""}));
  EXPECT_EQ(DrainedLine(2), QByteArray("\r\n"));
  EXPECT_EQ(sendCount, 18);

  pieces.clear();
  onEvents = [&] { pieces.push_back(DrainedLine(0).toStdString()); };
  // 41 is the letter A and the single 4 is dropped, yet all 4 characters count, plus 2 for the
  // line end.
  box = "41 4";
  hex = true;
  sender.Timer_AutoSendTimer();
  EXPECT_EQ(pieces, std::vector<std::string>{"A"});
  EXPECT_EQ(DrainedLine(2), QByteArray("\r\n"));
  EXPECT_EQ(sendCount, 18 + 4 + 2);
  // The timer's send left no entry, and the click's entry is without the line end.
  EXPECT_EQ(clickTexts, std::vector<std::string>{sixteen});

  // The box still holds "41 4". Its only piece is already queued when the interrupt comes, so A
  // goes out and its 4 characters count, but no line end follows.
  onEvents = [&] { sender.Interrupt(); };
  sender.Btn_SendClick();
  EXPECT_EQ(DrainedLine(0), QByteArray("A"));
  EXPECT_EQ(sendCount, 18 + 4 + 2 + 4);
}

TEST_F(SendTest, CounterStopsAtLargestValue) {
  OpenPort();
  box = "Hello";
  // Two below the largest value, so adding 5 would overflow; the counter stops at 2147483647 while
  // all five bytes are still sent.
  sendCount = std::numeric_limits<std::int32_t>::max() - 2;
  sender.Btn_SendClick();
  EXPECT_EQ(sendCount, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(panel1, std::vector<QString>{QStringLiteral("发送：2147483647")});
  EXPECT_EQ(Line(5), QByteArray("Hello"));
}

TEST_F(SendTest, SlowReaderHoldingTheOutputBufferFull) {
  OpenPort();
  // Fills the output buffer with 'f' bytes until only 16 are free, and returns how many went in;
  // they come out ahead of the text.
  const std::size_t filler = tarsimo::testing::HoldOutputBuffer(port, 16);
  std::string text;
  // 7 and 90 share no factor, so the text runs through 90 different printable characters before it
  // repeats, and a lost or swapped piece shows.
  for (int i = 0; i < 5000; ++i)
    text.push_back(static_cast<char>('!' + (i * 7) % 90));
  box = text;
  QByteArray line;
  // Only this thread touches `line` until the join. The deadline ends the loop if bytes go
  // missing, so that the join cannot hang.
  std::thread reader([&] {
    // Under 750 bytes a second, slower than a send can go (16 bytes every 20 ms).
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (static_cast<std::size_t>(line.size()) < filler + text.size() &&
           std::chrono::steady_clock::now() < deadline) {
      line += device.read(75, 100ms);
      std::this_thread::sleep_for(100ms);
    }
  });
  sender.Btn_SendClick();
  reader.join();
  EXPECT_EQ(sendCount, 5000);
  ASSERT_EQ(static_cast<std::size_t>(line.size()), filler + text.size());
  EXPECT_EQ(line.left(static_cast<qsizetype>(filler)),
            QByteArray(static_cast<qsizetype>(filler), 'f'));
  EXPECT_EQ(line.mid(static_cast<qsizetype>(filler)).toStdString(), text);
  // The recorded waits mix the 20 ms pauses between pieces with the 200 ms waits for room; only
  // the latter are counted.
  const auto polls = std::count(sleeps.begin(), sleeps.end(), 200);
  EXPECT_GT(polls, 10) << "the send waited for room in 200 ms steps";
}

TEST_F(SendTest, ClickDuringASendRunsWholeBetweenItsPieces) {
  OpenPort();
  box = std::string(40, 'a');
  bool clicked = false;
  std::string line;
  onEvents = [&] {
    line += DrainedLine().toStdString();
    // The inner send runs this hook too, so the flag is set before the click to keep it from
    // clicking again.
    if (clicked) return;
    clicked = true;
    box = "01 02";  // the inner send takes the box and the mode of its own moment
    hex = true;
    sender.Btn_SendClick();
  };
  sender.Btn_SendClick();
  line += DrainedLine(Rest(16 + 2 + 24, line.size())).toStdString();
  EXPECT_EQ(line, std::string(16, 'a') + "\x01\x02" + std::string(24, 'a'));
  // The inner send finishes first and counts the 5 characters of "01 02"; the outer one then adds
  // its 40, which makes 45.
  EXPECT_EQ(panel1, (std::vector<QString>{SendPanelText(5), SendPanelText(45)}));
}

TEST_F(SendTest, InnerSendRefusedWhileTheOuterGoesOn) {
  OpenPort();
  const std::size_t filler = tarsimo::testing::HoldOutputBuffer(port, 16);
  box = "ABCDEFGHIJ";
  std::string refusal;
  std::thread reader;
  QByteArray line;
  onEvents = [&] {
    // A joinable reader marks that the inner click has been made, so later runs do nothing.
    if (reader.joinable()) return;
    box = "0123456789abcdef";  // its first piece needs 16 bytes; 6 are free
    // Caught inside the hook, so the refusal does not unwind the outer send, whose 10 bytes are
    // already queued.
    try {
      sender.Btn_SendClick();
    } catch (const port::EOutputBufferTooSmall& e) {
      refusal = e.what();
    }
    // Started only after the refusal: a reader running earlier would make room and let the inner
    // send through.
    reader = std::thread([&] { line = device.read(filler + 10, 30s); });
  };
  sender.Btn_SendClick();
  reader.join();
  EXPECT_EQ(refusal, "Output buffer too small for block");
  EXPECT_EQ(sendCount, 10) << "only the outer send is counted";
  EXPECT_EQ(panel1, std::vector<QString>{SendPanelText(10)});
  EXPECT_EQ(line.mid(static_cast<qsizetype>(filler)), QByteArray("ABCDEFGHIJ"));
  EXPECT_TRUE(Line().isEmpty()) << "nothing of the inner send reached the line";
}

TEST_F(SendTest, PortClosedDuringASendIsOpenedAgainByTheNextPiece) {
  OpenPort();
  std::string text;
  for (int i = 0; i < 64; ++i)
    text.push_back(static_cast<char>('A' + i % 26));
  box = text;
  std::string line;
  int runs = 0;
  onEvents = [&] {
    line += DrainedLine().toStdString();
    // The close comes after the first 32 bytes have been drained, so nothing queued is lost with
    // it; the third piece finds the port closed and opens it.
    if (++runs == 2) port.SetOpen(false);  // the close-port switch
  };
  sender.Btn_SendClick();
  line += DrainedLine(Rest(text.size(), line.size())).toStdString();
  EXPECT_TRUE(port.Open());
  EXPECT_EQ(line, text);
  EXPECT_EQ(sendCount, 64);
}

}  // namespace
}  // namespace tarsimo::transmit::test
