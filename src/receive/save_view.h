#pragma once
// Saving the receive view into a file as a Rich Text Format document.
//
// Principles of operation
// - The document is streamed from the view's text straight into a temporary file
//   beside the target, which replaces the target only once every byte is written
//   (QSaveFile). A save that fails at any point leaves the target as it was (or
//   absent) and no half-written file anywhere. The replacement keeps the old file's
//   mode and owner.
// - An existing file is written in place instead, as the file itself, truncated
//   first, when a replacement would change what the file is: when it has other names
//   (hard links), when no file can be made in its folder, when the user may not give
//   a replacement the file's owner, and when the user may not write the file (the
//   opening then fails, and the file stays as it was). Its inode, owner, mode and
//   links stay; a write that fails part way leaves what was written before.
// - Failures are exceptions whose messages are shown to the user as they stand
//   (bytes in code page 936, like every text of the program).
// - Memory does not grow with the text: the view's chunks go through the writer's
//   small buffer straight to the file.
// - A long save goes window by window (kSaveWindow bytes of the view, some 10 ms
//   each), has the disk start on each window at once, and runs
//   `between` after each with the share written: the window handles its events
//   there (arrivals go on) and may cancel. The file holds the view as it was when the
//   save began; arrivals meanwhile are not in it. A view that shrank meanwhile (cut
//   at its capacity) is written again from its start, at most twice, then in one
//   go. A cancelled save leaves the target as it was, or, written in place, with
//   what was written by then.

#include <QString>
#include <functional>
#include <stdexcept>
#include <string>

#include "textedit/model/byte_text_model.h"

namespace tarsimo::receive {

// "Cannot create file "<path>". <the system's reason>"
class EFileCreateError : public std::runtime_error {
 public:
  EFileCreateError(const QString& path, const QString& reason);
};

// "Failed to Save Stream"
class ESaveStreamError : public std::runtime_error {
 public:
  ESaveStreamError();
};

// Writes the view's whole text as a Rich Text Format document to `path`, replacing
// any file of that name. The view does not change. False when `between` cancelled.
using SaveBetween = std::function<bool(double written)>;
constexpr std::size_t kSaveWindow = std::size_t{4} << 20;
bool SaveViewAsRtf(const textedit::ByteTextModel& view, const QString& path,
                   const SaveBetween& between = {});

}  // namespace tarsimo::receive
