#pragma once
// A network serial port on the port's thread: a TCP connection to a server that
// stands for the device. Over rfc2217:// the stream is telnet with COM-PORT-OPTION:
// data bytes escaped both ways, the line settings, the flow control, DTR, RTS and
// break sent as commands, the server's answers checked at the opening and its
// notices of the input lines passed on. Over tcp:// the bytes pass as they are and
// the line settings and lines are the server's.
//
// - Opening connects within kNetOpenSeconds, the name lookup and (over rfc2217://)
//   the agreement of the settings included; a server that closes the connection
//   meanwhile (still releasing the device from a connection just closed) is asked
//   again for up to a second. What arrives before the agreement is dropped, as a local opening
//   flushes the driver's queues. An unknown host gives BadId; a refused
//   connection, a time-out, a server that closes at once or declines the option,
//   and a setting it does not take give a system error. Each carries a hint that
//   names the address.
// - Output accounting: a byte counts as used until the system took every byte of
//   its encoding (an escaped 255 is two), so PortOutputUsed means what it means
//   on a serial line.
// - The connection lost (closed by the server, reset) is a vanished device.
// - DTR and RTS are driven as asked at the opening (RTS raised under RTS/CTS flow
//   control, where the server drives it); SetOutputLines, PulseOutputLines and
//   SendBreak send SET-CONTROL commands (a pulse and a break are timed here, so
//   data goes on meanwhile); NOTIFY-MODEMSTATE reaches WorkerNotices::inputLines.
//   Over tcp:// they do nothing and the lines stay unknown.
// - Closing ends a break under way, asks the server to purge both directions, then
//   drops the connection.

#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "port/com_port_option.h"
#include "port/net_address.h"
#include "port_link.h"
#include "port_session.h"
#include "tty_control.h"

namespace tarsimo::port {

class NetLink : public PortLink {
  Q_OBJECT

 public:
  NetLink(std::shared_ptr<PortSession> session, WorkerNotices notices, NetAddress address,
          std::string addressText, tty::LineRequest request, OutputLines output);
  ~NetLink() override;

  OpenOutcome open() override;
  void drainOutput() override;
  void resumeReading() override;
  void shutDown() override;

  void SetOutputLines(OutputLines lines) override;
  void PulseOutputLines(std::chrono::milliseconds length) override;
  void SendBreak(std::chrono::milliseconds length) override;

 private:
  bool rfc2217() const { return client_.has_value(); }
  OpenOutcome failure(OpenOutcome::Kind kind, const std::string& message, std::string hint);
  OpenOutcome outcomeOfSocketError();
  OpenOutcome outcomeOfNegotiation(bool graceOver);
  void readFromSocket();
  void sendWire(const char* wire, qint64 wireBytes, qint64 dataBytes);
  void onBytesWritten(qint64 n);
  void takeModemState();
  void sendControl(std::uint8_t control);
  void driveOutputLines(OutputLines lines);
  void vanish();

  struct InFlight {
    qint64 wire;
    qint64 data;
    qint64 wireLeft;
    qint64 credited;
  };

  std::shared_ptr<PortSession> session_;
  WorkerNotices notices_;
  NetAddress address_;
  std::string addressText_;
  tty::LineRequest request_;
  QTcpSocket socket_;
  std::optional<rfc2217::Client> client_;
  std::deque<InFlight> inFlight_;
  std::uint64_t modemNoticesSeen_ = 0;
  OutputLines output_;  // as last driven
  QTimer pulse_;
  QTimer break_;
  bool settled_ = false;  // the opening agreed; data goes to the staging queue from then on
  bool running_ = false;
};

}  // namespace tarsimo::port
