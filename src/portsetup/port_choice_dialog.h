#pragma once
// The port-choice dialog, asked when the port opens with no port number: it lists
// the serial devices present and opens the one chosen. No device is chosen when it
// opens, and "OK" (also Enter) is disabled until the user picks one, so that no
// key press opens a device unasked (the first device may be the machine's
// console line, which is listed last and marked). "OK" gives the chosen device;
// "Cancel" and closing the dialog give nothing, which the port turns into
// ENoPortSelected. Refresh lists the devices present anew while the dialog is open
// (a device plugged in or pulled out): the device chosen stays chosen while it is
// listed.
// Below the list a field takes a network serial port's address instead
// (rfc2217://host:port or tcp://host:port); typing there clears the list's choice
// and picking a device clears the field. "OK" on a malformed address says so and
// keeps the dialog open; whether the server answers the port tells when it opens.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "port/port_types.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tarsimo::portsetup {

// One device the dialog offers.
struct OfferedDevice {
  std::uint16_t comNumber = 0;  // the ComN it stands for, 0 if none
  std::string devicePath;       // e.g. /dev/ttyUSB0
  std::string description;      // e.g. the USB adapter's product name; may be empty
  bool systemConsole = false;   // the kernel's console runs on it
};

// The list entry's text: "Com1  /dev/ttyUSB0  (FT232R USB UART)", and for the
// system console "/dev/ttyS0  (console)".
QString OfferedDeviceText(const OfferedDevice& device);

using DeviceLister = std::function<std::vector<OfferedDevice>()>;

class TComSelectForm : public QDialog {
  Q_OBJECT

 public:
  explicit TComSelectForm(std::vector<OfferedDevice> devices, QWidget* parent = nullptr);
  // Lists what `lister` gives, now and at each Refresh.
  explicit TComSelectForm(DeviceLister lister, QWidget* parent = nullptr);

  void Refresh();

  // The device chosen in the list, nothing while none is.
  std::optional<port::PortChoice> Chosen() const;

  QComboBox* PortList() const { return portList_; }
  QLineEdit* AddressField() const { return address_; }
  QPushButton* OkButton() const { return ok_; }

  void accept() override;

 private:
  QString typedAddress() const;

  DeviceLister lister_;
  std::vector<OfferedDevice> devices_;
  QComboBox* portList_;
  QLineEdit* address_;
  QPushButton* ok_;
};

// Shows the dialog modally; the device chosen with "OK", or nothing.
std::optional<port::PortChoice> ChoosePort(std::vector<OfferedDevice> devices);
// The same over a lister; `whileOpen` is given the dialog before it shows (to bind
// its Refresh to the events that tell of devices coming and going).
std::optional<port::PortChoice> ChoosePort(DeviceLister lister,
                                           const std::function<void(TComSelectForm&)>& whileOpen);

}  // namespace tarsimo::portsetup
