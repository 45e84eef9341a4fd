/*
 * Runs the server as a child process whose configuration start() writes anew each time into a
 * temporary folder. The port is picked once, in the constructor, so address() stays the same
 * across restarts. Startup is watched through the kernel's socket table, and the waits run no
 * event loop on the calling thread. The destructor stops a server that still runs.
 */
#include "support/ser2net_server.h"

#include <QFile>
#include <QTcpServer>
#include <QTextStream>
#include <cstdio>

#include "support/event_pump.h"

namespace tarsimo::testing {

bool Ser2netServer::Installed() {
  return QFile::exists(QString::fromLatin1(kProgram));
}

std::vector<std::string> Ser2netServer::FastOptions() {
  return {"chardelay: false", "dev-to-net-bufsize: 65536", "net-to-dev-bufsize: 65536"};
}

Ser2netServer::Ser2netServer(std::string devicePath, Mode mode, std::vector<std::string> options)
    : devicePath_(std::move(devicePath)),
      mode_(mode),
      options_(std::move(options)),
      port_(FreeLoopbackPort()) {
  // Merged so that readAll() in start() also returns what the server wrote to standard error.
  process_.setProcessChannelMode(QProcess::MergedChannels);
}

Ser2netServer::~Ser2netServer() {
  stop();
}

std::string Ser2netServer::address() const {
  return (mode_ == Mode::Rfc2217 ? "rfc2217://127.0.0.1:" : "tcp://127.0.0.1:") +
         std::to_string(port_);
}

bool Ser2netServer::start() {
  const QString config = folder_.filePath(QStringLiteral("ser2net.yaml"));
  {
    // The enclosing block flushes the stream and closes the file before the server starts and
    // reads it.
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const char* telnet = mode_ == Mode::Rfc2217 ? "telnet(rfc2217)," : "";
    QTextStream out(&file);
    out << "connection: &device\n"
        << "  accepter: " << telnet << "tcp,127.0.0.1," << port_ << "\n"
        << "  connector: serialdev," << QString::fromStdString(devicePath_) << ",9600n81,local\n"
        << "  options:\n"
        << "    mdns: false\n";
    for (const std::string& option : options_)
      out << "    " << QString::fromStdString(option) << "\n";
  }
  process_.start(
      QString::fromLatin1(kProgram),
      {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("-u"), QStringLiteral("-c"),
       config, QStringLiteral("-P"), folder_.filePath(QStringLiteral("ser2net.pid"))});
  if (!process_.waitForStarted()) {
    failure_ = process_.errorString().toStdString();
    return false;
  }
  // No events run here, so waitForFinished(0) is what lets QProcess notice an early exit; without
  // it a server that failed at once would use up the whole limit. The second look at the port
  // tells listening from having ended.
  const bool listening = SleepUntil([this] {
                           return LoopbackListening(port_) ||
                                  process_.state() == QProcess::NotRunning ||
                                  process_.waitForFinished(0);
                         }) &&
                         LoopbackListening(port_);
  if (!listening) failure_ = process_.readAll().toStdString();
  return listening;
}

void Ser2netServer::stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  // SIGTERM gets 30 seconds to work before SIGKILL follows.
  if (!process_.waitForFinished(30000)) kill();
}

void Ser2netServer::kill() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(30000);
}

std::uint16_t FreeLoopbackPort() {
  QTcpServer probe;
  // Port 0 lets the system choose a free port, which is released when the probe goes out of scope.
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

bool LoopbackListening(std::uint16_t port) {
  // Lines of /proc/net/tcp: "sl local_address rem_address st ...", with the local
  // address as hexadecimal "0100007F:1F90" and 0A for a listening socket.
  QFile table(QStringLiteral("/proc/net/tcp"));
  if (!table.open(QIODevice::ReadOnly)) return false;
  char local[32];
  // The port is padded to four digits, as in the table: 80 becomes 0050.
  std::snprintf(local, sizeof local, "0100007F:%04X", static_cast<unsigned>(port));
  for (const QByteArray& line : table.readAll().split('\n')) {
    // simplified() collapses the column padding, so the fields keep fixed indexes. The size check
    // skips the empty piece after the last line break.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() > 3 && fields[1] == local && fields[3] == "0A") return true;
  }
  return false;
}

}  // namespace tarsimo::testing
