/*
 * Collects the facts for two questions about a device path: whether the current user may open it,
 * and which other process has it. ReadDeviceAccess sets the node's owner, group and mode beside
 * the effective user, and tests group membership both in the running process and in the account
 * database, because the two can differ. FindDeviceHolder tries the lock files first and walks
 * /proc when they yield no live process. Nothing is kept between calls, and a failed lookup comes
 * back as an empty or fallback value.
 */
#include "port/device_facts.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace tarsimo::port {
namespace {

namespace fs = std::filesystem;

// The folders Qt Serial Port may put its lock file in, in its order of preference.
constexpr const char* kLockFolders[] = {
    "/var/lock", "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
    "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock",
};

// sysconf gives -1 where the system sets no limit. The result is only a starting size, as the
// callers double their buffer on ERANGE.
long bufferSize(int name) {
  const long size = ::sysconf(name);
  return size > 0 ? size : 16384;
}

struct UserRecord {
  std::string name;
  std::optional<gid_t> primaryGroup;
};

// An empty primaryGroup marks a user without an account entry; databaseGivesGroup then answers
// false.
UserRecord userRecord(uid_t uid) {
  std::vector<char> buffer(static_cast<std::size_t>(bufferSize(_SC_GETPW_R_SIZE_MAX)));
  passwd entry{};
  passwd* found = nullptr;
  // The strings of the entry point into the buffer, so they are copied into the record before it
  // goes out of scope.
  while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  // User id 1234 without an entry gets the name "1234".
  if (!found) return {std::to_string(uid), std::nullopt};
  return {found->pw_name, found->pw_gid};
}

std::string groupName(gid_t gid) {
  std::vector<char> buffer(static_cast<std::size_t>(bufferSize(_SC_GETGR_R_SIZE_MAX)));
  group entry{};
  group* found = nullptr;
  while (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  return found ? std::string(found->gr_name) : std::to_string(gid);
}

// Tests the groups this process holds now. The effective group is tested separately because
// getgroups need not include it.
bool processHasGroup(gid_t gid) {
  if (::getegid() == gid) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  // The search stops at the number the second call filled in, which may differ from the first
  // count.
  return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// Asks the account database instead of the process: a user added to a group after logging in is
// found here but not by processHasGroup.
bool databaseGivesGroup(const UserRecord& user, gid_t gid) {
  if (!user.primaryGroup) return false;
  if (*user.primaryGroup == gid) return true;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  // When the array is too small the call sets count to the number needed: with 80 groups, 64
  // becomes 80 and the second round fits.
  while (::getgrouplist(user.name.c_str(), *user.primaryGroup, groups.data(), &count) < 0)
    groups.resize(static_cast<std::size_t>(count));
  return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

// Returns at most the first 256 bytes, and an empty string if the file cannot be opened.
std::string readSmallFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(256, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// Signal 0 delivers nothing and only tests existence; EPERM means the process exists under another
// user. The check for a positive id matters because kill treats 0 and negative ids as process
// groups.
bool processAlive(long pid) {
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::string processName(long pid) {
  std::string name = readSmallFile(fs::path("/proc") / std::to_string(pid) / "comm");
  while (!name.empty() && (name.back() == '\n' || name.back() == '\0'))
    name.pop_back();
  return name;
}

std::optional<long> holderByLockFile(const std::string& devicePath) {
  const std::string name = LockFileName(devicePath);
  for (const char* folder : kLockFolders) {
    std::error_code error;
    const fs::path file = fs::path(folder) / name;
    if (!fs::is_regular_file(file, error)) continue;
    const std::optional<long> pid = LockFilePid(readSmallFile(file));
    // A lock left by a process that has ended, or held by this one, does not end the search: the
    // next folder may name a live holder.
    if (pid && *pid != ::getpid() && processAlive(*pid)) return pid;
  }
  return std::nullopt;
}

std::optional<long> holderByDescriptors(const std::string& devicePath) {
  std::error_code error;
  // Descriptor links in /proc show the resolved path, so a symlink to the device must be resolved
  // before comparing.
  const fs::path target = fs::canonical(devicePath, error);
  if (error) return std::nullopt;
  const long self = ::getpid();
  for (fs::directory_iterator process("/proc", error), end; !error && process != end;
       process.increment(error)) {
    const std::string entry = process->path().filename().string();
    long pid = 0;
    const auto [last, failed] = std::from_chars(entry.data(), entry.data() + entry.size(), pid);
    // Only entries that are numbers throughout are processes; "self" and the like are skipped.
    if (failed != std::errc() || last != entry.data() + entry.size() || pid == self) continue;
    // Kept apart from the outer error code, so that a process whose descriptors cannot be read is
    // skipped without ending the walk.
    std::error_code unreadable;
    for (fs::directory_iterator fd(process->path() / "fd", unreadable); !unreadable && fd != end;
         fd.increment(unreadable)) {
      std::error_code noLink;
      if (fs::read_symlink(fd->path(), noLink) == target && !noLink) return pid;
    }
  }
  return std::nullopt;
}

}  // namespace

DeviceAccess ReadDeviceAccess(const std::string& devicePath) {
  DeviceAccess access;
  access.devicePath = devicePath;
  const UserRecord user = userRecord(::geteuid());
  access.userName = user.name;
  struct stat info {};
  // On failure `known` is not set, and only the path and the user name are filled in.
  if (::stat(devicePath.c_str(), &info) != 0) return access;
  access.known = true;
  access.ownerName = userRecord(info.st_uid).name;
  access.groupName = groupName(info.st_gid);
  access.mode = info.st_mode;
  access.userIsOwner = info.st_uid == ::geteuid();
  access.groupIsRoot = info.st_gid == 0;
  access.processHasGroup = processHasGroup(info.st_gid);
  access.userListedInGroup = databaseGivesGroup(user, info.st_gid);
  return access;
}

std::optional<DeviceHolder> FindDeviceHolder(const std::string& devicePath) {
  std::optional<long> pid = holderByLockFile(devicePath);
  if (!pid) pid = holderByDescriptors(devicePath);
  if (!pid) return std::nullopt;
  return DeviceHolder{*pid, processName(*pid)};
}

std::string LockFileName(const std::string& devicePath) {
  std::string name = devicePath;
  if (name.rfind("/dev/", 0) == 0) name.erase(0, 5);
  std::replace(name.begin(), name.end(), '/', '_');
  return "LCK.." + name;
}

// "      1234\n" gives 1234; "12ab", "-5" and blank contents give nothing.
std::optional<long> LockFilePid(std::string_view contents) {
  const auto start = contents.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::nullopt;
  long pid = 0;
  const char* first = contents.data() + start;
  const char* end = contents.data() + contents.size();
  const auto [last, failed] = std::from_chars(first, end, pid);
  if (failed != std::errc() || pid <= 0) return std::nullopt;
  if (last != end && *last != '\n' && *last != ' ' && *last != '\r') return std::nullopt;
  return pid;
}

}  // namespace tarsimo::port
