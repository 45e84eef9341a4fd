/*
 * Brings up a virtual X server, then openbox on it, and ends them in reverse order. Construction
 * stops at the first step that fails and leaves the reason in error_, which is what ok() looks at.
 * The window manager is a direct child process handled by Spawn, Running and End, which share its
 * pid as their state: -1 means there is no child to signal or reap.
 */
#include "x_session.h"

#include <fcntl.h>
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
pid_t Spawn(const std::vector<std::string>& args, const std::string& log,
            const std::vector<std::string>& env = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Must follow the open of stdout, or stderr would be a copy of the test program's own stdout
  // instead of the log.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Given entries win over inherited ones of the same name: with DISPLAY=:5 in `env`, an inherited
  // DISPLAY=:0 is left out, so the child never sees both.
  std::vector<std::string> envStrings(env);
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& given : env)
      replaced = replaced || given.substr(0, given.find('=')) == name;
    if (!replaced) envStrings.push_back(entry);
  }
  // The pointers are taken only now that envStrings has stopped growing; a later push_back could
  // move the strings and leave them dangling.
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
  // Reached when the child was just reaped or cannot be waited for. Forgetting the pid keeps End
  // from signalling a number the system may have given to another process.
  pid = -1;
  return false;
}

// Asks with SIGTERM, polls for up to 20 seconds, then kills and waits, so that no zombie is left.
// A second call does nothing.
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
  server_ = std::make_unique<VirtualDisplay>(QDir(home_.path()).filePath("xvfb.log"));
  if (!server_->Running()) {
    error_ = server_->Failure().toStdString() + Log();
    return;
  }
  display_ = server_->Name().toStdString();
  StartWindowManager();
}

XSession::~XSession() {
  // The window manager is a client of the server, so it goes first. The folder with the logs is a
  // member and outlives both.
  End(windowManager_);
  server_.reset();
}

// Takes the last 2000 bytes of each log; one that cannot be opened is left out, as openbox.log is
// when the server failed first.
std::string XSession::Log() const {
  std::string text;
  for (const char* name : {"xvfb.log", "openbox.log"}) {
    QFile file(QDir(home_.path()).filePath(QString::fromLatin1(name)));
    if (file.open(QIODevice::ReadOnly))
      text += "\n--- " + std::string(name) + "\n" + file.readAll().right(2000).toStdString();
  }
  return text;
}

bool XSession::StartWindowManager() {
  const std::string home = home_.path().toStdString();
  windowManager_ =
      Spawn({"openbox", "--sm-disable"}, QDir(home_.path()).filePath("openbox.log").toStdString(),
            {"DISPLAY=" + display_, "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
             "XDG_CACHE_HOME=" + home + "/cache", "XDG_DATA_HOME=" + home + "/data"});
  XClient client(display_);
  const auto giveUp = Clock::now() + kStartLimit;
  // A failed connection, an openbox that has ended and the time limit all lead to the same error
  // below.
  while (client.ok() && Running(windowManager_) && Clock::now() < giveUp) {
    if (client.WindowManagerReady()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  error_ = "openbox did not start managing " + display_ + Log();
  return false;
}

}  // namespace tarsimo::testing
