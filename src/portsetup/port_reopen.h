#pragma once
// Closing, reconfiguring and reopening the port from the five selectors of the port
// box, and the close-port switch.
//
// Principles of operation
// - Every reopening closes the port first, even on unchanged settings; output still
//   waiting is lost then. The lamp is painted red once the port is closed.
// - The port number and the parity come from the selected entries' indexes; the
//   baud rate, data bits and stop bits from the texts shown, so a typed value is
//   used as typed. The settings are written to the port one by one in a fixed
//   order; a failing step leaves the earlier ones stored in the port.
// - ComPortInit turns every failure into the one message "串口不存在或被占用。",
//   with the failure's hint (no permission, held by another program), if any, as
//   a second line; the close-port switch lets a failed opening through to the
//   default handler, which shows the hint in the same way.
// - The window supplies what needs it: the lamp, the sleep and the message box.

#include <QColor>
#include <QCoreApplication>
#include <QString>
#include <functional>
#include <string>

#include "port/com_port.h"

namespace tarsimo::portsetup {

inline const QColor kLampClosed{255, 0, 0};
inline const QColor kLampOpen{0, 255, 0};

// Paints the port-state lamp.
using PaintLamp = std::function<void(const QColor&)>;

inline constexpr int kReopenPauseMs = 50;

struct ReopenCollaborators {
  PaintLamp paintLamp;
  std::function<void(int ms)> sleep;                // block the thread
  std::function<void(const QString&)> showMessage;  // the program's own message box
};

// What the port box shows at the moment of a reopening. Texts are bytes in code
// page 936, as everywhere in the program.
struct PortBoxReading {
  int comIndex = -1;  // selected entry of the port selector, -1 for none
  std::string baudText;
  int parityIndex = -1;
  std::string dataBitsText;
  std::string stopBitsText;
  bool keepClosed = false;  // the close-port switch is ticked
};

// The reopening's steps without the guard: close, paint red, wait kReopenPauseMs,
// write the port number, baud rate, parity, data bits and stop bits in this order,
// then open unless the switch keeps the port closed. Throws what the port or the
// number conversion throws; the lamp is not painted lime on success (the state
// timer does that).
void ReopenPort(port::TApdComPort& port, const PortBoxReading& box,
                const ReopenCollaborators& with);

// The message every failed reopening shows.
inline constexpr const char* kPortFailedMessage =
    QT_TRANSLATE_NOOP("tarsimo::portsetup::PortReopen", "串口不存在或被占用。");
// kPortFailedMessage in the language of the user interface.
QString PortFailedText();

// ReopenPort inside its guard: any failure shows kPortFailedMessage and nothing
// else but the failure's hint on a second line. Returns true when the steps ended normally.
bool ComPortInitGuarded(port::TApdComPort& port, const PortBoxReading& box,
                        const ReopenCollaborators& with);

// The close-port switch changed: ticked closes the port and paints the lamp red;
// cleared opens it with the settings the port holds and paints the lamp lime. A
// failed opening throws before the lamp is painted.
void ApplyCloseSwitch(port::TApdComPort& port, bool ticked, const PaintLamp& paint);

}  // namespace tarsimo::portsetup
