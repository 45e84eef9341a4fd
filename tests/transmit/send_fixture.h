#pragma once
// A sender on a real port whose Com1 is a fresh pseudo-terminal, with the window's
// collaborators held by the test: the send box text, the hexadecimal choice, the
// event handling between pieces, the waits, the message boxes, panel 1 and the
// switch of automatic sending.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "port/com_port.h"
#include "support/event_pump.h"
#include "support/output_buffer_holder.h"
#include "support/pty_device.h"
#include "transmit/sender.h"

namespace tarsimo::transmit::test {

using namespace std::chrono_literals;

class SendTest : public ::testing::Test {
 protected:
  SendTest() {
    port.SetComNumber(1);
    port.SetDeviceResolver([this](std::uint16_t n) -> std::optional<std::string> {
      if (n == 1) return device.slavePath();
      return std::nullopt;
    });
  }

  void OpenPort() {
    port.SetOpen(true);
    ASSERT_TRUE(port.Open());
  }

  // Everything that reached the device until the line has been quiet a while, and
  // at least `atLeast` bytes however long they take.
  QByteArray Line(std::size_t atLeast = 0) {
    QByteArray line = device.read(atLeast, tarsimo::testing::kWaitLimit);
    return line + device.readUntilQuiet(300ms);
  }

  // Waits until the port has written every queued byte, then reads them: at least
  // `atLeast` bytes, and what else comes before the line is quiet.
  QByteArray DrainedLine(std::size_t atLeast = 0) {
    tarsimo::testing::SleepUntil([&] { return port.PortOutputUsed() == 0; });
    QByteArray line = device.read(atLeast, tarsimo::testing::kWaitLimit);
    return line + device.readUntilQuiet(50ms);
  }

  // How many bytes a line of `total` bytes still lacks with `got` read.
  static std::size_t Rest(std::size_t total, std::size_t got) {
    return total > got ? total - got : 0;
  }

  tarsimo::testing::PtyDevice device;
  port::TApdComPort port;
  std::int32_t sendCount = 0;

  std::string box;   // the send box's text
  bool hex = false;  // CB_hexSend
  // What "handle all pending events once" does; by default the real thing.
  std::function<void()> onEvents = [] { QCoreApplication::processEvents(); };
  std::function<void(const QString&)> onMessage;  // runs inside the "box"
  std::function<void(int ms)> onWait;             // runs inside a wait, before the time passes
  int eventRuns = 0;
  std::vector<int> sleeps;
  std::vector<QString> messages;
  std::vector<QString> panel1;
  int autoSendOffs = 0;
  std::string lineEnd;                  // what the send menu's line end appends
  std::vector<std::string> clickTexts;  // the texts of the sends by click

  Sender sender{port, sendCount,
                SendCollaborators{
                    .sendText = [this] { return box; },
                    .hexMode = [this] { return hex; },
                    .processEvents =
                        [this] {
                          ++eventRuns;
                          onEvents();
                        },
                    .wait =
                        [this](int ms) {
                          sleeps.push_back(ms);
                          if (onWait) onWait(ms);
                          QThread::msleep(static_cast<unsigned long>(ms));
                        },
                    .showMessage =
                        [this](const QString& m) {
                          messages.push_back(m);
                          if (onMessage) onMessage(m);
                        },
                    .setPanel1 = [this](const QString& text) { panel1.push_back(text); },
                    .autoSendOff = [this] { ++autoSendOffs; },
                    .lineEnd = [this] { return lineEnd; },
                    .sentByClick = [this](const std::string& text) { clickTexts.push_back(text); },
                }};
};

inline std::string Repeat(std::string_view unit, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i)
    s += unit;
  return s;
}

}  // namespace tarsimo::transmit::test
