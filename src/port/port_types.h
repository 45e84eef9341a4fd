#pragma once
// The serial port component's plain values: parity, the trigger message, the
// failures it raises, what an opening applied and what the port-choice dialog
// chose. Plain C++, for code that names them without needing the port itself
// (port/com_port.h).

#include <cstdint>
#include <stdexcept>
#include <string>

#include "common/failure_hint.h"

namespace tarsimo::port {

enum TParity : std::uint8_t { pNone = 0, pOdd = 1, pEven = 2, pMark = 3, pSpace = 4 };

// The message number of the data-available trigger, the only one the port raises.
inline constexpr std::uint16_t TriggerAvail = 32257;

// Base of the component's failures; what() is the message shown to the user. A
// failed opening may add a hint under it: why the device is out of reach (no
// permission, another program holds it) and what to do.
class EPortError : public std::runtime_error, public FailureHint {
 public:
  using std::runtime_error::runtime_error;
};
// "The ComNumber property of the TApdComPort has not been set"
class ENoPortSelected : public EPortError {
 public:
  ENoPortSelected();
};
// "ie_BadId - Specified comport doesn't exist"
class EBadId : public EPortError {
 public:
  EBadId();
};
// "ie_Open - device already open"
class EAlreadyOpen : public EPortError {
 public:
  EAlreadyOpen();
};
// "Output buffer too small for block"
class EOutputBufferTooSmall : public EPortError {
 public:
  EOutputBufferTooSmall();
};
// Any other failure of the system; the message is the system's own description.
class EPortIO : public EPortError {
 public:
  explicit EPortIO(const std::string& systemMessage);
};

// What the last successful opening applied to the device.
struct AppliedSettings {
  std::string devicePath;
  std::int32_t baud = 0;  // as the driver reports it back
  TParity parity = pNone;
  int dataBits = 8;
  double stopBits = 1;  // 1, 1.5 or 2
  bool dtr = false;     // raised on the device (false where the device refused, e.g. a pty)
  bool rts = false;
  bool hardwareFlow = false;  // RTS/CTS
  bool pseudoTerminal = false;
  bool network = false;  // a network serial port; devicePath is its address
};

// The device chosen in the port-choice dialog.
struct PortChoice {
  std::uint16_t comNumber = 0;  // the ComN the device stands for, 0 if none
  std::string devicePath;
};

}  // namespace tarsimo::port
