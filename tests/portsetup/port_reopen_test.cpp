/*
 * Checks how the port is reopened from the settings boxes. ComPortInitGuarded closes the port,
 * stores the box values one after another and opens it again, unless the reading says to keep it
 * closed. It turns a failure at any of these steps into a false result and one message.
 * ApplyCloseSwitch opens or closes with the values already stored and lets exceptions through.
 * Painting, sleeping and messages are passed in as functions, so the fixture records them without
 * a window or a real wait.
 */
#include "portsetup/port_reopen.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <vector>

#include "port/com_port.h"
#include "support/pty_device.h"

namespace tarsimo::portsetup {
namespace {

using testing::PtyDevice;

// A port whose Com1 to Com3 are pseudo-terminals; Com4 names no device. Every lamp
// colour painted, every sleep and every message shown is recorded.
class Reopen : public ::testing::Test {
 protected:
  Reopen() {
    for (auto& device : devices)
      device = std::make_unique<PtyDevice>();
    // Com numbers start at 1 and the array at 0. A number without a device gives no value, which
    // the port reports as EBadId when opening.
    port.SetDeviceResolver([this](std::uint16_t n) -> std::optional<std::string> {
      if (n >= 1 && n <= 3) return devices[n - 1]->slavePath();
      return std::nullopt;
    });
  }
  // Closes the port while the pseudo-terminals and the resolver's target still exist.
  ~Reopen() override { port.SetOpen(false); }

  // The functions write to the fixture's own lists, so separate calls of Recorder add to the same
  // record.
  ReopenCollaborators Recorder() {
    ReopenCollaborators with;
    with.paintLamp = [this](const QColor& colour) { painted.push_back(colour); };
    with.sleep = [this](int ms) { slept.push_back(ms); };
    with.showMessage = [this](const QString& text) { messages.push_back(text); };
    return with;
  }
  // The indexes count from 0: comIndex 2 means Com3, and the default parityIndex 2 means pNone.
  // Baud, data bits and stop bits are text, as parsing them is part of what is tested. The final
  // false is keepClosed.
  static PortBoxReading Box(int comIndex, std::string baud, int parityIndex = 2,
                            std::string dataBits = "8", std::string stopBits = "1") {
    return {comIndex, std::move(baud), parityIndex, std::move(dataBits), std::move(stopBits),
            false};
  }

  // Declared before the port, so they are destroyed after it.
  std::unique_ptr<PtyDevice> devices[3];
  port::TApdComPort port;
  std::vector<QColor> painted;
  std::vector<int> slept;
  QStringList messages;
};

const QString kFailed = QStringLiteral("串口不存在或被占用。");

TEST_F(Reopen, OpensTheSelectedPortWithTheBoxSettingsAndPaintsOnlyRed) {
  ASSERT_TRUE(ComPortInitGuarded(port, Box(2, "19200", 3, "7", "2"), Recorder()));
  ASSERT_TRUE(port.Open());
  const auto applied = port.Applied();
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->devicePath, devices[2]->slavePath());
  EXPECT_EQ(applied->baud, 19200);
  EXPECT_EQ(applied->parity, port::pOdd);
  EXPECT_EQ(applied->dataBits, 7);
  EXPECT_EQ(applied->stopBits, 2);
  // Read back from the terminal itself, so this shows that the rate reached the line and not just
  // the port's own record.
  EXPECT_EQ(devices[2]->slaveTermios().ospeed, 19200u);
  // The closed colour is painted even though the opening succeeds; this function does not paint
  // the open one.
  EXPECT_EQ(painted, std::vector<QColor>{kLampClosed});
  EXPECT_EQ(slept, std::vector<int>{50});
  EXPECT_TRUE(messages.empty());
}

// With five data bits, the box text "2" stands for 1.5 stop bits.
TEST_F(Reopen, FiveDataBitsUseOneAndAHalfStopBits) {
  ASSERT_TRUE(ComPortInitGuarded(port, Box(0, "9600", 2, "5", "2"), Recorder()));
  ASSERT_TRUE(port.Applied());
  EXPECT_EQ(port.Applied()->stopBits, 1.5);
}

TEST_F(Reopen, EveryReopeningClosesFirstEvenOnTheSameSettings) {
  ASSERT_TRUE(ComPortInitGuarded(port, Box(0, "9600"), Recorder()));
  // A second holder of Com1 is refused while we hold it, and admitted after a
  // reopening that fails: the failing one closed ours first.
  port::TApdComPort other;
  // The resolver ignores the number, so both ports compete for the same device.
  other.SetDeviceResolver([this](std::uint16_t) { return devices[0]->slavePath(); });
  other.SetComNumber(1);
  EXPECT_THROW(other.SetOpen(true), port::EAlreadyOpen);
  // The empty baud text fails after the close and before any opening, which leaves the device free
  // for the other port.
  EXPECT_FALSE(ComPortInitGuarded(port, Box(0, ""), Recorder()));
  EXPECT_FALSE(port.Open());
  other.SetOpen(true);
  EXPECT_TRUE(other.Open());
}

TEST_F(Reopen, AnyFailureGivesTheOneMessageAndKeepsTheEarlierSettings) {
  struct Case {
    const char* what;
    PortBoxReading box;
    std::uint16_t comNumber;  // stored afterwards
    std::int32_t baud;
  };
  // The expected values show how far each row gets. The Com number is stored first, then the baud
  // rate: with an empty baud text, 3 is stored and 4800 stays, while with empty data bits 600 is
  // already stored. In the last two rows the values shown are stored and the opening fails. "96OO"
  // ends in two letters O.
  const Case cases[] = {
      {"empty baud text", Box(2, ""), 3, 4800},
      {"baud not a number", Box(1, "96OO"), 2, 4800},
      {"empty data bits", Box(1, "600", 2, ""), 2, 600},
      {"stop bits with trailing text", Box(1, "600", 2, "8", "1x"), 2, 600},
      {"no such device", Box(3, "1200"), 4, 1200},
      {"rate the line refuses", Box(0, "0"), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each row, so that a rate left untouched can be told from one stored by an earlier
    // row.
    port.SetBaud(4800);
    painted.clear();
    messages.clear();
    EXPECT_FALSE(ComPortInitGuarded(port, c.box, Recorder()));
    EXPECT_EQ(messages, QStringList{kFailed});
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.ComNumber(), c.comNumber);
    EXPECT_EQ(port.Baud(), c.baud);
    EXPECT_EQ(painted, std::vector<QColor>{kLampClosed});
  }
}

TEST_F(Reopen, HeldPortGivesTheMessage) {
  port::TApdComPort holder;
  holder.SetDeviceResolver([this](std::uint16_t) { return devices[1]->slavePath(); });
  holder.SetComNumber(2);
  holder.SetOpen(true);
  EXPECT_FALSE(ComPortInitGuarded(port, Box(1, "9600"), Recorder()));
  EXPECT_EQ(messages, QStringList{kFailed});
  EXPECT_FALSE(port.Open());
}

TEST_F(Reopen, CloseSwitchKeepsThePortClosedButStoresTheSettings) {
  ASSERT_TRUE(ComPortInitGuarded(port, Box(0, "9600"), Recorder()));
  PortBoxReading box = Box(1, "57600");
  box.keepClosed = true;
  // Keeping the port closed counts as success, so the result is true although the port is not
  // open.
  ASSERT_TRUE(ComPortInitGuarded(port, box, Recorder()));
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(port.Baud(), 57600);
  EXPECT_EQ(port.ComNumber(), 2);

  painted.clear();
  // Opens with what the previous call stored, Com2 at 57600, without reading the boxes again.
  ApplyCloseSwitch(port, false, Recorder().paintLamp);
  ASSERT_TRUE(port.Open());
  EXPECT_EQ(port.Applied()->devicePath, devices[1]->slavePath());
  EXPECT_EQ(port.Applied()->baud, 57600);
  EXPECT_EQ(painted, std::vector<QColor>{kLampOpen});

  ApplyCloseSwitch(port, true, Recorder().paintLamp);
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(painted, (std::vector<QColor>{kLampOpen, kLampClosed}));
}

TEST_F(Reopen, CloseSwitchLetsAFailedOpeningThroughWithoutPainting) {
  port.SetComNumber(4);
  EXPECT_THROW(ApplyCloseSwitch(port, false, Recorder().paintLamp), port::EBadId);
  EXPECT_FALSE(port.Open());
  // The lamp is painted after the opening has succeeded, so a failed one leaves its colour
  // unchanged.
  EXPECT_TRUE(painted.empty());
}

// Index -1, no selection, becomes Com number 0, for which the port asks its chooser. A chooser
// that gives nothing counts as a failed opening with the usual message; the second answer opens
// the chosen device.
TEST_F(Reopen, PortNumberZeroAsksTheChooser) {
  int asked = 0;
  port.SetPortChooser([&]() -> std::optional<port::PortChoice> {
    ++asked;
    if (asked == 1) return std::nullopt;
    return port::PortChoice{3, devices[2]->slavePath()};
  });
  EXPECT_FALSE(ComPortInitGuarded(port, Box(-1, "9600"), Recorder()));
  EXPECT_EQ(messages, QStringList{kFailed});
  EXPECT_TRUE(ComPortInitGuarded(port, Box(-1, "9600"), Recorder()));
  EXPECT_EQ(asked, 2);
  ASSERT_TRUE(port.Open());
  EXPECT_EQ(port.Applied()->devicePath, devices[2]->slavePath());
}

}  // namespace
}  // namespace tarsimo::portsetup
