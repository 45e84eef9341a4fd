#pragma once
// A main window under test: a settings file in a temporary folder whose "Ports"
// section maps Com1 to Com11 to pseudo-terminal test devices and Com12 to a path
// that does not exist, so no test ever reaches a device of the machine. The file
// holds no other section, so the window starts as on a first start.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/commmain.h"
#include "app/shape.h"
#include "app/status_bar.h"
#include "portsetup/port_reopen.h"
#include "portsetup/selector_box.h"
#include "support/event_pump.h"
#include "support/modal_watcher.h"
#include "support/pty_device.h"
#include "support/window_fixture.h"

namespace tarsimo::app::testing {

using namespace std::chrono_literals;
using tarsimo::testing::ModalWatcher;
using tarsimo::testing::PtyDevice;
using tarsimo::testing::RunEventsFor;
using tarsimo::testing::WaitUntil;

inline constexpr int kDevices = 11;
inline const QString kPortFailed = QStringLiteral("串口不存在或被占用。");

class MainFormTest : public tarsimo::testing::WindowTest {
 protected:
  MainFormTest() {
    for (int i = 0; i < kDevices; ++i) {
      devices[static_cast<std::size_t>(i)] = std::make_unique<PtyDevice>();
      MapPort(i + 1, Device(i + 1).slavePath());
    }
    MapPort(12, InFolder("no-such-device").toStdString());
  }

  PtyDevice& Device(int comNumber) { return *devices.at(static_cast<std::size_t>(comNumber - 1)); }

  // `bytes` arrive from the device on Com1: written there, and waited for until the
  // window has counted them.
  void Arrive(std::string_view bytes) {
    const std::int32_t before = form->RecvCount;
    Device(1).write(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    ASSERT_TRUE(WaitUntil([&] {
      return form->RecvCount == before + static_cast<std::int32_t>(bytes.size());
    })) << "arrival of "
        << bytes.size() << " bytes: " << bytes.substr(0, 64);
  }

  std::optional<port::AppliedSettings> Applied() const { return form->ComPort1->Applied(); }

  // Tabs into a selector, so that its whole text is highlighted, and types `text`.
  static void TypeInto(portsetup::SelectorBox* box, const std::string& text) {
    box->setFocus();
    box->lineEdit()->selectAll();
    for (char c : text)
      QTest::keyClick(box, c);
  }

  std::array<std::unique_ptr<PtyDevice>, kDevices> devices;
};

}  // namespace tarsimo::app::testing
