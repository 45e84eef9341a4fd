// A close of the main window while a send is under way, also one that waits on a
// line that takes nothing, or while a modal box of a send stands: the send ends at
// its next piece, the settings are written as at any close, the program ends and
// releases the port, and nothing more reaches the line.

#include <QProcess>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "desktop_fixture.h"
#include "send_pattern.h"
#include "settings/ini_file.h"

namespace tarsimo::testing {
namespace {

constexpr std::size_t kSendSize = 1 << 20;  // about 22 minutes of pacing
// Far below the minutes a send of kSendSize lasts, far above the second a close takes.
constexpr int kEndLimitMs = 30000;

// Reads the device slowly, slower than the send's pace, so that the line backs up.
class SlowReader {
 public:
  explicit SlowReader(PtyDevice& device)
      : device_(device), thread_([this] {
          while (!stop_) {
            const QByteArray piece = device_.read(32, std::chrono::milliseconds(50));
            std::lock_guard lock(mutex_);
            bytes_ += piece;
          }
        }) {}
  ~SlowReader() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  QByteArray Bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }

 private:
  PtyDevice& device_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  QByteArray bytes_;
  std::thread thread_;
};

class CloseDuringSendTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    program = Install(QStringLiteral(SEND_CHILD));
    WriteSettings();
  }

  // Every key a close writes is in the file.
  void ExpectSettingsWritten(int open) {
    const settings::IniFile ini(settingsPath.toStdString());
    for (const char* key : {"Top", "Left", "Width", "Height", "Caption"})
      EXPECT_NE(ini.ReadString("Form", key, "-"), "-") << key;
    for (const char* key : {"InitMax", "HexGet", "StopShow", "Clear", "Show", "hexSend", "Interval",
                            "ComNum", "Baud", "Parity", "DataBits", "StopBits"})
      EXPECT_NE(ini.ReadString("parameter", key, "-"), "-") << key;
    EXPECT_EQ(ini.ReadInteger("parameter", "Open", -1), open);
  }

  // Another program opens the port at once.
  void ExpectPortFree() {
    QProcess probe;
    probe.start(QStringLiteral(PORT_PROBE_PATH),
                {QString::fromStdString(com1.slavePath()), QStringLiteral("try")});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAll().toStdString();
  }

  QString program;
};

TEST_F(CloseDuringSendTest, TheSendEndsTheProgramEndsAndThePortIsFree) {
  struct Case {
    const char* name;
    QString what;
    bool box;   // a "串口未打开。" box of a send stands when the close comes
    bool held;  // the far end reads nothing until the program has ended
  };
  const Case cases[] = {
      {"during a send", QStringLiteral("send=%1").arg(kSendSize), false, false},
      {"during an automatic send", QStringLiteral("auto=%1").arg(kSendSize), false, false},
      {"while a box of a nested send stands", QStringLiteral("send=%1,box").arg(kSendSize), true,
       false},
      {"while a send waits on a line that takes nothing",
       QStringLiteral("send=%1,hold").arg(kSendSize), false, true},
  };
  const std::string pattern = SendPattern(kSendSize);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings();
    auto run = Run(program, {c.what});
    std::optional<SlowReader> reader;
    if (!c.held) reader.emplace(com1);
    ASSERT_TRUE(run->ReadUntil(QStringLiteral("sending"), kEndLimitMs))
        << run->Output().toStdString();
    if (reader) {
      ASSERT_TRUE(WaitFor([&] { return reader->Bytes().size() >= 64; })) << "the send is under way";
    }
    if (c.box) {
      ASSERT_TRUE(run->ReadUntil(QStringLiteral("box=串口未打开。"), kEndLimitMs))
          << run->Output().toStdString();
    }
    const XClient::Window window = MainWindowOf(*run);
    ASSERT_NE(window, 0u);

    ASSERT_TRUE(CloseUntilEnded(*run, window, kEndLimitMs));
    EXPECT_TRUE(run->EndedWell()) << run->Output().toStdString();
    EXPECT_TRUE(run->Lines().contains(QStringLiteral("ended")));

    // What the line holds once the program is gone is all there will be: a beginning
    // of the send, in order.
    QByteArray line;
    if (reader) {
      reader->Stop();
      line = reader->Bytes();
    }
    line += com1.readUntilQuiet(std::chrono::milliseconds(500));
    EXPECT_TRUE(com1.readUntilQuiet(std::chrono::milliseconds(500)).isEmpty());
    if (c.held) {
      // The filler that held the line, then at most the send's first piece.
      qsizetype filler = 0;
      while (filler < line.size() && line[filler] == 'f')
        ++filler;
      EXPECT_GT(filler, 0);
      line = line.mid(filler);
      EXPECT_LE(line.size(), 16);
    }
    ASSERT_LT(static_cast<std::size_t>(line.size()), kSendSize);
    EXPECT_EQ(line.toStdString(), pattern.substr(0, static_cast<std::size_t>(line.size())));

    ExpectSettingsWritten(c.box ? 1 : 0);
    ExpectPortFree();
  }
}

TEST_F(CloseDuringSendTest, ABoxOfAnAutomaticSendEndsWithTheWindow) {
  auto run = Run(program, {QStringLiteral("autobox")});
  ASSERT_TRUE(run->ReadUntil(QStringLiteral("box=串口未打开。"), kEndLimitMs))
      << run->Output().toStdString();
  const XClient::Window window = MainWindowOf(*run);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(CloseUntilEnded(*run, window, kEndLimitMs));
  EXPECT_TRUE(run->EndedWell()) << run->Output().toStdString();
  ExpectSettingsWritten(1);
  ExpectPortFree();
}

}  // namespace
}  // namespace tarsimo::testing
