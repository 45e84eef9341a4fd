#pragma once
// The serial port component: the program's one serial port.
//
// Principles of operation
// - The user-interface thread owns this object and calls every operation below.
//   A worker thread owns the device (a QSerialPort living there) from a successful
//   opening until the close.
// - Receiving: the worker reads without pause into a staging queue (bounded; past
//   the bound it stops reading and the kernel holds the data back; nothing is
//   dropped). When the receive buffer is empty and no trigger is out, it moves at
//   most 8192 bytes into the receive buffer and posts one data-available trigger
//   (message TriggerAvail, TriggerHandle and Data both the count) to the
//   user-interface thread; it moves nothing more until that handler has returned.
//   Bytes a handler leaves unread stay and are counted in the next trigger. While a
//   trigger is out only the handler touches the receive buffer, so PortReadByte
//   takes no lock.
// - Sending: PortWriteText/PortWriteBlock copy into an output buffer of OutSize
//   (4096) bytes under a lock and return at once; the worker drains it to the device
//   whether or not the user-interface thread is busy or asleep. A block larger than
//   the free room is refused whole (EOutputBufferTooSmall). A write on a closed port
//   opens it first with the current settings (automatic opening).
// - Closing (SetOpen(false)) discards waiting output (ours, Qt's and the driver's)
//   and unread input, drops triggers not yet handled, ends the worker, and returns
//   with Open() false.
// - A device that vanishes while open (USB unplug, far end of a pseudo-terminal
//   closed) closes the port at once, as if SetOpen(false) had been called.
// - Line settings written on a closed port are only stored and take effect at the
//   next opening; this program always closes the port before changing them.

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarsimo::port {

enum TParity : std::uint8_t { pNone = 0, pOdd = 1, pEven = 2, pMark = 3, pSpace = 4 };

inline constexpr std::uint16_t TriggerAvail = 32257;

// Base of the component's failures; what() is the message shown to the user.
class EPortError : public std::runtime_error {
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
  std::int32_t baud = 0;
  TParity parity = pNone;
  int dataBits = 8;
  double stopBits = 1;  // 1, 1.5 or 2
  bool dtr = false;     // raised on the device (false where the device refused, e.g. a pty)
  bool rts = false;
  bool pseudoTerminal = false;
};

// The device chosen in the port-choice dialog.
struct PortChoice {
  std::uint16_t comNumber = 0;  // the ComN the device stands for, 0 if none
  std::string devicePath;
};

class TApdComPort : public QObject {
  Q_OBJECT

 public:
  // OnTrigger(CP, Msg, TriggerHandle, Data), run on the user-interface thread.
  using TriggerHandler = std::function<void(TApdComPort& cp, std::uint16_t msg,
                                            std::uint16_t triggerHandle, std::uint16_t data)>;
  // Device path for ComN (1..65535), or nothing when no such device exists (EBadId).
  using DeviceResolver = std::function<std::optional<std::string>(std::uint16_t comNumber)>;
  // Asked when the port opens with ComNumber 0; nothing means the user declined.
  using PortChooser = std::function<std::optional<PortChoice>()>;

  explicit TApdComPort(QObject* parent = nullptr);
  ~TApdComPort() override;  // closes the port

  bool Open() const;
  void SetOpen(bool open);

  std::uint16_t ComNumber() const;
  void SetComNumber(std::uint16_t n);
  std::int32_t Baud() const;
  void SetBaud(std::int32_t baud);
  TParity Parity() const;
  void SetParity(TParity parity);
  std::uint16_t DataBits() const;
  void SetDataBits(std::uint16_t bits);
  std::uint16_t StopBits() const;
  void SetStopBits(std::uint16_t bits);

  static constexpr int OutSize() { return 4096; }
  static constexpr int InSize() { return 40960; }

  std::uint8_t PortReadByte();  // throws EPortIO when no byte waits
  void PortWriteText(std::string_view text);
  void PortWriteBlock(const void* data, std::uint16_t count);
  int PortOutputUsed() const;  // bytes not yet written to the device; 0 when closed

  void SetOnTrigger(TriggerHandler handler);
  void SetDeviceResolver(DeviceResolver resolver);
  void SetPortChooser(PortChooser chooser);

  std::optional<AppliedSettings> Applied() const;  // while open

 signals:
  // The port closed by itself (the device vanished). Open() is already false.
  void Vanished();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarsimo::port
