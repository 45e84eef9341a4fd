/*
 * Reads a file whole through a descriptor, accepting it only if it is a regular file both by path
 * and once opened.
 */
#include "common/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarsimo {

std::optional<std::string> ReadRegularFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // The path may come to name something else after the check above, so the descriptor is checked
  // again below; O_NONBLOCK keeps the opening of a FIFO from waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, bytes);
  ::close(fd);
  if (!read) return std::nullopt;
  return bytes;
}

bool ReadAll(int fd, std::string& out) {
  // A regular file's size is known: room for it at once spares copies as it grows.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    out.reserve(out.size() + static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    // A read interrupted by a signal is tried again; after another error, out keeps what was
    // appended so far.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

}  // namespace tarsimo
