#include "settings/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/regular_file.h"

namespace tarsimo::settings {

namespace {

constexpr int kMaxLinks = 40;
constexpr int kNameAttempts = 100;
constexpr std::size_t kHexDigits = 12;
constexpr std::chrono::seconds kLockPatience{5};

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes and reports the result; close itself can report a failed write.
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_ = -1;
};

[[noreturn]] void ThrowErrno(const char* what, int err = errno) {
  throw std::system_error(err, std::generic_category(), what);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FinalTarget(std::string path) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size) + 256, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) ThrowErrno("readlink");
    target.resize(static_cast<std::size_t>(n));
    if (target.empty()) ThrowErrno("readlink", ENOENT);
    path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
  }
  ThrowErrno("too many symbolic links", ELOOP);
}

// Writes every byte at `offset` and on.
bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string TempNameFor(const std::string& name) {
  thread_local std::mt19937_64 random{std::random_device{}() ^
                                      static_cast<std::uint64_t>(::getpid())};
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%0*llx.tmp", static_cast<int>(kHexDigits),
                static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
  return "." + name.substr(0, 200) + suffix;
}

// A temporary file in the folder: its descriptor and, once it has one, its name.
struct TempFile {
  UniqueFd fd;
  std::string name;
};

void CreateNamedTemp(int dirFd, const std::string& name, TempFile& temp) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string tempName = TempNameFor(name);
    const int fd = ::openat(dirFd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp.fd.Reset(fd);
      temp.name = std::move(tempName);
      return;
    }
    if (errno != EEXIST) ThrowErrno("create temporary file");
  }
  ThrowErrno("create temporary file", EEXIST);
}

// Gives an unnamed temporary file a name; false when the system cannot.
bool NameUnnamedTemp(int dirFd, const std::string& name, TempFile& temp) {
  char procPath[64];
  std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", temp.fd.get());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string tempName = TempNameFor(name);
    if (::linkat(AT_FDCWD, procPath, dirFd, tempName.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp.name = std::move(tempName);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void KeepOwnerAndMode(int fd, const std::optional<struct stat>& old) {
  if (!old) return;
  struct stat now {};
  if (::fstat(fd, &now) != 0) return;
  // Best effort: a file system without owners or modes (vfat) still gets the update.
  if (now.st_uid != old->st_uid || now.st_gid != old->st_gid) {
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Not allowed to give the file away: it stays ours.
    }
  }
  if ((now.st_mode & 07777) != (old->st_mode & 07777)) {
    if (::fchmod(fd, old->st_mode & 07777) != 0) {
      // The file system keeps no modes.
    }
  }
}

// Writes `bytes` into a flushed temporary file beside `name`; returns its name.
// Removes it again on any failure.
std::string WriteTemp(int dirFd, const std::string& name, std::string_view bytes,
                      const std::optional<struct stat>& old, bool unnamed) {
  TempFile temp;
  if (unnamed) {
    const int fd = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return WriteTemp(dirFd, name, bytes, old, false);
    temp.fd.Reset(fd);
  } else {
    CreateNamedTemp(dirFd, name, temp);
  }
  auto fail = [&](const char* what) {
    const int err = errno;
    temp.fd.Reset();
    if (!temp.name.empty()) ::unlinkat(dirFd, temp.name.c_str(), 0);
    ThrowErrno(what, err);
  };
  KeepOwnerAndMode(temp.fd.get(), old);
  if (!WriteAll(temp.fd.get(), bytes)) fail("write temporary file");
  if (::fsync(temp.fd.get()) != 0) fail("flush temporary file");
  if (unnamed && !NameUnnamedTemp(dirFd, name, temp)) {
    temp.fd.Reset();
    return WriteTemp(dirFd, name, bytes, old, false);
  }
  if (temp.fd.Close() != 0) fail("close temporary file");
  return temp.name;
}

// The calling user may write the file (an existing one) or make files in the folder:
// the system's permission check for the effective user, so root passes.
bool MayWrite(int dirFd, const char* name) {
  return ::faccessat(dirFd, name, W_OK, AT_EACCESS) == 0;
}

bool IsPermissionError(int err) {
  return err == EACCES || err == EPERM;
}

// Writes `bytes` into the existing file itself. The old bytes stay whole until the
// new ones have room: a longer text first gets the part beyond the old end written
// and flushed, so that a full disk or a file size limit fails while the old text is
// untouched (it is cut back to its length). Then the text is written from the start,
// cut to its length and flushed. Between these last writes a crash can leave a mix.
void WriteInPlace(int dirFd, const std::string& name, std::string_view bytes) {
  UniqueFd fd(::openat(dirFd, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!fd.valid()) ThrowErrno("open file for writing");
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) ThrowErrno("stat file");
  if (!S_ISREG(st.st_mode)) ThrowErrno("not a regular file", EINVAL);
  const auto oldSize = static_cast<std::size_t>(st.st_size);
  if (bytes.size() > oldSize) {
    if (!WriteAllAt(fd.get(), bytes.substr(oldSize), static_cast<off_t>(oldSize)) ||
        ::fsync(fd.get()) != 0) {
      const int err = errno;
      if (::ftruncate(fd.get(), static_cast<off_t>(oldSize)) != 0) {
        // The old text is whole either way; only a tail of the new one may stay.
      }
      ThrowErrno("extend file", err);
    }
  }
  if (!WriteAllAt(fd.get(), bytes.substr(0, std::min(bytes.size(), oldSize)), 0))
    ThrowErrno("write file");
  if (::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) ThrowErrno("truncate file");
  if (::fsync(fd.get()) != 0) ThrowErrno("flush file");
  if (fd.Close() != 0) ThrowErrno("close file");
}

// Waits at most kLockPatience for the lock, so a writer that hangs (stopped in a
// debugger, say) never hangs this one; false when the update goes on unlocked.
bool LockFolder(int dirFd) {
  const auto giveUp = std::chrono::steady_clock::now() + kLockPatience;
  for (;;) {
    if (::flock(dirFd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool IsTempNameFor(std::string_view candidate, const std::string& name) {
  const std::string prefix = "." + name.substr(0, 200) + ".";
  constexpr std::string_view kSuffix = ".tmp";
  if (candidate.size() != prefix.size() + kHexDigits + kSuffix.size()) return false;
  if (!candidate.starts_with(prefix) || !candidate.ends_with(kSuffix)) return false;
  const std::string_view hex = candidate.substr(prefix.size(), kHexDigits);
  return hex.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Removes the temporary files that writers killed before their rename left. Only
// called under the folder lock, which every writer holds from making its temporary
// file to renaming it, so no temporary file found then is still in use.
void RemoveLeftTemps(int dirFd, const std::string& name) {
  const int fd = ::dup(dirFd);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  ::rewinddir(dir);
  std::vector<std::string> left;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsTempNameFor(entry->d_name, name)) left.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& temp : left)
    ::unlinkat(dirFd, temp.c_str(), 0);
}

}  // namespace

void UpdateFileAtomically(
    const std::string& path,
    const std::function<std::string(const std::optional<std::string>&)>& change,
    TempFileKind tempKind) {
  const std::string target = FinalTarget(path);
  const std::string name = NameOf(target);
  if (name.empty() || name == "." || name == "..") ThrowErrno("not a file name", EISDIR);

  UniqueFd dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) ThrowErrno("open folder");
  if (LockFolder(dir.get())) RemoveLeftTemps(dir.get(), name);

  std::optional<std::string> current;
  std::optional<struct stat> old;
  struct stat st {};
  if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) ThrowErrno("not a regular file", EISDIR);
    if (!S_ISREG(st.st_mode)) ThrowErrno("not a regular file", EINVAL);
    UniqueFd fd(::openat(dir.get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd.valid()) ThrowErrno("open file");
    if (::fstat(fd.get(), &st) != 0) ThrowErrno("stat file");
    if (!S_ISREG(st.st_mode)) ThrowErrno("not a regular file", EINVAL);
    std::string bytes;
    if (!ReadAll(fd.get(), bytes)) ThrowErrno("read file");
    current = std::move(bytes);
    old = st;
  } else if (errno != ENOENT) {
    ThrowErrno("stat file");
  }

  // A file the user may not write stays as it is, although the folder would let a
  // replacement take its name.
  if (current && !MayWrite(dir.get(), name.c_str())) ThrowErrno("file not writable");

  const std::string replacement = change(current);
  if (current && !MayWrite(dir.get(), ".")) {
    // No file can be made beside it (the usual shared install).
    WriteInPlace(dir.get(), name, replacement);
    return;
  }
  const std::string tempName =
      WriteTemp(dir.get(), name, replacement, old, tempKind == TempFileKind::kUnnamedFirst);
  if (::renameat(dir.get(), tempName.c_str(), dir.get(), name.c_str()) != 0) {
    const int err = errno;
    ::unlinkat(dir.get(), tempName.c_str(), 0);
    // A folder that lets files be made but not replaced (sticky, another owner's file).
    if (current && IsPermissionError(err)) {
      WriteInPlace(dir.get(), name, replacement);
      return;
    }
    ThrowErrno("rename temporary file", err);
  }
  // The new file is in place for every reader; a folder that cannot be flushed
  // (some file systems refuse fsync on folders) only weakens durability.
  if (::fsync(dir.get()) != 0) {
  }
}

}  // namespace tarsimo::settings
