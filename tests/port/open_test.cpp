// Opening: line settings as applied, failures and their messages, the port choice,
// exclusive opening across ports and processes, and nothing left behind.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>

#include "port_fixture.h"
#include "support/unprivileged.h"

namespace tarsimo::port::testing {
namespace {

std::size_t entriesIn(const char* dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                                std::filesystem::directory_iterator()));
}

struct LineCase {
  std::int32_t baud;
  TParity parity;
  std::uint16_t dataBits;
  std::uint16_t stopBits;
  double lineStopBits;
};

TEST_F(PortTest, LineSettingsAreAppliedAsARealLineWouldGetThem) {
  const LineCase cases[] = {
      {9600, pNone, 8, 1, 1},    {115200, pEven, 7, 1, 1}, {300, pOdd, 8, 2, 2},
      {1200, pMark, 6, 1, 1},    {2400, pSpace, 7, 2, 2},  {4800, pNone, 5, 1, 1.5},
      {19200, pEven, 5, 2, 1.5}, {250000, pNone, 8, 1, 1}, {12345, pOdd, 8, 1, 1},
      {3000000, pNone, 8, 2, 2}, {150, pNone, 5, 3, 1.5},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.baud << " " << int(c.parity) << " " << c.dataBits << " " << c.stopBits);
    port.SetBaud(c.baud);
    port.SetParity(c.parity);
    port.SetDataBits(c.dataBits);
    port.SetStopBits(c.stopBits);
    port.SetOpen(true);
    const std::optional<AppliedSettings> applied = port.Applied();
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->devicePath, device->slavePath());
    EXPECT_EQ(applied->baud, c.baud);
    EXPECT_EQ(applied->parity, c.parity);
    EXPECT_EQ(applied->dataBits, c.dataBits);
    EXPECT_EQ(applied->stopBits, c.lineStopBits);
    EXPECT_TRUE(applied->pseudoTerminal);
    EXPECT_FALSE(applied->dtr);  // a pseudo-terminal has no modem lines
    EXPECT_FALSE(applied->rts);

    const auto t = device->slaveTermios();
    EXPECT_EQ(t.ospeed, static_cast<std::uint32_t>(c.baud));
    EXPECT_EQ(t.ispeed, static_cast<std::uint32_t>(c.baud));
    EXPECT_EQ(t.twoStopBits, c.lineStopBits > 1);  // CSTOPB means 1.5 with 5 data bits
    EXPECT_EQ(t.parityOdd, c.parity == pOdd || c.parity == pMark);
    EXPECT_EQ(t.markSpace, c.parity == pMark || c.parity == pSpace);
    // The kernel keeps a pseudo-terminal at 8 data bits without parity.
    EXPECT_EQ(t.dataBits, 8);
    EXPECT_FALSE(t.parityEnabled);
    EXPECT_FALSE(t.hardwareFlow);
    EXPECT_FALSE(t.softwareFlow);
    port.SetOpen(false);
    EXPECT_FALSE(port.Applied());
  }
}

// Programs that read the line through the C library (stty, other terminals) see a
// rate only through its B constant; a rate without one is set by number.
TEST_F(PortTest, StandardRatesAreSetThroughTheirSpeedConstants) {
  struct RateCase {
    std::int32_t baud;
    speed_t constant;  // 0: the rate has none
  };
  const RateCase cases[] = {
      {50, B50},           {75, B75},           {110, B110},         {134, B134},
      {150, B150},         {200, B200},         {300, B300},         {600, B600},
      {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
      {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
      {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
      {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
      {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
      {3500000, B3500000}, {4000000, B4000000}, {250000, 0},         {12345, 0},
      {31250, 0},          {4000001, 0},
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.baud);
    port.SetBaud(c.baud);
    port.SetOpen(true);
    ASSERT_TRUE(port.Open());
    const auto t = device->slaveTermios();
    if (c.constant != 0) {
      EXPECT_FALSE(t.rateByNumber);
      EXPECT_EQ(t.speedCode, c.constant);
      termios seen{};  // as stty reads it
      ASSERT_EQ(::tcgetattr(device->masterFd(), &seen), 0);
      EXPECT_EQ(::cfgetospeed(&seen), c.constant);
      EXPECT_EQ(::cfgetispeed(&seen), c.constant);
    } else {
      EXPECT_TRUE(t.rateByNumber);
    }
    EXPECT_EQ(t.ospeed, static_cast<std::uint32_t>(c.baud));
    EXPECT_EQ(t.ispeed, static_cast<std::uint32_t>(c.baud));
    EXPECT_EQ(port.Applied()->baud, c.baud);
    port.SetOpen(false);
  }
}

TEST_F(PortTest, ValuesNoLineCanHaveAreRefused) {
  struct Case {
    std::int32_t baud;
    std::uint16_t dataBits;
    std::uint16_t stopBits;
  };
  for (const Case c : {Case{0, 8, 1}, Case{-9600, 8, 1}, Case{9600, 4, 1}, Case{9600, 9, 1},
                       Case{9600, 0, 1}, Case{9600, 8, 0}, Case{9600, 8, 3}}) {
    SCOPED_TRACE(::testing::Message() << c.baud << " " << c.dataBits << " " << c.stopBits);
    port.SetBaud(c.baud);
    port.SetDataBits(c.dataBits);
    port.SetStopBits(c.stopBits);
    try {
      port.SetOpen(true);
      ADD_FAILURE() << "opened";
    } catch (const EPortIO& e) {
      EXPECT_STREQ(e.what(), "Invalid argument");
    }
    EXPECT_FALSE(port.Open());
  }
  // The device is free again after every failure.
  port.SetBaud(9600);
  port.SetDataBits(8);
  port.SetStopBits(1);
  port.SetOpen(true);
  EXPECT_TRUE(port.Open());
}

TEST_F(PortTest, MissingDevicesRaiseBadId) {
  const QTemporaryDir dir;
  const std::string plainFile = (dir.path() + "/not-a-tty").toStdString();
  QFile file(QString::fromStdString(plainFile));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  struct Case {
    const char* name;
    std::optional<std::string> path;
    bool badId;
    const char* message;
  };
  const Case cases[] = {
      {"no mapping", std::nullopt, true, "ie_BadId - Specified comport doesn't exist"},
      {"empty mapping", std::string(), true, "ie_BadId - Specified comport doesn't exist"},
      {"no such node", std::string("/dev/pts/987654"), true,
       "ie_BadId - Specified comport doesn't exist"},
      {"plain file", plainFile, false, "Inappropriate ioctl for device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    port.SetDeviceResolver([&](std::uint16_t) { return c.path; });
    try {
      port.SetOpen(true);
      ADD_FAILURE() << "opened";
    } catch (const EBadId& e) {
      EXPECT_TRUE(c.badId);
      EXPECT_STREQ(e.what(), c.message);
    } catch (const EPortIO& e) {
      EXPECT_FALSE(c.badId);
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_FALSE(port.Open());
  }
  TApdComPort unmapped;  // no resolver at all
  unmapped.SetComNumber(1);
  EXPECT_THROW(unmapped.SetOpen(true), EBadId);
}

TEST_F(PortTest, ComNumberZeroAsksThePortChooser) {
  port.SetComNumber(0);
  EXPECT_THROW(port.SetOpen(true), ENoPortSelected);  // no chooser

  int asked = 0;
  std::optional<PortChoice> answer;
  port.SetPortChooser([&] {
    ++asked;
    return answer;
  });
  try {
    port.SetOpen(true);
    FAIL() << "opened";
  } catch (const ENoPortSelected& e) {
    EXPECT_STREQ(e.what(), "The ComNumber property of the TApdComPort has not been set");
  }
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(port.ComNumber(), 0);

  answer = PortChoice{7, device->slavePath()};
  port.SetOpen(true);
  EXPECT_TRUE(port.Open());
  EXPECT_EQ(port.ComNumber(), 7);
  EXPECT_EQ(port.Applied()->devicePath, device->slavePath());
  port.SetOpen(false);

  // A choice that stands for no ComN leaves ComNumber at 0, and asks again next time.
  port.SetComNumber(0);
  answer = PortChoice{0, device->slavePath()};
  port.SetOpen(true);
  EXPECT_TRUE(port.Open());
  EXPECT_EQ(port.ComNumber(), 0);
  EXPECT_EQ(asked, 3);
}

TEST_F(PortTest, SettingsOnAClosedPortAreOnlyStored) {
  port.SetBaud(57600);
  port.SetParity(pEven);
  port.SetDataBits(7);
  port.SetStopBits(2);
  port.SetComNumber(3);
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(port.Baud(), 57600);
  EXPECT_EQ(port.Parity(), pEven);
  EXPECT_EQ(port.DataBits(), 7);
  EXPECT_EQ(port.StopBits(), 2);
  EXPECT_EQ(port.ComNumber(), 3);
  port.SetComNumber(1);
  port.SetOpen(true);
  EXPECT_EQ(port.Applied()->baud, 57600);
  EXPECT_EQ(device->slaveTermios().ospeed, 57600u);
}

TEST_F(PortTest, WritingTheSameValueOnAnOpenPortDoesNothing) {
  port.SetOpen(true);
  port.PortWriteText("kept");  // would be discarded by a reopen, had it not left yet
  port.SetBaud(port.Baud());
  port.SetParity(port.Parity());
  port.SetDataBits(port.DataBits());
  port.SetStopBits(port.StopBits());
  port.SetComNumber(port.ComNumber());
  port.SetOpen(true);  // open already: nothing
  EXPECT_TRUE(port.Open());
  EXPECT_EQ(device->read(4, 30s), "kept");
  // A new value on an open port reopens it with that value.
  port.SetBaud(38400);
  EXPECT_TRUE(port.Open());
  EXPECT_EQ(device->slaveTermios().ospeed, 38400u);
}

TEST_F(PortTest, ClosingAClosedPortDoesNothing) {
  port.SetOpen(false);
  EXPECT_FALSE(port.Open());
  port.SetOpen(true);
  port.SetOpen(false);
  port.SetOpen(false);
  EXPECT_FALSE(port.Open());
}

TEST_F(PortTest, SecondOpenerInThisProcessGetsAlreadyOpen) {
  port.SetOpen(true);
  TApdComPort second;
  second.SetComNumber(1);
  second.SetDeviceResolver([&](std::uint16_t) { return std::optional(device->slavePath()); });
  try {
    second.SetOpen(true);
    FAIL() << "opened twice";
  } catch (const EAlreadyOpen& e) {
    EXPECT_STREQ(e.what(), "ie_Open - device already open");
  }
  EXPECT_FALSE(second.Open());
  // The first one is untouched.
  device->write("still");
  ASSERT_TRUE(receiveCount(5));
  EXPECT_EQ(received, "still");
  port.SetOpen(false);
  second.SetOpen(true);
  EXPECT_TRUE(second.Open());
}

// Qt's lock file is named after the path, so a second path to the same device, or a
// program that takes no lock file, meets the lock on the device itself.
TEST_F(PortTest, ExclusiveOpeningHoldsForEveryPathToTheDevice) {
  const QTemporaryDir dir;
  const std::string link = (dir.path() + "/ttyLink").toStdString();
  ASSERT_EQ(::symlink(device->slavePath().c_str(), link.c_str()), 0);
  TApdComPort second;
  second.SetComNumber(1);
  second.SetDeviceResolver([&](std::uint16_t) { return std::optional(link); });

  port.SetOpen(true);
  EXPECT_THROW(second.SetOpen(true), EAlreadyOpen);
  port.SetOpen(false);
  second.SetOpen(true);
  EXPECT_THROW(port.SetOpen(true), EAlreadyOpen);
  second.SetOpen(false);

  // Another program holding flock on the device, as many terminal programs do.
  const int other = ::open(device->slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_THROW(port.SetOpen(true), EAlreadyOpen);
  EXPECT_FALSE(port.Open());
  ::close(other);
  port.SetOpen(true);
  EXPECT_TRUE(port.Open());
}

TEST_F(PortTest, AnotherProcessGetsAlreadyOpenEitherWay) {
  const QString probe = QStringLiteral(PORT_PROBE_PATH);
  const QString path = QString::fromStdString(device->slavePath());

  // This process holds the device; another process tries.
  port.SetOpen(true);
  QProcess tryer;
  tryer.start(probe, {path, "try"});
  ASSERT_TRUE(tryer.waitForFinished(20000));
  EXPECT_EQ(tryer.exitCode(), 2);
  EXPECT_EQ(tryer.readAllStandardOutput().trimmed(), "ie_Open - device already open");
  port.SetOpen(false);

  // Another process holds it; this one tries, then opens once that one is killed.
  QProcess holder;
  holder.start(probe, {path, "hold"});
  ASSERT_TRUE(holder.waitForReadyRead(20000));
  ASSERT_EQ(holder.readLine().trimmed(), "opened");
  EXPECT_THROW(port.SetOpen(true), EAlreadyOpen);
  EXPECT_FALSE(port.Open());
  holder.kill();  // dies holding the port: its lock must not outlive it
  ASSERT_TRUE(holder.waitForFinished(20000));
  port.SetOpen(true);
  EXPECT_TRUE(port.Open());
}

// The device's mode keeps the unprivileged user out: the message stays the system's,
// and the hint under it names the device, the reason and the group to join.
TEST_F(PortTest, PermissionDeniedHintNamesTheDeviceAndTheGroupToJoin) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the device away";
  const group* dialout = ::getgrnam("dialout");
  ASSERT_NE(dialout, nullptr);
  const std::string path = device->slavePath();
  struct Case {
    const char* what;
    mode_t mode;
    gid_t group;
    std::string hint;
  };
  const Case cases[] = {
      {"the group may use it", 0660, dialout->gr_gid,
       "无权打开 " + path +
           "（属主 root，属组 dialout，权限 crw-rw----）。请把当前用户加入 dialout 组（sudo "
           "usermod -aG dialout nobody），然后重新登录。"},
      {"only the owner may", 0600, dialout->gr_gid,
       "无权打开 " + path +
           "（属主 root，属组 dialout，权限 crw-------）。请给属组读写权限（sudo chmod g+rw " +
           path +
           "），并把当前用户加入 dialout 组（sudo usermod -aG dialout nobody），然后重新登录。"},
  };
  // The probe runs from a folder of its own that the unprivileged user may enter,
  // wherever the build lies.
  QTemporaryDir probeDir;
  const QString probe = probeDir.filePath(QStringLiteral("port_probe"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PORT_PROBE_PATH), probe));
  ASSERT_EQ(::chmod(probeDir.path().toLocal8Bit().constData(), 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chown(path.c_str(), 0, c.group), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    // A program of its own, started as the unprivileged user: a port made in a mere
    // fork of this threaded process could meet a lock another thread held.
    QProcess other;
    other.setChildProcessModifier([] {
      const tarsimo::testing::UnprivilegedUser user = tarsimo::testing::TheUnprivilegedUser();
      if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
        ::_exit(77);
    });
    other.start(probe, {QString::fromStdString(path), "hint"});
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.exitCode(), 0) << "the unprivileged user could not run";
    EXPECT_EQ(other.readAllStandardOutput().toStdString(), "Permission denied\n" + c.hint);
  }
}

// Another program holds the device, through our own lock file or only through the
// device itself: the hint names its process.
TEST_F(PortTest, AlreadyOpenHintNamesTheProcessHoldingTheDevice) {
  const std::string path = device->slavePath();
  for (const char* how : {"hold", "flock"}) {
    SCOPED_TRACE(how);
    QProcess holder;
    holder.start(QStringLiteral(PORT_PROBE_PATH), {QString::fromStdString(path), how});
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    ASSERT_EQ(holder.readLine().trimmed(), "opened");
    try {
      port.SetOpen(true);
      ADD_FAILURE() << "opened";
    } catch (const EAlreadyOpen& e) {
      EXPECT_STREQ(e.what(), "ie_Open - device already open");
      EXPECT_EQ(e.hint(),
                path + " 正被进程 " + std::to_string(holder.processId()) + "（port_probe）使用。");
    }
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
  }
  // With no other holder, no hint: another port of this process is no other program.
  port.SetOpen(true);
  TApdComPort second;
  second.SetComNumber(1);
  second.SetDeviceResolver([&](std::uint16_t) { return std::optional(path); });
  try {
    second.SetOpen(true);
    ADD_FAILURE() << "opened twice";
  } catch (const EAlreadyOpen& e) {
    EXPECT_EQ(e.hint(), "");
  }
}

TEST_F(PortTest, DestroyingThePortClosesIt) {
  auto first = std::make_unique<TApdComPort>();
  first->SetComNumber(1);
  first->SetDeviceResolver([&](std::uint16_t) { return std::optional(device->slavePath()); });
  first->PortWriteText("x");
  ASSERT_TRUE(first->Open());
  first.reset();
  port.SetOpen(true);
  EXPECT_TRUE(port.Open());
}

TEST_F(PortTest, NothingStaysTakenAfterOpeningsClosingsFailuresAndVanishes) {
  port.SetOpen(true);  // Qt's and the system's one-time set-up happens here
  port.SetOpen(false);
  RunEventsFor(50ms);
  const std::size_t fds = entriesIn("/proc/self/fd");
  const std::size_t threads = entriesIn("/proc/self/task");

  TApdComPort other;
  other.SetComNumber(1);
  other.SetDeviceResolver([&](std::uint16_t) { return std::optional(device->slavePath()); });
  for (int round = 0; round < 20; ++round) {
    port.SetOpen(true);
    device->write("ab");
    port.PortWriteText("cd");
    EXPECT_THROW(other.SetOpen(true), EAlreadyOpen);
    port.SetOpen(false);
    port.SetBaud(0);
    EXPECT_THROW(port.SetOpen(true), EPortIO);
    port.SetBaud(9600);
    port.SetComNumber(2);
    EXPECT_THROW(port.SetOpen(true), EBadId);
    port.SetComNumber(1);
  }
  for (int round = 0; round < 5; ++round) {
    device = std::make_unique<PtyDevice>();
    port.SetOpen(true);
    device->closeMaster();
    ASSERT_TRUE(WaitUntil([&] { return !port.Open(); }));
    // The notice of the vanish completes the close: its worker's thread ends.
    WaitUntil([&] { return entriesIn("/proc/self/task") == threads; });
    device = std::make_unique<PtyDevice>();
  }
  device->readUntilQuiet(20ms);
  EXPECT_EQ(entriesIn("/proc/self/fd"), fds);
  EXPECT_TRUE(WaitUntil([&] { return entriesIn("/proc/self/task") == threads; }))
      << entriesIn("/proc/self/task") << " threads, " << threads << " before";
}

}  // namespace
}  // namespace tarsimo::port::testing
