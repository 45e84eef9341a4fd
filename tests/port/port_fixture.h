#pragma once
// A port under test with Com1 mapped to a fresh pseudo-terminal, and a record of
// every trigger it raises.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QThread>
#include <memory>
#include <vector>

#include "port/com_port.h"
#include "support/byte_pattern.h"
#include "support/event_pump.h"
#include "support/pty_device.h"

namespace tarsimo::port::testing {

using namespace std::chrono_literals;
using tarsimo::testing::PatternByte;
using tarsimo::testing::PatternBytes;
using tarsimo::testing::PtyDevice;
using tarsimo::testing::RunEventsFor;
using tarsimo::testing::SleepUntil;
using tarsimo::testing::WaitUntil;

struct TriggerRecord {
  std::uint16_t msg;
  std::uint16_t handle;
  std::uint16_t data;
};

class PortTest : public ::testing::Test {
 protected:
  PortTest() : device(std::make_unique<PtyDevice>()) {
    port.SetComNumber(1);
    port.SetDeviceResolver([this](std::uint16_t n) -> std::optional<std::string> {
      if (n == 1 && device) return device->slavePath();
      return std::nullopt;
    });
    // By default every announced byte is taken.
    port.SetOnTrigger(
        [this](TApdComPort& cp, std::uint16_t msg, std::uint16_t handle, std::uint16_t data) {
          triggers.push_back({msg, handle, data});
          for (int i = 0; i < data; ++i)
            received.append(static_cast<char>(cp.PortReadByte()));
        });
  }

  // Waits, handling no event, until the worker has staged n bytes: a delivery
  // handled afterwards sees them all, however the kernel split them.
  bool waitStaged(std::size_t n) {
    return SleepUntil([&] { return port.StagedBytes() >= n; }) && port.StagedBytes() == n;
  }

  bool receiveCount(qsizetype n) {
    return WaitUntil([&] { return received.size() >= n; });
  }

  std::unique_ptr<PtyDevice> device;
  TApdComPort port;
  std::vector<TriggerRecord> triggers;
  QByteArray received;
};

}  // namespace tarsimo::port::testing
