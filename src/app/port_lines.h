#pragma once
// The port menu's control-line entries and the input-line lamps of the main window:
// DTR and RTS (checked, as the designed port raises them), RTS/CTS flow control
// (off), the reset pulse (DTR and RTS dropped for 100 ms) and the break (250 ms).
// The three choices are kept in the settings file's section of added choices as
// Dtr, Rts and HardwareFlow. The lamps sit in the menu bar's right corner, where
// they move no control of the window, and show what the port reports.

#include <QObject>
#include <chrono>

class QAction;

namespace tarsimo::settings {
template <typename T>
class AddedSetting;
}

namespace tarsimo::app {

class LineLamps;
class TMainForm;

class PortLines : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kPulse{100};
  static constexpr std::chrono::milliseconds kBreak{250};

  // Declares the choices, adds the entries to the port menu and the lamps to the bar.
  explicit PortLines(TMainForm& form);
  // Gives the port and the entries the choices FormCreate has read.
  void Apply();

  void PulseClick();
  void BreakClick();

  QAction* Dtr = nullptr;
  QAction* Rts = nullptr;
  QAction* HardwareFlow = nullptr;
  QAction* Pulse = nullptr;
  QAction* Break = nullptr;
  LineLamps* Lamps = nullptr;

 private:
  void ShowLines();

  TMainForm& form_;
  settings::AddedSetting<bool>* dtr_ = nullptr;
  settings::AddedSetting<bool>* rts_ = nullptr;
  settings::AddedSetting<bool>* flow_ = nullptr;
};

}  // namespace tarsimo::app
