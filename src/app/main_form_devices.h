#pragma once
// Where the main window's port finds its devices: ComN through the settings file's
// "Ports" section, else the Nth serial device present; the port-choice dialog lists
// the devices present.

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commmain.h"
#include "settings/ini_text.h"

namespace tarsimo::app {

// The settings file of the running program (settings/settings_path.h).
std::string ApplicationSettingsFile();

// The entries of the settings file's "Ports" section from the reading at start, while
// the first show still opens the port; none afterwards.
using PortsReadAtStart = std::shared_ptr<std::optional<std::vector<settings::IniEntry>>>;

// Reads the settings file and the devices present each time it is asked (the port
// asks it when it opens), but takes the Ports entries from `atStart` while it holds
// them.
TMainForm::DeviceResolver SettingsDeviceResolver(const std::string& settingsPath,
                                                 PortsReadAtStart atStart = {});
// Each call reads the settings file (or takes `atStart`'s entries, as above) and the
// devices present once; what it gives tells every port number's tooltip from that
// reading.
TMainForm::DeviceSnapshot SettingsDeviceSnapshot(const std::string& settingsPath,
                                                 PortsReadAtStart atStart = {});
// Each port number's tooltip from what `resolver` answers at the time of asking.
TMainForm::DeviceTooltips ResolverTooltips(TMainForm::DeviceResolver resolver);
// The devices present, each with the first of Com1 to Com12 that the settings file
// maps to it (0 when none does), from one reading.
TMainForm::DeviceLister PresentDeviceLister(const std::string& settingsPath);

// The port selector entry's tooltip: the device path, or that there is none.
QString DeviceTooltip(const std::optional<std::string>& devicePath);
// The tooltip of an entry that the settings file maps to no device (an empty value).
QString UnmappedTooltip();

}  // namespace tarsimo::app
