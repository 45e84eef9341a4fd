#pragma once
// Where the main window's port finds its devices: ComN through the settings file's
// "Ports" section, else the Nth serial device present; the port-choice dialog lists
// the devices present.

#include <QString>
#include <optional>
#include <string>

#include "app/commmain.h"

namespace tarsimo::app {

// The settings file beside the executable.
std::string ApplicationSettingsFile();

TMainForm::DeviceResolver SettingsDeviceResolver(const std::string& settingsPath);
// The devices present, each with the first of Com1 to Com12 that `resolver` maps to
// it (0 when none does).
TMainForm::DeviceLister PresentDeviceLister(TMainForm::DeviceResolver resolver);

// The port selector entry's tooltip: the device path, or that there is none.
QString DeviceTooltip(const std::optional<std::string>& devicePath);

}  // namespace tarsimo::app
