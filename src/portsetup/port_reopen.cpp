/*
 * Closes the port, writes the port box's settings into it and opens it again unless told to keep
 * it closed. ComPortInitGuarded runs ReopenPort and turns an exception into a message and false,
 * while ApplyCloseSwitch lets one pass to its caller. The lamp, the sleep and the message box are
 * callbacks that the caller supplies.
 */
#include "portsetup/port_reopen.h"

#include "common/failure_hint.h"
#include "common/int_convert.h"
#include "portsetup/parity_table.h"

namespace tarsimo::portsetup {

QString PortFailedText() {
  return QCoreApplication::translate("tarsimo::portsetup::PortReopen", kPortFailedMessage);
}

void ReopenPort(port::TApdComPort& port, const PortBoxReading& box,
                const ReopenCollaborators& with) {
  port.SetOpen(false);
  with.paintLamp(kLampClosed);
  with.sleep(kReopenPauseMs);
  // Entries count from 0 and port numbers from 1: entry 2 gives 3, and no selection (-1) gives 0.
  port.SetComNumber(static_cast<std::uint16_t>(box.comIndex + 1));
  port.SetBaud(StrToInt(box.baudText));
  port.SetParity(ParityFromIndex(box.parityIndex));
  port.SetDataBits(static_cast<std::uint16_t>(StrToInt(box.dataBitsText)));
  port.SetStopBits(static_cast<std::uint16_t>(StrToInt(box.stopBitsText)));
  if (!box.keepClosed) port.SetOpen(true);
}

bool ComPortInitGuarded(port::TApdComPort& port, const PortBoxReading& box,
                        const ReopenCollaborators& with) {
  try {
    ReopenPort(port, box, with);
    return true;
  } catch (const std::exception& e) {
    QString message = PortFailedText();
    if (const std::string hint = HintOf(e); !hint.empty())
      message += QLatin1Char('\n') + QString::fromStdString(hint);
    with.showMessage(message);
    return false;
  } catch (...) {
    with.showMessage(PortFailedText());
    return false;
  }
}

void ApplyCloseSwitch(port::TApdComPort& port, bool ticked, const PaintLamp& paint) {
  if (ticked) {
    port.SetOpen(false);
    paint(kLampClosed);
  } else {
    port.SetOpen(true);
    paint(kLampOpen);
  }
}

}  // namespace tarsimo::portsetup
