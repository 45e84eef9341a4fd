/*
 * Runs a callback in a forked child without root rights and brings its string back through a pipe.
 * The parent reads the pipe to its end, then reaps the child, and uses the string only if the
 * child exited with 0.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tarsimo::testing {
namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write to a pipe may take fewer bytes than offered, so the loop goes on from `done`.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

UnprivilegedUser TheUnprivilegedUser() {
  if (::geteuid() == 0) return {kNobody, kNoGroup};
  return {::geteuid(), ::getegid()};
}

bool GiveToUnprivilegedUser(const std::string& path) {
  const UnprivilegedUser user = TheUnprivilegedUser();
  if (user.uid == ::geteuid()) return true;
  // lchown changes a symbolic link itself, not its target.
  return ::lchown(path.c_str(), user.uid, user.gid) == 0;
}

std::optional<std::string> RunAsUnprivileged(const std::function<std::string()>& work) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(pipeFds[0]);
    if (::geteuid() == 0) {
      // The uid goes last: once it is dropped, the process may no longer change its groups.
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
        ::_exit(77);
    }
    if (::geteuid() == 0) ::_exit(77);
    std::string result;
    try {
      result = work();
    } catch (const std::exception& e) {
      // An exception counts as a result: the child still exits with 0 and the caller gets this
      // text.
      result = std::string("exception: ") + e.what();
    } catch (...) {
      result = "exception";
    }
    ::_exit(WriteAll(pipeFds[1], result) ? 0 : 1);
  }
  ::close(pipeFds[1]);
  // Reading comes before waitpid because a child with more output than the pipe holds would block
  // in write and never exit.
  std::string result;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return result;
}

}  // namespace tarsimo::testing
