#pragma once
// Loading a file for the send box.
//
// Principles of operation
// - The file is read whole, then taken as a Rich Text Format document when it is one
//   (its plain text) and as plain text otherwise: every byte as it stood, NUL and
//   other control bytes included, only each line end (CR, LF or CR LF) made CR LF.
// - Failures are exceptions whose messages are shown to the user as they stand
//   (bytes in code page 936, like every text of the program); the send box keeps its
//   content, since the window replaces it only with what this returns.

#include <QString>
#include <stdexcept>
#include <string>

namespace tarsimo::transmit {

// "Cannot open file "<path>". <the system's reason>"; also for a folder.
class EFileOpenError : public std::runtime_error {
 public:
  EFileOpenError(const QString& path, const QString& reason);
};

// "Failed to Load Stream": the file opened but could not be read.
class ELoadStreamError : public std::runtime_error {
 public:
  ELoadStreamError();
};

// The text the send box takes from the file at `path`, as bytes.
std::string LoadSendFile(const QString& path);

}  // namespace tarsimo::transmit
