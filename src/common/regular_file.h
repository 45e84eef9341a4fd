#pragma once
// Reading a small file whole (POSIX). Only regular files are read: a directory, a
// FIFO or a device at the path counts as no file and is never opened.

#include <optional>
#include <string>

namespace tarsimo {

// The bytes of the regular file at `path` (links followed), or nothing when it is
// missing, is no regular file or cannot be read.
std::optional<std::string> ReadRegularFile(const std::string& path);

// Appends everything `fd` gives until its end; false when a read fails.
bool ReadAll(int fd, std::string& out);

}  // namespace tarsimo
