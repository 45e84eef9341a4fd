/*
 * Builds the closures through which the main window turns port numbers into device paths and
 * tooltips. The resolver works out its number anew on each call, while the snapshot reads once and
 * answers many numbers from that reading. Both prefer the entries held from the start to the file
 * for as long as those are there.
 */
#include "main_form_devices.h"

#include <QCoreApplication>
#include <QFile>
#include <memory>

#include "settings/com_device_resolver.h"
#include "settings/settings_path.h"

namespace tarsimo::app {

std::string ApplicationSettingsFile() {
  return settings::ApplicationSettingsPath();
}

TMainForm::DeviceResolver SettingsDeviceResolver(const std::string& settingsPath,
                                                 PortsReadAtStart atStart) {
  return [settingsPath, atStart](std::uint16_t n) {
    // The pointer is null with the default argument; the optional it shares can be emptied after
    // this closure is made, which moves later calls to the file.
    if (atStart && *atStart) return settings::ResolveComDevice(**atStart, n);
    return settings::ResolveComDevice(settingsPath, n);
  };
}

TMainForm::DeviceSnapshot SettingsDeviceSnapshot(const std::string& settingsPath,
                                                 PortsReadAtStart atStart) {
  return [settingsPath, atStart]() -> TMainForm::DeviceTooltips {
    auto snapshot = atStart && *atStart
                        ? std::make_shared<const settings::ComDeviceSnapshot>(**atStart)
                        : std::make_shared<const settings::ComDeviceSnapshot>(settingsPath);
    // The captured pointer keeps the snapshot alive as long as the tooltip function.
    return [snapshot](std::uint16_t n) {
      return snapshot->MappedToNothing(n) ? UnmappedTooltip() : DeviceTooltip(snapshot->Resolve(n));
    };
  };
}

TMainForm::DeviceTooltips ResolverTooltips(TMainForm::DeviceResolver resolver) {
  return [resolver = std::move(resolver)](std::uint16_t n) {
    // An empty resolver counts as finding no device.
    return DeviceTooltip(resolver ? resolver(n) : std::nullopt);
  };
}

TMainForm::DeviceLister PresentDeviceLister(const std::string& settingsPath) {
  return [settingsPath] {
    const settings::ComDeviceSnapshot snapshot(settingsPath);
    std::vector<portsetup::OfferedDevice> offered;
    for (const port::SerialDevice& device : snapshot.Devices()) {
      std::uint16_t number = 0;
      // Stops at the first match: a device that both Com3 and Com7 resolve to is offered as 3.
      for (std::uint16_t n = 1; n <= 12 && number == 0; ++n)
        if (snapshot.Resolve(n) == device.path) number = n;
      offered.push_back({number, device.path, device.description, device.systemConsole});
    }
    return offered;
  };
}

QString DeviceTooltip(const std::optional<std::string>& devicePath) {
  if (!devicePath) return QCoreApplication::translate("tarsimo::app::TMainForm", "没有此设备");
  return QFile::decodeName(QByteArray::fromStdString(*devicePath));
}

QString UnmappedTooltip() {
  return QCoreApplication::translate("tarsimo::app::TMainForm",
                                     "未映射设备（设置文件中此端口为空）");
}

}  // namespace tarsimo::app
