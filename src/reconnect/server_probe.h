#pragma once
// Whether a network serial port's server takes connections again, asked without
// blocking: a connection is tried on the event loop and dropped once it answers, so
// that an unreachable host never holds the window up for the port's opening time.
// A telnet server (rfc2217://) answers when its first bytes come (its option
// negotiation) and it keeps the connection for kSettleMs after them, so that
// neither one that accepts and says nothing nor one that says its device is busy
// and hangs up is opened on; a raw TCP server answers by accepting. Each Try() ends with one
// Answered (a previous try still under way is dropped).

#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <string>

namespace tarsimo::reconnect {

class ServerProbe : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTimeoutMs = 3000;
  static constexpr int kSettleMs = 300;

  explicit ServerProbe(QObject* parent = nullptr);

  // `address` is a network serial port's address; a malformed one is answered
  // unreachable at once (queued, as every answer).
  void Try(const std::string& address);
  void Stop();

 signals:
  void Answered(bool reachable);

 private:
  void answer(bool reachable);

  QTcpSocket socket_;
  bool waitForBytes_ = false;
  bool pending_ = false;  // a try under way, not yet answered
  QTimer timeout_;
  QTimer settle_;
};

}  // namespace tarsimo::reconnect
