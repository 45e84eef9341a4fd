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
#include <memory>

#include "about/about.h"
#include "app/commmain.h"
#include "app/shape.h"
#include "app/status_bar.h"
#include "portsetup/port_reopen.h"
#include "portsetup/selector_box.h"
#include "receive/find_dialog.h"
#include "support/event_pump.h"
#include "support/modal_watcher.h"
#include "support/pty_device.h"

namespace tarsimo::app::testing {

using namespace std::chrono_literals;
using tarsimo::testing::ModalWatcher;
using tarsimo::testing::PtyDevice;
using tarsimo::testing::RunEventsFor;
using tarsimo::testing::WaitUntil;

inline constexpr int kDevices = 11;
inline const QString kPortFailed = QStringLiteral("串口不存在或被占用。");

class MainFormTest : public ::testing::Test {
 protected:
  MainFormTest() {
    QApplication::setApplicationName(QStringLiteral("Tarsimo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarsimo"));
    QByteArray ports = "[Ports]\r\n";
    for (int i = 0; i < kDevices; ++i) {
      devices[static_cast<std::size_t>(i)] = std::make_unique<PtyDevice>();
      ports += "Com" + QByteArray::number(i + 1) + "=" +
               QByteArray::fromStdString(Device(i + 1).slavePath()) + "\r\n";
    }
    ports += "Com12=" + QDir(folder.path()).filePath("no-such-device").toUtf8() + "\r\n";
    settingsPath = QDir(folder.path()).filePath("tarsimo.INI").toStdString();
    QFile file(QString::fromStdString(settingsPath));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ports);
  }

  PtyDevice& Device(int comNumber) { return *devices.at(static_cast<std::size_t>(comNumber - 1)); }

  // Adds lines to the settings file.
  void AddSettings(const QByteArray& lines) {
    QFile file(QString::fromStdString(settingsPath));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(lines);
  }
  QByteArray SettingsText() const {
    QFile file(QString::fromStdString(settingsPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Creates the window as start-up does, hidden.
  void Create() {
    form = std::make_unique<TMainForm>(settingsPath);
    form->AboutBox = new about::TAboutBox(form.get());
  }
  // Creates and shows the window.
  void Start() {
    Create();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
  }

  QColor Lamp() const { return form->Shape_ComState->BrushColor(); }
  bool LampLimeSoon() {
    return WaitUntil([&] { return Lamp() == portsetup::kLampOpen; });
  }
  std::optional<port::AppliedSettings> Applied() const { return form->ComPort1->Applied(); }

  // Tabs into a selector, so that its whole text is highlighted, and types `text`.
  static void TypeInto(portsetup::SelectorBox* box, const std::string& text) {
    box->setFocus();
    box->lineEdit()->selectAll();
    for (char c : text)
      QTest::keyClick(box, c);
  }
  // Picks entry `index` from the selector's list with the mouse.
  static void PickFromList(portsetup::SelectorBox* box, int index) {
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window(), 30000));
    const QRect item = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_TRUE(WaitUntil([&] { return !list->window()->isVisible(); }));
  }

  QTemporaryDir folder;
  std::array<std::unique_ptr<PtyDevice>, kDevices> devices;
  std::string settingsPath;
  std::unique_ptr<TMainForm> form;
};

}  // namespace tarsimo::app::testing
