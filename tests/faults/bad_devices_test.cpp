// Devices that cannot be opened, through both of the window's ways of opening: the
// port selector (ComPortInit: "串口不存在或被占用。" and nothing else) and the
// close-port switch (the component's own message, with the default handler's full
// stop), each with the hint, where there is one, as a second line. After each the
// port is closed, the lamp red, nothing is left open, and the correct device opens
// at the next pick.

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "fault_window_fixture.h"

namespace tarsimo::faults::testing {
namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr const char* kUnprivilegedRun = "TARSIMO_FAULTS_UNPRIVILEGED";

class BadDeviceTest : public FaultWindowTest {
 protected:
  void SetUp() override { ASSERT_TRUE(HoldThreadPoolAtFullSize()); }

  // Opening ComN fails with `message` from the component and `hint` under it; the
  // user meets them both ways.
  void ExpectItsMessageAndNothingElse(int com, const QString& message, const QString& hint = {}) {
    const QString secondLine = hint.isEmpty() ? QString() : QLatin1Char('\n') + hint;
    ASSERT_TRUE(form->ComPort1->Open());
    const std::size_t fds = OpenDescriptors();
    const std::size_t threads = Threads();
    {
      ModalWatcher watcher;
      PickPort(com - 1);
      EXPECT_EQ(watcher.Texts(), QStringList{kPortFailed + secondLine})
          << watcher.Texts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_FALSE(form->ComPort1->Open());
    {
      ModalWatcher watcher;
      Click(form->chk_PortClose);  // keep closed; the pick below only stores the port
      PickPort(com - 1);
      Click(form->chk_PortClose);
      EXPECT_EQ(watcher.Texts(), QStringList{message + "." + secondLine});
    }
    EXPECT_FALSE(form->chk_PortClose->isChecked());
    EXPECT_FALSE(form->ComPort1->Open());
    RunEventsFor(550ms);  // a tick of the state timer
    EXPECT_EQ(Lamp(), portsetup::kLampClosed);
    EXPECT_EQ(form->CB_ComNum->Text(), QStringLiteral("Com%1").arg(com));

    // The correct device opens again, and nothing stayed open meanwhile.
    ModalWatcher watcher;
    PickPort(0);
    EXPECT_TRUE(watcher.Texts().isEmpty()) << watcher.Texts().join('|').toStdString();
    ASSERT_TRUE(form->ComPort1->Open());
    EXPECT_TRUE(LampLimeSoon());
    EXPECT_TRUE(Receives("back on Com1\r\n"));
    EXPECT_EQ(OpenDescriptors(), fds) << ProcessInventory();
    EXPECT_TRUE(WaitUntil([&] { return Threads() == threads; })) << ProcessInventory();
  }
};

TEST_F(BadDeviceTest, HeldDirectoryAndPlainFileEachGiveTheirMessage) {
  // Held by another program: a helper process that opened it through the port layer.
  PtyDevice heldDevice;
  QProcess holder;
  holder.start(QStringLiteral(PORT_PROBE_PATH),
               {QString::fromStdString(heldDevice.slavePath()), QStringLiteral("hold")});
  ASSERT_TRUE(holder.waitForReadyRead(20000));
  ASSERT_EQ(holder.readLine().trimmed(), "opened");
  const std::string directory = QDir(folder.path()).filePath("a-folder").toStdString();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(directory)));
  const std::string plainFile = QDir(folder.path()).filePath("a-file").toStdString();
  {
    QFile file(QString::fromStdString(plainFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a terminal\r\n");
  }
  MapPort(2, heldDevice.slavePath());
  MapPort(3, directory);
  MapPort(4, plainFile);
  Start();

  struct Case {
    const char* name;
    int com;
    const char* message;
    QString hint;
  };
  const QString heldBy =
      QStringLiteral("%1 正被进程 %2（port_probe）使用。")
          .arg(QString::fromStdString(heldDevice.slavePath()), QString::number(holder.processId()));
  for (const Case& c : {Case{"held by another program", 2, "ie_Open - device already open", heldBy},
                        Case{"a directory", 3, "Is a directory", {}},
                        Case{"a regular file", 4, "Inappropriate ioctl for device", {}}}) {
    SCOPED_TRACE(c.name);
    ExpectItsMessageAndNothingElse(c.com, QString::fromUtf8(c.message), c.hint);
  }
  EXPECT_EQ(holder.state(), QProcess::Running) << "the holder kept the device throughout";
  holder.closeWriteChannel();
  EXPECT_TRUE(holder.waitForFinished(20000));
}

// Permissions do not stop root, so as root the case runs again in a child process of
// this test program that has dropped to the unprivileged user; run by another user
// it runs at once.
TEST_F(BadDeviceTest, DeviceWithoutReadOrWritePermissionGivesPermissionDenied) {
  if (::geteuid() == 0) {
    ASSERT_EQ(qEnvironmentVariable(kUnprivilegedRun), QString()) << "could not drop root";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kUnprivilegedRun), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
        ::_exit(77);
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=BadDeviceTest."
                                "DeviceWithoutReadOrWritePermissionGivesPermissionDenied")});
    if (!child.waitForStarted(20000))
      GTEST_SKIP() << "the unprivileged user cannot run this test program where it lies";
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    if (child.exitCode() == 77) GTEST_SKIP() << "cannot drop to the unprivileged user";
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return;
  }

  PtyDevice locked;
  // Through a link of this test's own: the lock file of a port is named after the
  // path opened, and another test's program still releasing an earlier device of
  // the same number would otherwise hold that name for a moment.
  const std::string lockedLink = folder.filePath(QStringLiteral("locked")).toStdString();
  ASSERT_EQ(::symlink(locked.slavePath().c_str(), lockedLink.c_str()), 0);
  MapPort(2, lockedLink);
  Start();
  struct Case {
    const char* name;
    mode_t mode;
    const char* modeText;
  };
  const QString path = QString::fromStdString(lockedLink);  // the path the user mapped
  // The group a new pseudo-terminal gets depends on how the system mounts them.
  struct stat info {};
  ASSERT_EQ(::stat(locked.slavePath().c_str(), &info), 0);
  const group* entry = ::getgrgid(info.st_gid);
  ASSERT_NE(entry, nullptr);
  const QString ptyGroup = QString::fromLocal8Bit(entry->gr_name);
  for (const Case& c :
       {Case{"no permission", 0, "c---------"}, Case{"read only", S_IRUSR, "cr--------"},
        Case{"write only", S_IWUSR, "c-w-------"}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::chmod(locked.slavePath().c_str(), c.mode), 0);
    const QString hint =
        QStringLiteral(
            "无权打开 %1（属主 nobody，属组 %2，权限 %3）。请给属主读写权限（chmod u+rw %1）。")
            .arg(path, ptyGroup, QString::fromLatin1(c.modeText));
    ExpectItsMessageAndNothingElse(2, QStringLiteral("Permission denied"), hint);
  }
}

}  // namespace
}  // namespace tarsimo::faults::testing
