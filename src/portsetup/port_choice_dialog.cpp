/*
 * Asks for a port, either a device from the list or a typed network address. The two exclude each
 * other: choosing a device clears the address, and typing an address deselects the device. OK is
 * enabled while one of them is present, accept() checks a typed address before the dialog closes,
 * and Chosen() then reads the answer from the widgets. The devices come from a lister, which
 * Refresh() calls again for a new list.
 */
#include "portsetup/port_choice_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/error_display.h"
#include "port/net_address.h"

namespace tarsimo::portsetup {

QString OfferedDeviceText(const OfferedDevice& device) {
  QString text;
  // Number 0 stands for a device without one and is left out; number 3 gives "Com3  /dev/ttyUSB0".
  if (device.comNumber != 0) text = QStringLiteral("Com%1  ").arg(device.comNumber);
  text += QString::fromStdString(device.devicePath);
  if (!device.description.empty())
    text += QStringLiteral("  (%1)").arg(QString::fromStdString(device.description));
  if (device.systemConsole) text += TComSelectForm::tr("  (console)");
  return text;
}

// Wraps the fixed list in a lister, so that both constructors share one path and Refresh() gets
// the same devices again.
TComSelectForm::TComSelectForm(std::vector<OfferedDevice> devices, QWidget* parent)
    : TComSelectForm(DeviceLister([devices = std::move(devices)] { return devices; }), parent) {}

// devices_ is filled by calling lister_, so the class must declare lister_ first: members are
// initialised in the order of declaration.
TComSelectForm::TComSelectForm(DeviceLister lister, QWidget* parent)
    : QDialog(parent),
      lister_(std::move(lister)),
      devices_(lister_()),
      portList_(new QComboBox(this)),
      address_(new QLineEdit(this)),
      ok_(new QPushButton(tr("OK"), this)) {
  setObjectName(QStringLiteral("ComSelectForm"));
  setWindowTitle(tr("Select Port"));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("The configured serial port is not valid."), this));
  layout->addWidget(new QLabel(tr("Please choose another port."), this));
  portList_->setObjectName(QStringLiteral("PortList"));
  for (const OfferedDevice& device : devices_)
    portList_->addItem(OfferedDeviceText(device));
  // A combo box selects its first item by itself; this undoes it, so that no device is taken
  // without a choice.
  portList_->setCurrentIndex(-1);
  layout->addWidget(portList_);
  address_->setObjectName(QStringLiteral("NetworkAddress"));
  address_->setPlaceholderText(tr("或输入网络端口：rfc2217://主机:端口 或 tcp://主机:端口"));
  layout->addWidget(address_);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(ok_, QDialogButtonBox::AcceptRole);
  ok_->setDefault(true);
  ok_->setEnabled(false);
  const auto enableOk = [this] {
    ok_->setEnabled(portList_->currentIndex() >= 0 || !typedAddress().isEmpty());
  };
  // The two handlers do not chase each other: clearing the address arrives below as empty text,
  // which leaves the list alone, and deselecting arrives here as -1, which leaves the address
  // alone.
  connect(portList_, &QComboBox::currentIndexChanged, this, [this, enableOk](int index) {
    if (index >= 0) address_->clear();
    enableOk();
  });
  connect(address_, &QLineEdit::textChanged, this, [this, enableOk] {
    if (!typedAddress().isEmpty()) portList_->setCurrentIndex(-1);
    enableOk();
  });
  buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QString TComSelectForm::typedAddress() const {
  return address_->text().trimmed();
}

// The button box's connection to QDialog::accept ends up here because the slot is virtual.
// Returning without calling the base keeps the dialog open for a correction.
void TComSelectForm::accept() {
  const QString address = typedAddress();
  if (!address.isEmpty() && !port::ParseNetAddress(address.toStdString())) {
    ShowSystemMessage(
        tr("网络端口地址 %1 格式不对，应为 rfc2217://主机:端口 或 tcp://主机:端口。").arg(address));
    return;
  }
  QDialog::accept();
}

// A typed address goes first and carries number 0. Otherwise the list index picks from devices_,
// which has to stay in step with the entries of portList_.
std::optional<port::PortChoice> TComSelectForm::Chosen() const {
  if (const QString address = typedAddress(); !address.isEmpty())
    return port::PortChoice{0, address.toStdString()};
  const int index = portList_->currentIndex();
  if (index < 0 || index >= static_cast<int>(devices_.size())) return std::nullopt;
  const OfferedDevice& device = devices_[static_cast<std::size_t>(index)];
  return port::PortChoice{device.comNumber, device.devicePath};
}

void TComSelectForm::Refresh() {
  // Read before devices_ is replaced, because the list index refers to the old devices.
  const std::optional<port::PortChoice> chosen = Chosen();
  devices_ = lister_();
  portList_->clear();
  for (const OfferedDevice& device : devices_)
    portList_->addItem(OfferedDeviceText(device));
  int index = -1;
  // A device is found again by its path, as its position may have shifted; one that has gone
  // leaves nothing selected.
  for (std::size_t i = 0; chosen && i < devices_.size(); ++i)
    if (devices_[i].devicePath == chosen->devicePath) index = static_cast<int>(i);
  portList_->setCurrentIndex(index);
}

std::optional<port::PortChoice> ChoosePort(std::vector<OfferedDevice> devices) {
  return ChoosePort(DeviceLister([devices = std::move(devices)] { return devices; }), {});
}

std::optional<port::PortChoice> ChoosePort(DeviceLister lister,
                                           const std::function<void(TComSelectForm&)>& whileOpen) {
  TComSelectForm dialog(std::move(lister));
  // Runs before exec() starts to block. The dialog is local, so a reference kept by the callback
  // must not be used after this function returns.
  if (whileOpen) whileOpen(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Chosen();
}

}  // namespace tarsimo::portsetup
