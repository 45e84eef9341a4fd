#pragma once
// Tests of the program on a real desktop: Xvfb with the openbox window manager,
// started once for the test program, and the program under test copied into a
// temporary folder beside its settings file, whose Ports section maps Com1 to a
// pseudo-terminal test device and Com2 to Com12 to paths that do not exist, so no
// device of the machine is ever opened. The tests are skipped when Xvfb or openbox
// is not installed.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "desktop_program.h"
#include "support/pty_device.h"
#include "x_client.h"
#include "x_session.h"

// Rectangles in failure messages as "x,y w×h".
inline void PrintTo(const QRect& r, std::ostream* out) {
  *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace tarsimo::testing {

class DesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    missing_ = XSession::Missing();
    if (missing_.empty()) session_ = new XSession;
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }

  void SetUp() override {
    if (!missing_.empty()) GTEST_SKIP() << "no test desktop: " << missing_;
    ASSERT_TRUE(session_->ok()) << session_->error();
    x = std::make_unique<XClient>(session_->display());
    ASSERT_TRUE(x->ok()) << "cannot connect to " << session_->display();
    ASSERT_TRUE(folder.isValid());
  }

  static const std::string& Display() { return session_->display(); }

  // Copies `program` into the folder as `name`; its settings file is `name`.INI.
  QString Install(const QString& program, const QString& name = QStringLiteral("tarsimo")) {
    const QString path = folder.filePath(name);
    EXPECT_TRUE(QFile::copy(program, path)) << program.toStdString();
    settingsPath = folder.filePath(name + ".INI");
    return path;
  }
  QByteArray PortsSection() const {
    QByteArray ports = "[Ports]\r\nCom1=" + QByteArray::fromStdString(com1.slavePath()) + "\r\n";
    for (int n = 2; n <= 12; ++n)
      ports += "Com" + QByteArray::number(n) + "=" +
               folder.filePath(QStringLiteral("no-device-%1").arg(n)).toUtf8() + "\r\n";
    return ports;
  }
  // The settings file: the Ports section followed by `lines`.
  void WriteSettings(const QByteArray& lines = {}) {
    QFile file(settingsPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(PortsSection() + lines);
  }
  QByteArray ReadSettings() const {
    QFile file(settingsPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  std::unique_ptr<DesktopProgram> Run(const QString& path, const QStringList& args = {}) {
    return std::make_unique<DesktopProgram>(path, args, Display());
  }

  // Polls `condition` until it holds or `ms` have passed.
  static bool WaitFor(const std::function<bool()>& condition, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      if (condition()) return true;
      if (clock.elapsed() > ms) return false;
      QThread::msleep(10);
    }
  }

  // The program's main window once the window manager has framed it, or 0.
  XClient::Window MainWindowOf(DesktopProgram& program) {
    XClient::Window window = 0;
    WaitFor([&] {
      window = x->MainWindowOf(program.pid());
      return window != 0 || !program.Running();
    });
    return window;
  }

  // Closes `window` as its close button does until the program ends; a success when
  // it ended within `ms`, else a failure with the program's output and the stacks of
  // its threads. The request is repeated, as one can be lost on its way.
  ::testing::AssertionResult CloseUntilEnded(DesktopProgram& program, XClient::Window window,
                                             int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      x->Close(window);
      if (program.WaitForEnd(1000)) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "still running " << ms << " ms after the first close; its output:\n"
           << program.Output().toStdString() << "\nits threads:\n"
           << program.Stacks().toStdString();
  }

  QTemporaryDir folder;
  QString settingsPath;
  PtyDevice com1;
  std::unique_ptr<XClient> x;

 private:
  static inline XSession* session_ = nullptr;
  static inline std::string missing_;
};

}  // namespace tarsimo::testing
