#pragma once
// Work done as an unprivileged user, for tests of what file permissions allow. Root
// passes every permission check, so as root the work runs in a child process that
// has dropped to the user "nobody" (uid and gid 65534, no supplementary groups);
// run by any other user it runs in a child process as that user.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace tarsimo::testing {

struct UnprivilegedUser {
  uid_t uid;
  gid_t gid;
};

// The user the work runs as: nobody when the test runs as root, else the test's user.
UnprivilegedUser TheUnprivilegedUser();

// Gives `path` to the unprivileged user (nothing to do when that is the test's user).
bool GiveToUnprivilegedUser(const std::string& path);

// Runs `work` in a child process as the unprivileged user and returns what it
// returned, or nothing when the child could not drop its privileges or died. The
// child ends without running any destructor of the test program.
std::optional<std::string> RunAsUnprivileged(const std::function<std::string()>& work);

}  // namespace tarsimo::testing
