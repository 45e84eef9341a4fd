// The receive path through the real window: bytes written by the pseudo-terminal
// device behind Com1 reach the receive view, the counter and status panel 2.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QImage>
#include <QScrollBar>
#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "receive_view_fixture.h"
#include "support/receive_display_model.h"
#include "textedit/widget/byte_text_edit.h"

#ifndef TARSIMO_RECEIVE_FLOOD_MIB
#define TARSIMO_RECEIVE_FLOOD_MIB 50
#endif

namespace tarsimo::app::testing {
namespace {

using namespace std::chrono_literals;
using tarsimo::testing::Modes;
using tarsimo::testing::ShowArrival;

QByteArray Bytes(std::string_view s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

using ReceiveWindowTest = ReceiveViewTest;

struct ArrivalCase {
  const char* name;
  bool hex;
  std::string bytes;
  std::string text;
  std::size_t lines;
};

TEST_F(ReceiveWindowTest, OneArrivalInEachForm) {
  const ArrivalCase cases[] = {
      {"text", false, "AB", "AB", 1},
      {"hex", true, "AB", "41 42 ", 1},
      {"hex of NUL, LF and 0xFF", true, std::string("\x00\x0A\xFF", 3), "00 0A FF ", 1},
      {"text with a line break", false, "A\r\nB", "A\r\nB", 2},
  };
  Start();
  for (const ArrivalCase& c : cases) {
    SCOPED_TRACE(c.name);
    form->Btn_CountReset->click();
    form->Btn_ClearView->click();
    form->CB_HexGet->setChecked(c.hex);
    Arrive(c.bytes);
    EXPECT_EQ(form->Memo_Show->Text(), c.text);
    EXPECT_EQ(form->Memo_Show->Model().LineCount(), c.lines);
    EXPECT_EQ(form->StatusBar->PanelText(2), "接收：" + QString::number(c.bytes.size()));
  }
  // B stands at the start of the second display row.
  EXPECT_EQ(form->Memo_Show->RowCount(), 2u);
  EXPECT_EQ(form->Memo_Show->RowStart(1), 3u);
}

TEST_F(ReceiveWindowTest, StoppedDisplayCountsAndDropsForGood) {
  Start();
  form->CB_StopShow->setChecked(true);
  Arrive("12345");
  EXPECT_EQ(form->RecvCount, 5);
  EXPECT_EQ(form->StatusBar->PanelText(2), "接收：5");
  EXPECT_EQ(form->Memo_Show->Text(), "");
  form->CB_StopShow->setChecked(false);
  RunEventsFor(50ms);
  EXPECT_EQ(form->Memo_Show->Text(), "");
  Arrive("6");
  EXPECT_EQ(form->Memo_Show->Text(), "6");
  EXPECT_EQ(form->StatusBar->PanelText(2), "接收：6");
}

// The port gathers arrivals for a frame only where the view shows the same text
// however they were cut: never line by line, where each trigger is a line, nor with
// timestamps, where each row has the time of its arrival.
TEST_F(ReceiveWindowTest, ThePortGathersArrivalsForAFrameOnlyWhereTheViewCannotTell) {
  struct Case {
    bool stopShow;
    bool lineByLine;
    bool timestamps;
    std::chrono::milliseconds gathering;
  };
  constexpr auto kApart = port::TApdComPort::kGatherApart;
  constexpr auto kFrame = port::TApdComPort::kGatherFrame;
  const Case cases[] = {
      {false, false, false, kFrame}, {false, true, false, kApart}, {false, false, true, kApart},
      {false, true, true, kApart},   {true, false, false, kFrame}, {true, true, true, kFrame},
  };
  Start();
  EXPECT_EQ(form->ComPort1->Gathering(), kFrame);  // accumulate mode, the default
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stopShow << c.lineByLine << c.timestamps);
    form->CB_StopShow->setChecked(c.stopShow);
    form->CB_Show->setChecked(c.lineByLine);
    form->SetTimestamps(c.timestamps);
    EXPECT_EQ(form->ComPort1->Gathering(), c.gathering);
  }
  // Gathered for a frame, an arrival still comes whole.
  form->CB_Show->setChecked(false);
  form->CB_StopShow->setChecked(false);
  form->SetTimestamps(false);
  Arrive("gathered");
  EXPECT_EQ(form->Memo_Show->Text(), "gathered");
}

// Bytes without a visible form take one cell each; a double-byte character whose
// bytes came in two arrivals is drawn exactly as when it came whole.
TEST_F(ReceiveWindowTest, ControlBytesTakeACellAndASplitCharacterJoins) {
  Start();
  form->CB_HexGet->setFocus();  // no caret in the pictures
  Arrive(std::string("A\x00\x01\x1B\x7F\x80Z", 7));
  EXPECT_EQ(form->Memo_Show->RowCount(), 1u);
  EXPECT_DOUBLE_EQ(Cells(0, 6), 6.0);

  form->Btn_ClearView->click();
  Arrive("\xB0");
  Arrive("\xA1Z");
  EXPECT_EQ(form->Memo_Show->Text(), "\xB0\xA1Z");
  EXPECT_DOUBLE_EQ(Cells(0, 2), 2.0);
  const QImage split = ViewPicture();

  form->Btn_ClearView->click();
  Arrive("\xB0\xA1Z");
  EXPECT_EQ(ViewPicture(), split);

  form->Btn_ClearView->click();
  Arrive("\xFF\xFFZ");  // two bytes that form no character
  EXPECT_NE(ViewPicture(), split);
}

TEST_F(ReceiveWindowTest, ViewFollowsNewTextOnlyFromTheEnd) {
  Start();
  form->CB_Show->setChecked(true);
  auto* view = form->Memo_Show;
  for (int i = 0; i < 20; ++i)
    Arrive(std::string(10, static_cast<char>('a' + i)) + "\r\n" + std::string(10, 'x'));
  ASSERT_GT(view->RowCount(), static_cast<std::uint64_t>(view->VisibleRowCount()));
  EXPECT_TRUE(view->AtEnd());
  EXPECT_GT(view->FirstVisibleRow(), 0u);

  view->verticalScrollBar()->setValue(0);
  Arrive("more");
  EXPECT_EQ(view->FirstVisibleRow(), 0u);
  EXPECT_FALSE(view->AtEnd());

  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  const std::uint64_t top = view->FirstVisibleRow();
  Arrive("last");
  EXPECT_TRUE(view->AtEnd());
  EXPECT_GT(view->FirstVisibleRow(), top);
  EXPECT_EQ(view->RowStart(view->RowOfPosition(view->Model().Size() - 1)),
            view->Model().Size() - 6);  // the last line, "last", is in its own row
}

// Closing the port in the middle of a flood drops the arrivals still on their way:
// no byte that the device did not send shows up.
TEST_F(ReceiveWindowTest, ClosingDuringAFloodShowsOnlySentBytes) {
  Start();
  std::atomic<bool> stop = false;
  // Writes without blocking, so that it can stop once nobody reads the line.
  const int master = Device(1).masterFd();
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  std::thread writer([&] {
    const std::string piece(4096, 'A');
    while (!stop) {
      pollfd p{master, POLLOUT, 0};
      if (poll(&p, 1, 10) > 0 && ::write(master, piece.data(), piece.size()) < 0) continue;
    }
  });
  const bool flowing = WaitUntil([&] { return form->RecvCount > 100000; }, 60s);
  form->chk_PortClose->click();
  stop = true;
  writer.join();
  ASSERT_TRUE(flowing);
  ASSERT_FALSE(form->ComPort1->Open());
  RunEventsFor(100ms);
  const std::string text = form->Memo_Show->Text();
  EXPECT_EQ(text.size(), static_cast<std::size_t>(form->RecvCount));
  EXPECT_EQ(std::count(text.begin(), text.end(), 'A'), static_cast<std::ptrdiff_t>(text.size()));
}

// ---- A flood in random pieces, in each combination of the two display choices.

class ReceiveFloodTest : public MainFormTest, public ::testing::WithParamInterface<Modes> {};

TEST_P(ReceiveFloodTest, EveryByteCountedAndShownAsTheModesSay) {
  constexpr std::size_t kTotal = std::size_t{TARSIMO_RECEIVE_FLOOD_MIB} << 20;
  const Modes modes = GetParam();
  // Line breaks, lone CR and LF, NUL, Chinese character halves and any other byte.
  std::string sent(kTotal, '\0');
  {
    std::mt19937 rng(7);
    static constexpr char kAlphabet[] = "ab\r\n\r\n\xB0\xA1\xFF";
    for (char& c : sent)
      c = rng() % 4 == 0 ? static_cast<char>(rng()) : kAlphabet[rng() % 9];
  }
  Start();
  form->CB_HexGet->setChecked(modes.hex);
  form->CB_Show->setChecked(modes.lineByLine);
  // The arrivals as the port cut them: the window's handler, behind a hook that
  // notes each announced count.
  std::vector<std::uint16_t> arrivals;
  form->ComPort1->SetOnTrigger(
      [&](port::TApdComPort& cp, std::uint16_t msg, std::uint16_t handle, std::uint16_t data) {
        if (msg == port::TriggerAvail) arrivals.push_back(data);
        form->ComPort1Trigger(cp, msg, handle, data);
      });
  std::thread writer([&] {
    std::mt19937 rng(3);
    std::size_t at = 0;
    while (at < kTotal) {
      const std::size_t n = std::min<std::size_t>(1 + rng() % 8192, kTotal - at);
      Device(1).write(Bytes(std::string_view(sent).substr(at, n)));
      at += n;
      if (rng() % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    }
  });
  const bool all =
      WaitUntil([&] { return static_cast<std::size_t>(form->RecvCount) >= kTotal; }, 120s);
  writer.join();
  ASSERT_TRUE(all) << form->RecvCount << " of " << kTotal;
  RunEventsFor(50ms);
  EXPECT_EQ(static_cast<std::size_t>(form->RecvCount), kTotal);
  EXPECT_EQ(form->StatusBar->PanelText(2), "接收：" + QString::number(kTotal));

  std::string expected;
  std::size_t at = 0;
  for (const std::uint16_t n : arrivals) {
    ShowArrival(expected, std::string_view(sent).substr(at, n), modes);
    at += n;
  }
  EXPECT_EQ(at, kTotal);
  EXPECT_GT(arrivals.size(), 100u);
  const std::string shown = form->Memo_Show->Text();
  EXPECT_EQ(shown.size(), expected.size());
  EXPECT_TRUE(shown == expected) << "the view differs from the model of the modes";
}

std::string ModesName(const ::testing::TestParamInfo<Modes>& param) {
  return std::string(param.param.hex ? "Hex" : "Text") +
         (param.param.lineByLine ? "LineByLine" : "Accumulate");
}

INSTANTIATE_TEST_SUITE_P(AllModes, ReceiveFloodTest,
                         ::testing::Values(Modes{false, false}, Modes{false, true},
                                           Modes{true, false}, Modes{true, true}),
                         ModesName);

}  // namespace
}  // namespace tarsimo::app::testing
