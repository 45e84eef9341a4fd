#pragma once
// Replacing a small file atomically; reading one whole is common/regular_file.h.
//
// Principles of operation (POSIX)
// - A replacement never writes into the file itself: the new bytes go to a temporary
//   file in the same folder, which is flushed to the disk (fsync) and then renamed
//   over the file; the folder is flushed afterwards so the rename itself is durable.
//   Readers, and a kill or crash at any moment, see either the whole old file or the
//   whole new one, never a torn or empty one.
// - The temporary file is first made without a name (O_TMPFILE) and only given one
//   right before the rename, so a kill leaves a named temporary behind only in that
//   tiny window. Where the file system cannot make unnamed files (or /proc is not
//   mounted), a named one ".<file name>.<random>.tmp" is used from the start. Either
//   way a failure that the code sees removes the temporary file, and temporary files
//   that killed writers left behind are removed by the next update (see below).
// - A symbolic link is followed to its final target (up to 40 links, relative links
//   taken from the link's own folder), and the target is replaced, so the link
//   survives and keeps pointing at the new file. A dangling link gets its target
//   created.
// - The replacement keeps the old file's permission bits and, where allowed, its
//   owner; a new file gets 0666 less the umask, like any file the program creates.
// - Read, change and replace run under an exclusive lock (flock) on the folder, so
//   two programs updating one file at the same time never lose each other's change.
//   Since every writer holds the lock from making its temporary file to renaming it,
//   a temporary file of this file's name pattern found under the lock is a leftover
//   of a killed writer and is removed. Where the folder cannot be locked (some
//   network file systems), or when another holder keeps the lock for more than 5
//   seconds (a hung program), the update goes on unlocked and removes no leftovers.
// - Replacing gives the path a new file: other hard links to the old file keep the
//   old contents, and extended attributes and ACLs of the old file are not carried
//   over.
// - An existing file that the user may not write (its permission bits, a read-only
//   file system) is a failure, and the file stays byte for byte as it was, although
//   the folder would let a replacement take its name.
// - An existing file that the user may write in a folder where no file can be made
//   (the usual shared install), or whose name the folder lets no other file take (a
//   sticky folder), is written in place, flushed: a longer text first gets the part
//   beyond the old end written and flushed, so that a full disk or a file size limit
//   fails while the old text is whole (it is then cut back to its length); then the
//   text is written from the start and cut to its length. Only a crash between these
//   last two steps can leave a mix of old and new text. The file keeps its inode,
//   owner, mode and links.
// - Only regular files are replaced: a directory, a FIFO or a device at the path is
//   a failure, and is never opened.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarsimo::settings {

// How the temporary file is made; the second exists to test the fallback.
enum class TempFileKind { kUnnamedFirst, kNamedOnly };

// Replaces the file at `path` by `change(current)`, where current is the file's
// bytes or nothing when it does not exist yet, as described above. Throws
// std::system_error when the file cannot be read or replaced (the file is then
// unchanged and no temporary file is left, except for a failure of an in-place write
// past its first step); exceptions from `change` pass through before anything is
// written.
void UpdateFileAtomically(
    const std::string& path,
    const std::function<std::string(const std::optional<std::string>&)>& change,
    TempFileKind tempKind = TempFileKind::kUnnamedFirst);

}  // namespace tarsimo::settings
