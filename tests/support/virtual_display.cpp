/*
 * Starts Xvfb as a child process, learns its display number through a pipe on its standard output,
 * and ends it again. The constructor runs Start and, if no display came of it, Stop; a started
 * process is therefore reaped on either path. pid_ and name_ together tell whether the server
 * runs, and failure_ keeps the reason if not.
 */
#include "support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QStandardPaths>
#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace tarsimo::testing {
namespace {

// A server starts well within a second; the limit only guards against one that
// never comes up.
constexpr int kStartLimitMs = 60000;

}  // namespace

VirtualDisplay::VirtualDisplay(const QString& log) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (program.isEmpty()) {
    failure_ = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
    return;
  }
  Start(program, log);
  // Start may fail with the process already spawned, for instance when no number arrives in time;
  // Stop then ends it, and failure_ stays readable.
  if (!Running()) Stop();
}

VirtualDisplay::~VirtualDisplay() {
  Stop();
}

bool VirtualDisplay::Installed() {
  return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

void VirtualDisplay::Start(const QString& program, const QString& log) {
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the server; the copy that dup2 makes on its standard
  // output does not inherit the flag.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    failure_ = QStringLiteral("no pipe for Xvfb");
    return;
  }
  // Xvfb writes the number of the display it took to its standard output once it
  // takes connections. It does not reset when its last client leaves, so that a
  // test's windows and connections can come and go.
  const QByteArray logPath = log.isEmpty() ? QByteArray("/dev/null") : log.toLocal8Bit();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.constData(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  const QByteArray path = program.toLocal8Bit();
  // argv points into these byte arrays, so they must stay unchanged until posix_spawn returns.
  std::vector<QByteArray> args = {path,       "-displayfd", "1", "-nolisten",   "tcp",
                                  "-noreset", "-screen",    "0", "1280x1024x24"};
  std::vector<char*> argv;
  for (QByteArray& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, path.constData(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    pid_ = -1;
    ::close(pipeFds[0]);
    failure_ = QStringLiteral("Xvfb could not be started");
    return;
  }

  QByteArray number;
  // One deadline covers the whole number: each pass polls only for the time left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartLimitMs);
  // The newline shows that the number is complete; a "1" alone could be the start of "12".
  while (!number.endsWith('\n')) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{pipeFds[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c = 0;
    if (::read(pipeFds[0], &c, 1) != 1) break;  // Xvfb ended
    number.append(c);
  }
  ::close(pipeFds[0]);
  bool ok = false;
  // Empty text, from a server that ended or stayed silent, fails the conversion. "12\n" passes and
  // gives the name ":12".
  number.trimmed().toInt(&ok);
  if (!ok) {
    failure_ = QStringLiteral("Xvfb did not report a display");
    return;
  }
  name_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

void VirtualDisplay::Stop() {
  // Also keeps kill from getting -1, which would signal every process the user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Up to 500 waits of 10 ms give the server about five seconds to end before SIGKILL. The waitpid
  // that sees it end also reaps it.
  for (int i = 0; i < 500; ++i) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace tarsimo::testing
