#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <chrono>
#include <thread>
#include <vector>

#include "x_client.h"

extern char** environ;

namespace tarsimo::testing {
namespace {

using Clock = std::chrono::steady_clock;
// Starting a server and a window manager takes well under a second; the limit only
// guards against one that never comes up.
constexpr std::chrono::seconds kStartLimit{60};

// Spawns `args` with stdout and stderr into `log` and `env` added to the environment.
// `keepFd` stays open in the child; every other descriptor of ours is closed on exec.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log,
            const std::vector<std::string>& env = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings(env);
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& given : env)
      replaced = replaced || given.substr(0, given.find('=')) == name;
    if (!replaced) envStrings.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : envStrings)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Whether the child still runs; one that has ended is reaped and forgotten.
bool Running(pid_t& pid) {
  int status = 0;
  if (pid <= 0) return false;
  if (::waitpid(pid, &status, WNOHANG) == 0) return true;
  pid = -1;
  return false;
}

void End(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  const auto giveUp = Clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > giveUp) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid = -1;
}

}  // namespace

std::string XSession::Missing() {
  for (const char* program : {"Xvfb", "openbox"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
      return std::string(program) + " is not installed (scripts/setup.sh installs it)";
  }
  return {};
}

XSession::XSession() {
  if (!home_.isValid()) {
    error_ = "no temporary folder";
    return;
  }
  if (StartServer()) StartWindowManager();
}

XSession::~XSession() {
  End(windowManager_);
  End(server_);
}

std::string XSession::Log() const {
  std::string text;
  for (const char* name : {"xvfb.log", "openbox.log"}) {
    QFile file(QDir(home_.path()).filePath(QString::fromLatin1(name)));
    if (file.open(QIODevice::ReadOnly))
      text += "\n--- " + std::string(name) + "\n" + file.readAll().right(2000).toStdString();
  }
  return text;
}

bool XSession::StartServer() {
  // The server picks the first free display number itself and writes it into the
  // pipe once it accepts clients.
  int ready[2];
  if (::pipe(ready) != 0) {
    error_ = "pipe";
    return false;
  }
  ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", "-noreset"},
                  QDir(home_.path()).filePath("xvfb.log").toStdString());
  ::close(ready[1]);
  std::string number;
  const auto giveUp = Clock::now() + kStartLimit;
  while (server_ > 0 && Clock::now() < giveUp) {
    pollfd pfd{ready[0], POLLIN, 0};
    if (::poll(&pfd, 1, 100) <= 0) {
      if (!Running(server_)) break;
      continue;
    }
    char buffer[32];
    const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  ::close(ready[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
    number.pop_back();
  if (number.empty()) {
    error_ = "Xvfb did not start" + Log();
    return false;
  }
  display_ = ":" + number;
  return true;
}

bool XSession::StartWindowManager() {
  const std::string home = home_.path().toStdString();
  windowManager_ =
      Spawn({"openbox", "--sm-disable"}, QDir(home_.path()).filePath("openbox.log").toStdString(),
            {"DISPLAY=" + display_, "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
             "XDG_CACHE_HOME=" + home + "/cache", "XDG_DATA_HOME=" + home + "/data"});
  XClient client(display_);
  const auto giveUp = Clock::now() + kStartLimit;
  while (client.ok() && Running(windowManager_) && Clock::now() < giveUp) {
    if (client.WindowManagerReady()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  error_ = "openbox did not start managing " + display_ + Log();
  return false;
}

}  // namespace tarsimo::testing
