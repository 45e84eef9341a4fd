#pragma once
// The serial port component: the program's one serial port.
//
// Principles of operation
// - The user-interface thread owns this object and calls every operation below.
//   A worker thread owns the device (a QSerialPort living there, with its own event
//   loop) from a successful opening until the close. Each opening is a session with
//   its own id; whatever the worker posts names the session, and a post that names
//   an older one is dropped, so nothing from before a close arrives after it.
// - Receiving: the worker reads without pause into a staging queue (64 MiB; past
//   the bound it stops reading and the kernel holds the data back; nothing is
//   dropped) and posts one delivery to the user-interface thread. The delivery moves
//   at most 8192 bytes, less what a handler left unread, into the receive buffer and
//   runs the data-available trigger (message TriggerAvail, TriggerHandle and Data
//   both the count). The next delivery comes only after the handler has returned,
//   and only while bytes wait in the staging queue (or, once the receive buffer is
//   full, when more arrive); while bytes keep waiting, deliveries follow one another
//   within one turn of the event loop for up to 5 ms before the next is posted, so
//   a flood costs one repaint of the window per 5 ms rather than per arrival. Small
//   arrivals are gathered for up to Gathering(), once: a serial device's worker
//   rests that long after a read of a few bytes, letting the kernel hold what comes
//   meanwhile; where it cannot (a line too fast for the kernel to hold a whole span,
//   a network link), what arrives in the span after a delivery waits for the next.
//   Bytes a handler leaves unread stay and are counted in the next trigger. The
//   receive buffer belongs to the user-interface thread alone, so PortReadByte takes
//   no lock. No trigger with another message number is ever raised. An exception
//   that escapes the handler is dropped.
// - Sending: PortWriteText/PortWriteBlock copy into an output buffer of OutSize
//   (4096) bytes under a lock and return at once; the worker drains it to the device
//   whether or not the user-interface thread is busy or asleep. PortOutputUsed
//   counts every byte not yet written to the device (ours and the serial port
//   object's). A block larger than the free room is refused whole
//   (EOutputBufferTooSmall); a block of 0 bytes on an open port queues nothing and
//   never fails.
// - Automatic opening: a write (of any count, 0 included), or a read that finds no
//   byte, on a closed port first opens it with the current settings; opening errors
//   reach the caller. While the port is shutting down, writes queue nothing and
//   raise nothing.
// - Opening: ComNumber 0 asks the port chooser (a refusal raises ENoPortSelected);
//   otherwise the device resolver names the device (none: EBadId). The opening is
//   exclusive: Qt's lock file, TIOCEXCL and flock on the device; another holder,
//   this process or another, gives EAlreadyOpen. Rate, data bits, parity and stop
//   bits are applied and read back (5 data bits use 1.5 stop bits whatever
//   StopBits says; any rate the driver takes, through termios2: a standard rate
//   by its B constant, so that other programs see it, any other by number); DTR
//   and RTS are driven as chosen (raised by default); no flow control but RTS/CTS
//   when chosen.
//   Values no line can have (rate <= 0, data bits outside 5..8, stop bits other
//   than 1 or 2) and anything a real device refuses raise EPortIO with the
//   system's message. A pseudo-terminal keeps 8 data bits without parity and has no
//   DTR/RTS; there these refusals are not errors, and Applied() tells what a real
//   line would have got. After any failure nothing stays taken and Open() is false.
//   A failure for want of permission, or because another program holds the device,
//   carries a hint (EPortError::hint(), a line under the unchanged message): the
//   device's owner, group and mode and what the user can do, or the holder's
//   process id and name.
// - While open, the line keeps the mode the opening gave it (raw, rate, data bits,
//   parity, stop bits): another program that changes it (canonical input, echo,
//   CR/LF translation, another rate) is undone at the worker's next wake-up, and
//   within 200 ms at the latest.
// - Closing (SetOpen(false)) discards waiting output (ours, Qt's and the driver's)
//   and unread input, drops triggers not yet handled, ends the worker, and returns
//   with Open() false. It may be called from inside a trigger handler.
// - A device that vanishes while open (USB unplug, far end of a pseudo-terminal
//   closed) makes Open() read false at once; the worker releases the device, and
//   the user-interface thread, at the notice, first delivers every byte the worker
//   had read from it (triggers as usual, though Open() reads false), then completes
//   the close and emits Vanished with the device's path. An operation that comes
//   first completes the close itself, discarding what was still unread, as any
//   close does; Vanished is still emitted once. The port opens again once the
//   device is back.
// - A receive sink (SetReceiveSink) gets every byte the worker reads from the
//   device, on the worker's thread, in arrival order, before the byte is staged:
//   whatever the user-interface thread does with it (or not yet). The sink stays
//   through closes and reopens until it is replaced; each close (a vanished device
//   included) tells it, on the user-interface thread, once the worker has ended.
// - A device path that begins with rfc2217:// or tcp:// is a network serial port
//   (port/net_address.h): the worker holds a TCP connection in place of the
//   device, and everything above (triggers, output buffer, vanishing) is as with a
//   device. Over rfc2217:// the line settings and the flow control go to the
//   server as telnet COM-PORT-OPTION commands and its answers are checked (a
//   setting it does not take raises EPortIO, as a refused local setting does);
//   DTR and RTS, the pulse and the break go the same way, and the server's
//   modem-state notices are the input lines (unknown until the first). Over
//   tcp:// bytes pass as they are; the input lines stay unknown and the line
//   operations do nothing. A malformed address and an unknown host raise EBadId; a
//   refused connection and a server that does not answer within 5 s raise EPortIO;
//   each failure's hint names the address. The lost connection is a vanished
//   device; closing asks the server to purge both directions.
// - Line settings and ComNumber written on a closed port are only stored and take
//   effect at the next opening; writing the value a property has does nothing. A
//   changed value on an open port closes and reopens it (this program always
//   closes the port before changing them). RTS/CTS flow control (off by default)
//   is a line setting like these.
// - Control lines: DTR and RTS are driven as chosen (both raised by default) at
//   every opening, and at once on an open port; a choice stays across closes and
//   reopens. Under RTS/CTS flow control the driver drives RTS (raised at the
//   opening) and the RTS choice waits until flow control is off. PulseLines drops
//   both for a while and then drives them as chosen; SendBreak holds the line in
//   the break state for a while; the worker times both, so reading and writing go
//   on meanwhile. The worker reads CTS, DSR, DCD and RI at the opening and every
//   20 ms after it, and each change reaches InputLines() with LinesChanged; a
//   device that cannot report them (a pseudo-terminal) has them unknown, as a
//   closed port has, and is not asked again. Where the device refuses a line
//   operation, nothing is reported: the line stays as it is. All of it goes
//   through the modem-control calls of modem_lines.h (SetModemLines for tests).

#include <QObject>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "port/control_lines.h"
#include "port/modem_lines.h"
#include "port/port_types.h"
#include "port/receive_sink.h"

namespace tarsimo::port {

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
  // Opens the device at `devicePath` with the current settings, whatever ComNumber
  // names (a device that came back under another name); fails as SetOpen(true) does.
  // Nothing when the port is open.
  void OpenDevice(const std::string& devicePath);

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
  bool HardwareFlow() const;
  void SetHardwareFlow(bool on);

  // ---- Control lines
  bool Dtr() const;
  void SetDtr(bool raised);
  bool Rts() const;
  void SetRts(bool raised);
  // False, doing nothing, when the port is not open.
  bool PulseLines(std::chrono::milliseconds length);
  bool SendBreak(std::chrono::milliseconds length);
  InputLines Lines() const;
  // The modem-control calls the next openings use (the system's by default).
  void SetModemLines(std::shared_ptr<ModemLines> calls);

  static constexpr int OutSize() { return 4096; }
  // The driver receive queue size asked for; Linux drivers have no such setting,
  // and the staging queue holds far more.
  static constexpr int InSize() { return 40960; }

  std::uint8_t PortReadByte();  // throws EPortIO "Receive buffer is empty" when no byte waits
  // The bytes that PortReadByte would give next, up to `max` of them, into `out`
  // without waiting or failing: how many (0 when none waits).
  std::size_t PortReadWaiting(void* out, std::size_t max);
  void PortWriteText(std::string_view text);
  void PortWriteBlock(const void* data, std::uint16_t count);
  int PortOutputUsed() const;  // bytes not yet written to the device; 0 when closed

  // How long small arrivals may be gathered into one trigger: a device writing a byte
  // every millisecond then raises a trigger per span rather than per byte, and a
  // lone arrival after a quiet spell still comes at once. kGatherApart (the default)
  // keeps arrivals that come a few milliseconds apart in triggers of their own;
  // kGatherFrame (the most) suits a taker that shows its bytes no more often than a
  // screen's frame. A change applies from the next gathering on.
  static constexpr std::chrono::milliseconds kGatherApart{3};
  static constexpr std::chrono::milliseconds kGatherFrame{16};
  std::chrono::milliseconds Gathering() const;
  void SetGathering(std::chrono::milliseconds span);

  void SetOnTrigger(TriggerHandler handler);
  void SetDeviceResolver(DeviceResolver resolver);
  // Nothing (the default) hands the bytes to the receive buffer alone. The sink
  // set gets the bytes the worker reads from the next chunk on.
  void SetReceiveSink(std::shared_ptr<ReceiveSink> sink);
  void SetPortChooser(PortChooser chooser);

  std::optional<AppliedSettings> Applied() const;  // while open

  // For tests: bytes read from the device that no delivery has taken yet.
  std::size_t StagedBytes() const;
  static constexpr std::size_t StagingCapacity() { return std::size_t{64} << 20; }

 signals:
  // The port closed by itself: the device at `devicePath` vanished. Open() is
  // already false.
  void Vanished(const QString& devicePath);
  // InputLines() changed: a line moved, or the port opened or closed.
  void LinesChanged();
  // An opening succeeded; Applied() names the device.
  void Opened();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarsimo::port
