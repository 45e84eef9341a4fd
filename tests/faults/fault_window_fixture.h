#pragma once
// The main window shown offscreen with Com1 mapped, through the settings file, to a
// symbolic link in the fixture's temporary folder. The test re-points the link at
// each new pseudo-terminal, as a replugged adapter comes back under the same name;
// other ports are mapped case by case to whatever a fault needs.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/commmain.h"
#include "app/shape.h"
#include "portsetup/port_reopen.h"
#include "portsetup/selector_box.h"
#include "support/event_pump.h"
#include "support/modal_watcher.h"
#include "support/pty_device.h"
#include "support/window_fixture.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::faults::testing {

using namespace std::chrono_literals;
using tarsimo::testing::ModalWatcher;
using tarsimo::testing::PtyDevice;
using tarsimo::testing::RunEventsFor;
using tarsimo::testing::SleepUntil;
using tarsimo::testing::WaitUntil;

inline const QString kPortFailed = QStringLiteral("串口不存在或被占用。");

// Entries of a folder of /proc/self: descriptors or threads of this process.
inline std::size_t EntriesIn(const char* folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
    ++n;
  return n;
}
inline std::size_t OpenDescriptors() {
  return EntriesIn("/proc/self/fd");
}
inline std::size_t Threads() {
  return EntriesIn("/proc/self/task");
}

// What the descriptors and threads of this process are, for a failure's message.
inline std::string ProcessInventory() {
  std::string text = "descriptors:";
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    text += " " + std::filesystem::read_symlink(entry.path(), ec).string();
  }
  text += "\nthreads:";
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    QFile comm(QString::fromStdString((entry.path() / "comm").string()));
    if (comm.open(QIODevice::ReadOnly)) text += " " + comm.readAll().trimmed().toStdString();
  }
  return text;
}

// Qt's raster painting fills on the global thread pool, whose threads (each with an
// event descriptor) come and go with the painting load. To count what the program
// leaves behind, the pool is brought to its full size once and kept there.
inline bool HoldThreadPoolAtFullSize() {
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setExpiryTimeout(-1);
  const int n = pool->maxThreadCount();
  std::atomic<int> arrived{0}, finished{0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int i = 0; i < n; ++i)
    pool->start([&] {
      ++arrived;
      while (arrived.load() < n && std::chrono::steady_clock::now() < deadline)
        QThread::msleep(1);
      ++finished;
    });
  while (finished.load() < n)
    QThread::msleep(1);
  return arrived.load() == n;
}

class FaultWindowTest : public tarsimo::testing::WindowTest {
 protected:
  FaultWindowTest() : device(std::make_unique<PtyDevice>()) {
    link = InFolder("ttyCom1").toStdString();
    PointLinkAt(device->slavePath());
    MapPort(1, link);
  }

  // Re-points Com1's link in one step: a new link renamed over the old one.
  void PointLinkAt(const std::string& target) {
    const std::string fresh = link + ".new";
    std::filesystem::remove(fresh);
    std::filesystem::create_symlink(target, fresh);
    ASSERT_EQ(std::rename(fresh.c_str(), link.c_str()), 0);
  }

  // Com1's device comes back as a new pseudo-terminal behind the same link. The old
  // device keeps its slave until the link has moved on, so its number, and with it
  // its path, is never handed out again while the link could lead there.
  void ReplugDevice() {
    auto fresh = std::make_unique<PtyDevice>();
    PointLinkAt(fresh->slavePath());
    device = std::move(fresh);
  }

  // Picks entry `index` of the port selector with the mouse.
  void PickPort(int index) { PickFromList(form->CB_ComNum, index); }

  // The device sends `bytes`; true once the window has counted and shown them all.
  bool Receives(const QByteArray& bytes) {
    const std::int32_t before = form->RecvCount;
    device->write(bytes);
    const bool counted = WaitUntil([&] { return form->RecvCount >= before + bytes.size(); });
    return counted && form->RecvCount == before + bytes.size() &&
           QByteArray::fromStdString(form->Memo_Show->Text()).contains(bytes);
  }
  // The user sends `text` with the send button; true once the device has it all.
  bool Sends(const QByteArray& text) {
    const std::int32_t before = form->SendCount;
    form->SendMemo->SetText(text.toStdString());
    Click(form->Btn_Send);
    return form->SendCount == before + text.size() &&
           device->read(static_cast<std::size_t>(text.size()), tarsimo::testing::kWaitLimit) ==
               text;
  }

  std::string link;
  std::unique_ptr<PtyDevice> device;  // Com1's device, behind the link
};

}  // namespace tarsimo::faults::testing
