/*
 * Tries one connection at a time on the event loop and reports the outcome through Answered.
 * Socket signals and two timers all end in answer(), where pending_ lets just the first of them
 * through.
 */
#include "reconnect/server_probe.h"

#include <optional>

#include "port/net_address.h"

namespace tarsimo::reconnect {

ServerProbe::ServerProbe(QObject* parent) : QObject(parent) {
  timeout_.setSingleShot(true);
  connect(&timeout_, &QTimer::timeout, this, [this] { answer(false); });
  connect(&socket_, &QAbstractSocket::connected, this, [this] {
    if (!waitForBytes_) answer(true);
  });
  settle_.setSingleShot(true);
  connect(&settle_, &QTimer::timeout, this, [this] { answer(true); });
  connect(&socket_, &QIODevice::readyRead, this, [this] {
    socket_.readAll();
    // Later bytes do not restart the wait: first bytes at 400 ms give a positive answer at about
    // 700 ms, unless the connection ends before.
    if (!settle_.isActive()) settle_.start(kSettleMs);
  });
  connect(&socket_, &QAbstractSocket::errorOccurred, this, [this] { answer(false); });
  connect(&socket_, &QAbstractSocket::disconnected, this, [this] { answer(false); });
}

void ServerProbe::Try(const std::string& address) {
  Stop();
  const std::optional<port::NetAddress> parsed = port::ParseNetAddress(address);
  if (!parsed) {
    // Queued, so that the caller's Try returns before its handler runs.
    QMetaObject::invokeMethod(
        this, [this] { emit Answered(false); }, Qt::QueuedConnection);
    return;
  }
  waitForBytes_ = parsed->scheme == port::NetScheme::Rfc2217;
  // Set before connecting, so that an early error is not dropped as already answered.
  pending_ = true;
  timeout_.start(kTimeoutMs);
  socket_.connectToHost(QString::fromStdString(parsed->host), parsed->port);
}

void ServerProbe::Stop() {
  // Cleared before abort(), whose disconnected signal would otherwise count as an answer.
  pending_ = false;
  timeout_.stop();
  settle_.stop();
  socket_.abort();
}

void ServerProbe::answer(bool reachable) {
  if (!pending_) return;  // answered already
  // Stopping before the signal leaves the probe idle, so a handler may call Try again.
  Stop();
  emit Answered(reachable);
}

}  // namespace tarsimo::reconnect
