#pragma once
// A line with modem control, standing in for the driver's calls (port/modem_lines.h)
// on a pseudo-terminal, which has none: it keeps the output lines as the calls left
// them, shows the input lines the test sets, and records every call that drives a
// line. Safe to use from the port's thread and the test's at once.

#include <cerrno>
#include <mutex>
#include <vector>

#include "port/modem_lines.h"

namespace tarsimo::testing {

class FakeModemLines : public port::ModemLines {
 public:
  enum class Kind { Raise, Drop, BreakOn, BreakOff };
  struct Call {
    Kind kind;
    int lines = 0;
    friend bool operator==(const Call&, const Call&) = default;
  };

  // Makes every call fail with `error` (0: succeed), as a device without the lines.
  void Refuse(int error);
  void SetInput(int lines);

  int Output() const;  // DTR and RTS as driven now
  bool Breaking() const;
  std::vector<Call> Calls() const;
  void ForgetCalls();
  int Reads() const;

  int Read(int fd, int* lines) override;
  int Raise(int fd, int lines) override;
  int Drop(int fd, int lines) override;
  int SetBreak(int fd, bool on) override;

 private:
  mutable std::mutex mutex_;
  int refusal_ = 0;
  int input_ = 0;
  int output_ = 0;
  bool breaking_ = false;
  int reads_ = 0;
  std::vector<Call> calls_;
};

}  // namespace tarsimo::testing
