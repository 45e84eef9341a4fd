/*
 * Runs the program under test as a child process on a given X display and collects its output as
 * lines. The waiting methods poll in short slices, as QProcess takes in output and notices the end
 * during its waitFor calls when no event loop runs. The destructor kills a child that is still
 * running.
 */
#include "desktop_program.h"

#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace tarsimo::testing {

DesktopProgram::DesktopProgram(const QString& path, const QStringList& args,
                               const std::string& display) {
  process_.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", QString::fromStdString(display));
  env.insert("QT_QPA_PLATFORM", "xcb");
  // Qt's own settings (the file dialogs' history, written under a lock file at exit)
  // beside the program, so that no other program's lock can hold up its exit.
  env.insert("XDG_CONFIG_HOME", QFileInfo(path).absoluteDir().filePath(QStringLiteral(".config")));
  process_.setProcessEnvironment(env);
  process_.start(path, args);
  // Kept here because QProcess reports 0 once the child has ended.
  if (process_.waitForStarted(30000)) pid_ = static_cast<pid_t>(process_.processId());
}

DesktopProgram::~DesktopProgram() {
  if (Running()) Kill();
}

bool DesktopProgram::WaitForEnd(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (Running() && clock.elapsed() < ms) {
    process_.waitForFinished(50);
    ReadLines();
  }
  // Picks up what was written between the last slice and the end.
  ReadLines();
  return !Running();
}

bool DesktopProgram::EndedWell() const {
  return !Running() && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

void DesktopProgram::Kill() {
  // The check matters: kill() with 0 or a negative number signals a whole group of processes.
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  process_.waitForFinished(30000);
}

void DesktopProgram::ReadLines() {
  while (process_.canReadLine())
    lines_ << QString::fromUtf8(process_.readLine()).trimmed();
  // While the child runs, an unfinished line stays in the buffer, so that it is not stored in two
  // halves; after the end no line break can follow, and the rest is taken as it is.
  if (!Running()) {
    const QByteArray rest = process_.readAll();
    if (!rest.isEmpty()) lines_ << QString::fromUtf8(rest).trimmed();
  }
}

bool DesktopProgram::ReadUntil(const QString& line, int ms) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    ReadLines();
    // Needs an entire trimmed line to match, and lines read earlier count too. Looking before the
    // check for the end lets a program's last words succeed.
    if (lines_.contains(line)) return true;
    if (!Running() || clock.elapsed() > ms) return false;
    process_.waitForReadyRead(20);
  }
}

const QStringList& DesktopProgram::Lines() {
  ReadLines();
  return lines_;
}

QString DesktopProgram::Output() {
  return Lines().join('\n');
}

QString DesktopProgram::Stacks() const {
  if (!Running()) return QStringLiteral("(the program has ended)");
  QProcess gdb;
  gdb.setProcessChannelMode(QProcess::MergedChannels);
  gdb.start(QStringLiteral("gdb"),
            {QStringLiteral("-batch"), QStringLiteral("-p"), QString::number(pid_),
             QStringLiteral("-ex"), QStringLiteral("thread apply all bt")});
  if (!gdb.waitForStarted(30000)) return QStringLiteral("(no gdb to show the stacks)");
  if (!gdb.waitForFinished(60000)) gdb.kill();
  return QString::fromLocal8Bit(gdb.readAll());
}

}  // namespace tarsimo::testing
