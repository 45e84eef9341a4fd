#pragma once
// Keeps a terminal line in the mode the port gave it. Another program (stty, a
// terminal opened on the same device) can change a line's mode behind the port's
// back: canonical input, echo, signal characters, CR/LF translation or another rate
// would alter every byte received and sent from then on. The keeper remembers the
// whole mode as it stood after the opening and puts it back whenever the line's
// mode differs from it.
// Every function returns 0 or the system's error number.

#include <memory>

namespace tarsimo::port::tty {

class LineModeKeeper {
 public:
  LineModeKeeper();
  ~LineModeKeeper();
  LineModeKeeper(const LineModeKeeper&) = delete;
  LineModeKeeper& operator=(const LineModeKeeper&) = delete;

  // Takes the line's mode as it stands now as the one to keep.
  int remember(int fd);
  // Puts the remembered mode back if the line's mode differs from it. Nothing
  // remembered: nothing to do.
  int restoreIfChanged(int fd);

 private:
  struct Mode;
  std::unique_ptr<Mode> mode_;
};

}  // namespace tarsimo::port::tty
