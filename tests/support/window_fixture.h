#pragma once
// The main window under test over a settings file in a temporary folder, opened as
// start-up opens it and shown on the offscreen platform. The file starts with a
// "Ports" section that the test fills with the ports it uses, mapped to its test
// devices, so that no test reaches a device of the machine.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "app/commmain.h"

namespace tarsimo::portsetup {
class SelectorBox;
}

namespace tarsimo::testing {

class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;
  // The window goes before the test devices of a derived fixture do.
  void TearDown() override;

  // Maps ComN to `path` with a line added to the settings file; the port reads the
  // mapping at each opening.
  void MapPort(int n, const std::string& path);
  // Adds lines to the settings file.
  void AddSettings(const QByteArray& lines);
  QByteArray SettingsText() const;
  QString InFolder(const QString& name) const;

  // Creates the window as start-up does, hidden.
  void Create();
  // Shows the window created; true once it is exposed.
  [[nodiscard]] bool Show();
  // Creates and shows the window.
  void Start();

  QColor Lamp() const;
  // True once the lamp has turned lime.
  bool LampLimeSoon();
  static void Click(QWidget* control);
  // Picks entry `index` from the selector's list with the mouse.
  static void PickFromList(portsetup::SelectorBox* box, int index);

  QTemporaryDir folder;
  std::string settingsPath;
  std::unique_ptr<app::TMainForm> form;
};

}  // namespace tarsimo::testing
