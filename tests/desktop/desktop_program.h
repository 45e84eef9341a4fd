#pragma once
// A program under test running as a child process on a test desktop: started with
// DISPLAY set and Qt's X11 platform, its own folder for Qt's settings, its standard
// output read line by line.

#include <sys/types.h>

#include <QProcess>
#include <QStringList>
#include <string>

namespace tarsimo::testing {

class DesktopProgram {
 public:
  DesktopProgram(const QString& path, const QStringList& args, const std::string& display);
  ~DesktopProgram();  // kills the program if it still runs
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  pid_t pid() const { return pid_; }
  bool Running() const { return process_.state() != QProcess::NotRunning; }
  // Waits for the program to end; true when it ended within `ms`.
  bool WaitForEnd(int ms);
  // True when it ended by itself with exit code 0.
  bool EndedWell() const;
  void Kill();

  // Reads lines until one equals `line` or `ms` have passed or the program ended.
  bool ReadUntil(const QString& line, int ms);
  // The lines read so far, all output included once the program has ended.
  const QStringList& Lines();
  QString Output();
  // The stack of every thread of the running program, as gdb prints them, or why
  // there are none; for the message of a program that does not end.
  QString Stacks() const;

 private:
  void ReadLines();

  QProcess process_;
  pid_t pid_ = -1;
  QStringList lines_;
};

}  // namespace tarsimo::testing
