// The control lines: DTR and RTS as chosen, the pulse, the break, RTS/CTS flow
// control and the input lines. A pseudo-terminal has no modem control, so the
// driver's calls are a stand-in that keeps the lines (support/fake_modem_lines.h);
// the port and its worker above them are the real ones.
#include <QSignalSpy>

#include "port_fixture.h"
#include "support/fake_modem_lines.h"

namespace tarsimo::port::testing {
namespace {

using tarsimo::testing::FakeModemLines;
using Call = FakeModemLines::Call;
using Kind = FakeModemLines::Kind;

class ControlLinesTest : public PortTest {
 protected:
  ControlLinesTest() { port.SetModemLines(lines); }

  bool OutputSoon(int expected) {
    return SleepUntil([&] { return lines->Output() == expected; });
  }

  std::shared_ptr<FakeModemLines> lines = std::make_shared<FakeModemLines>();
};

TEST_F(ControlLinesTest, DtrAndRtsFollowTheChoiceAtOnceAndAcrossReopening) {
  port.SetOpen(true);
  EXPECT_EQ(lines->Output(), kLineDtr | kLineRts);  // raised at the opening, by default
  ASSERT_TRUE(port.Applied());
  EXPECT_TRUE(port.Applied()->dtr);

  port.SetDtr(false);
  EXPECT_TRUE(OutputSoon(kLineRts));
  port.SetRts(false);
  EXPECT_TRUE(OutputSoon(0));
  port.SetRts(true);
  EXPECT_TRUE(OutputSoon(kLineRts));

  // A choice made while closed, and one kept from before, hold at the next opening.
  port.SetOpen(false);
  port.SetRts(false);
  lines->ForgetCalls();
  port.SetOpen(true);
  EXPECT_EQ(lines->Output(), 0);
  EXPECT_EQ(lines->Calls(), (std::vector<Call>{{Kind::Drop, kLineDtr | kLineRts}}));
  EXPECT_FALSE(port.Applied()->dtr);
  EXPECT_FALSE(port.Applied()->rts);
  // The port still carries bytes both ways.
  device->write("in");
  ASSERT_TRUE(receiveCount(2));
  port.PortWriteText("out");
  EXPECT_EQ(device->read(3, 30s), "out");
}

TEST_F(ControlLinesTest, PulseDropsBothLinesThenGivesThemTheirChosenStates) {
  port.SetDtr(false);
  port.SetOpen(true);
  lines->ForgetCalls();
  ASSERT_TRUE(port.PulseLines(100ms));
  ASSERT_TRUE(SleepUntil([&] { return lines->Calls().size() >= 3; }));
  EXPECT_EQ(lines->Calls(), (std::vector<Call>{{Kind::Drop, kLineDtr | kLineRts},
                                               {Kind::Raise, kLineRts},
                                               {Kind::Drop, kLineDtr}}));
  EXPECT_EQ(lines->Output(), kLineRts);

  // A choice made during a pulse is what the pulse ends in.
  lines->ForgetCalls();
  ASSERT_TRUE(port.PulseLines(200ms));
  ASSERT_TRUE(SleepUntil([&] { return !lines->Calls().empty(); }));
  port.SetDtr(true);
  ASSERT_TRUE(SleepUntil([&] { return lines->Calls().size() >= 2; }));
  EXPECT_EQ(lines->Calls(), (std::vector<Call>{{Kind::Drop, kLineDtr | kLineRts},
                                               {Kind::Raise, kLineDtr | kLineRts}}));
}

TEST_F(ControlLinesTest, BreakIsHeldThenClearedWhileBytesGoOnFlowing) {
  port.SetOpen(true);
  lines->ForgetCalls();
  ASSERT_TRUE(port.SendBreak(250ms));
  ASSERT_TRUE(SleepUntil([&] { return lines->Breaking(); }));
  // The worker is not blocked by the break: what comes meanwhile is read.
  device->write("during");
  ASSERT_TRUE(receiveCount(6));
  ASSERT_TRUE(SleepUntil([&] { return !lines->Breaking(); }));
  EXPECT_EQ(lines->Calls(), (std::vector<Call>{{Kind::BreakOn, 0}, {Kind::BreakOff, 0}}));
}

TEST_F(ControlLinesTest, InputLinesReachThePortWithANoticeAndAreUnknownWhileClosed) {
  QSignalSpy changed(&port, &TApdComPort::LinesChanged);
  EXPECT_FALSE(port.Lines().known);
  lines->SetInput(kLineCts | kLineDcd);
  port.SetOpen(true);
  EXPECT_EQ(port.Lines(), (InputLines{true, true, false, true, false}));
  EXPECT_EQ(changed.count(), 1);

  struct Step {
    int input;
    InputLines shown;
  };
  for (const Step& step : {Step{kLineDsr, {true, false, true, false, false}},
                           Step{kLineRi | kLineCts, {true, true, false, false, true}},
                           Step{0, {true, false, false, false, false}}}) {
    lines->SetInput(step.input);
    EXPECT_TRUE(WaitUntil([&] { return port.Lines() == step.shown; })) << step.input;
  }
  port.SetOpen(false);
  EXPECT_EQ(port.Lines(), InputLines{});
}

TEST_F(ControlLinesTest, ClosedPortNeitherPulsesNorBreaks) {
  EXPECT_FALSE(port.PulseLines(100ms));
  EXPECT_FALSE(port.SendBreak(250ms));
  port.SetDtr(false);
  RunEventsFor(50ms);
  EXPECT_TRUE(lines->Calls().empty());
}

// A device without modem control, as a pseudo-terminal is: it opens, carries bytes,
// its input lines stay unknown without a notice, and it is not asked again.
TEST_F(ControlLinesTest, DeviceThatRefusesTheLinesOpensAndIsLeftAlone) {
  for (const bool systemCalls : {true, false}) {
    SCOPED_TRACE(systemCalls ? "the pseudo-terminal's own driver" : "a refusing stand-in");
    lines->Refuse(ENOTTY);
    port.SetModemLines(systemCalls ? nullptr : lines);
    QSignalSpy changed(&port, &TApdComPort::LinesChanged);
    port.SetOpen(true);
    ASSERT_TRUE(port.Open());
    EXPECT_FALSE(port.Lines().known);
    EXPECT_TRUE(port.PulseLines(100ms));
    EXPECT_TRUE(port.SendBreak(250ms));
    port.SetDtr(false);
    RunEventsFor(400ms);
    EXPECT_EQ(changed.count(), 0);
    if (!systemCalls) {
      EXPECT_EQ(lines->Reads(), 1);
    }
    received.clear();
    device->write("still");
    ASSERT_TRUE(receiveCount(5));
    port.SetOpen(false);
    port.SetDtr(true);
  }
}

TEST_F(ControlLinesTest, HardwareFlowControlIsALineSettingOffByDefault) {
  port.SetOpen(true);
  EXPECT_FALSE(device->slaveTermios().hardwareFlow);
  EXPECT_FALSE(port.Applied()->hardwareFlow);
  port.SetHardwareFlow(true);  // reopens the open port
  ASSERT_TRUE(port.Open());
  EXPECT_TRUE(device->slaveTermios().hardwareFlow);
  EXPECT_TRUE(port.Applied()->hardwareFlow);
  // The driver drives RTS then: the RTS choice waits, DTR still follows its own.
  port.SetRts(false);
  port.SetDtr(false);
  EXPECT_TRUE(OutputSoon(kLineRts));
  port.SetHardwareFlow(false);
  EXPECT_EQ(lines->Output(), 0);
  EXPECT_FALSE(device->slaveTermios().hardwareFlow);
}

}  // namespace
}  // namespace tarsimo::port::testing
