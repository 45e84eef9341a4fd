#pragma once
// The port-choice dialog, asked when the port opens with no port number: it lists
// the serial devices present and opens the one chosen. "OK" gives the chosen
// device; "Cancel", closing the dialog or an empty list give nothing, which the
// port turns into ENoPortSelected.

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "port/port_types.h"

class QComboBox;

namespace tarsimo::portsetup {

// One device the dialog offers.
struct OfferedDevice {
  std::uint16_t comNumber = 0;  // the ComN it stands for, 0 if none
  std::string devicePath;       // e.g. /dev/ttyUSB0
  std::string description;      // e.g. the USB adapter's product name; may be empty
};

// The list entry's text: "Com1  /dev/ttyUSB0  (FT232R USB UART)".
QString OfferedDeviceText(const OfferedDevice& device);

class TComSelectForm : public QDialog {
  Q_OBJECT

 public:
  explicit TComSelectForm(std::vector<OfferedDevice> devices, QWidget* parent = nullptr);

  // The device chosen in the list, nothing when the list is empty.
  std::optional<port::PortChoice> Chosen() const;

  QComboBox* PortList() const { return portList_; }

 private:
  std::vector<OfferedDevice> devices_;
  QComboBox* portList_;
};

// Shows the dialog modally; the device chosen with "OK", or nothing.
std::optional<port::PortChoice> ChoosePort(std::vector<OfferedDevice> devices);

}  // namespace tarsimo::portsetup
