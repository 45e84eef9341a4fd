// The settings file beside a real executable: copies of a program that starts like
// Tarsimo (app_settings_child) run in a temporary folder as child processes, reading
// and writing the file named after the copy. Their ports are pseudo-terminals or
// missing paths, never a device of the machine.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "settings/ini_file.h"
#include "support/pty_device.h"

namespace tarsimo::app::testing {
namespace {

using tarsimo::testing::PtyDevice;

const QByteArray kTwentyLines =
    "[Form]\r\nTop=100\r\nLeft=100\r\nWidth=670\r\nHeight=490\r\nCaption=Tarsimo\r\n"
    "[parameter]\r\nOpen=0\r\nInitMax=0\r\nHexGet=0\r\nStopShow=0\r\nClear=1\r\nShow=0\r\n"
    "hexSend=0\r\nInterval=1000\r\nComNum=0\r\nBaud=6\r\nParity=2\r\nDataBits=3\r\n"
    "StopBits=0\r\n";

// One running copy of the program and what it printed, one "name=value" line each.
class Program {
 public:
  Program(const QString& path, const QStringList& args) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process_.setProcessEnvironment(env);
    process_.start(path, args);
    EXPECT_TRUE(process_.waitForStarted(30000)) << path.toStdString();
  }
  ~Program() {
    if (process_.state() != QProcess::NotRunning) Kill();
  }

  // Reads lines until one equals `line` or the program ends; true when it came.
  bool ReadUntil(const QString& line, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      while (process_.canReadLine()) {
        lines_ << QString::fromUtf8(process_.readLine()).chopped(1);
        if (lines_.back() == line) return true;
      }
      if (process_.state() == QProcess::NotRunning || clock.elapsed() > ms) return false;
      process_.waitForReadyRead(20);
    }
  }
  // Waits for the program to end by itself; true when it ended with exit code 0.
  bool Finish() {
    ReadUntil({});
    process_.waitForFinished(30000);
    while (process_.canReadLine())
      lines_ << QString::fromUtf8(process_.readLine()).chopped(1);
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
  }
  // Ends the program's standard input: a program started with "stdin" closes then.
  void CloseInput() { process_.closeWriteChannel(); }
  void Kill() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
    process_.waitForFinished(30000);
  }
  bool Running() const { return process_.state() != QProcess::NotRunning; }

  // The value of the first line "name=...", or a null string.
  QString Value(const QString& name) const {
    for (const QString& line : lines_)
      if (line.startsWith(name + "=")) return line.mid(name.size() + 1);
    return {};
  }
  const QStringList& Lines() const { return lines_; }

 private:
  QProcess process_;
  QStringList lines_;
};

class ExecutableTest : public ::testing::Test {
 protected:
  // Copies the program into the folder under `name` (a link would not do: the
  // running program sees its link's target as its path).
  QString Install(const QString& name) {
    const QString path = folder.filePath(name);
    EXPECT_TRUE(QFile::copy(QStringLiteral(SETTINGS_CHILD), path));
    return path;
  }
  QByteArray Read(const QString& name) const {
    QFile file(folder.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void Write(const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  // A Ports section mapping Com1 to `com1` (or a missing path) and the others to
  // missing paths.
  QByteArray PortsSection(const std::string& com1 = {}) const {
    QByteArray ports = "[Ports]\r\n";
    for (int n = 1; n <= 12; ++n) {
      const QByteArray device =
          n == 1 && !com1.empty() ? QByteArray::fromStdString(com1)
                                  : folder.filePath(QStringLiteral("no-device-%1").arg(n)).toUtf8();
      ports += "Com" + QByteArray::number(n) + "=" + device + "\r\n";
    }
    return ports;
  }
  QStringList Entries() const {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }

  QTemporaryDir folder;
};

TEST_F(ExecutableTest, FirstStartWithoutAFileShowsTheDesignAndTheFirstCloseWritesTwentyLines) {
  const QString program = Install("tarsimo");
  PtyDevice com1;
  Program run(program, {"200", "Com1=" + QString::fromStdString(com1.slavePath())});
  ASSERT_TRUE(run.Finish()) << run.Lines().join('\n').toStdString();

  EXPECT_EQ(run.Value("settings"), folder.filePath("tarsimo.INI"));
  const std::pair<const char*, QString> shown[] = {
      {"frame", "100,100,670,490"},
      {"maximized", "0"},
      {"caption", "Tarsimo"},
      {"CB_ComNum", "0:Com1"},
      {"CB_Baud", "6:9600"},
      {"CB_Parity", "2:pNone"},
      {"CB_DataBits", "3:8"},
      {"CB_StopBits", "0:1"},
      {"CB_HexGet", "0"},
      {"CB_StopShow", "0"},
      {"CB_Clear", "1"},
      {"CB_Show", "0"},
      {"CB_hexSend", "0"},
      {"chk_PortClose", "0"},
      {"CB_AutoSend", "0"},
      {"interval", "1000"},
      {"panel1", "发送：0"},
      {"panel2", "接收：0"},
      {"portOpen", "1"},
      {"closed", "1"},
  };
  for (const auto& [name, value] : shown)
    EXPECT_EQ(run.Value(name), value) << name;
  EXPECT_TRUE(run.Value("box").isNull()) << run.Value("box").toStdString();

  EXPECT_EQ(Read("tarsimo.INI"), kTwentyLines);
  EXPECT_EQ(Entries(), (QStringList{"tarsimo", "tarsimo.INI"}));
}

TEST_F(ExecutableTest, TwoCopiesShareTheFileBesideThemAndTheLastCloseWins) {
  const QString program = Install("bench.tool");  // keeps its settings in bench.INI
  const QByteArray userLines = "; bench A\r\n" + PortsSection() + "[Mine]\r\nnote=kept\r\n";
  Write("bench.INI", userLines + "[Form]\r\nTop=120\r\n[parameter]\r\nInterval=500\r\n");
  PtyDevice deviceA;
  PtyDevice deviceB;
  // "终端乙" in code page 936.
  const QByteArray caption936 = "\xD6\xD5\xB6\xCB\xD2\xD2";

  Program first(program, {"stdin", "Com1=" + QString::fromStdString(deviceA.slavePath()),
                          "hexget=1", "top=5", "baud=9", "caption=终端甲"});
  Program second(program, {"stdin", "Com1=" + QString::fromStdString(deviceB.slavePath()), "baud=3",
                           "interval=42", "caption=终端乙"});
  // Both have read the file before the first closes, however slowly they start.
  ASSERT_TRUE(first.ReadUntil("shown=1")) << first.Lines().join('\n').toStdString();
  ASSERT_TRUE(second.ReadUntil("shown=1")) << second.Lines().join('\n').toStdString();
  first.CloseInput();
  ASSERT_TRUE(first.Finish()) << first.Lines().join('\n').toStdString();
  ASSERT_TRUE(second.Running());
  ASSERT_FALSE(second.Lines().contains("closing")) << "the copies closed out of order";
  second.CloseInput();
  ASSERT_TRUE(second.Finish()) << second.Lines().join('\n').toStdString();

  for (Program* copy : {&first, &second}) {
    EXPECT_EQ(copy->Value("settings"), folder.filePath("bench.INI"));
    EXPECT_EQ(copy->Value("frame"), "100,120,670,490");
    EXPECT_EQ(copy->Value("interval"), "500");
    EXPECT_EQ(copy->Value("portOpen"), "1");
  }
  const QByteArray text = Read("bench.INI");
  EXPECT_TRUE(text.startsWith(userLines)) << text.toStdString();
  const settings::IniFile ini(folder.filePath("bench.INI").toStdString());
  EXPECT_EQ(ini.ReadString("Form", "Caption", ""), caption936.toStdString());
  EXPECT_EQ(ini.ReadInteger("Form", "Top", 0), 120);
  EXPECT_EQ(ini.ReadInteger("parameter", "HexGet", -1), 0);
  EXPECT_EQ(ini.ReadInteger("parameter", "Baud", -1), 3);
  EXPECT_EQ(ini.ReadInteger("parameter", "Interval", -1), 42);
  EXPECT_EQ(Entries(), (QStringList{"bench.INI", "bench.tool"}));
}

// Kills the program at random moments of its close: the file always holds every line
// it held before, each key with its old or its new value.
TEST_F(ExecutableTest, AKillAtAnyMomentOfAHundredClosesNeverTearsTheFile) {
  const QString program = Install("tarsimo");
  PtyDevice com1;
  const QByteArray userLines = "; my bench\r\n" + PortsSection(com1.slavePath()) +
                               "[Mine]\r\nkey = value with blanks \r\n\r\n";
  Write("tarsimo.INI", userLines);
  {
    Program clean(program, {"0"});
    ASSERT_TRUE(clean.Finish()) << clean.Lines().join('\n').toStdString();
    EXPECT_EQ(clean.Value("portOpen"), "1");  // Com1 as the file beside it maps it
  }
  const QByteArray oldText = Read("tarsimo.INI");
  ASSERT_EQ(oldText, userLines + kTwentyLines);
  const QStringList changes = {"0", "top=5", "hexget=1", "baud=9", "interval=77", "caption=新"};
  const std::string newCaption = "\xD0\xC2";  // "新" in code page 936

  // How long a close takes, from its start until the program has ended.
  std::chrono::microseconds closeTime{};
  {
    Program timed(program, changes);
    ASSERT_TRUE(timed.ReadUntil("closing"));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(timed.Finish());
    closeTime = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
  }

  struct Key {
    const char* section;
    const char* key;
    std::int32_t oldValue;
    std::int32_t newValue;
  };
  const Key keys[] = {
      {"Form", "Top", 100, 5},         {"Form", "Left", 100, 100},
      {"Form", "Width", 670, 670},     {"Form", "Height", 490, 490},
      {"parameter", "Open", 0, 0},     {"parameter", "InitMax", 0, 0},
      {"parameter", "HexGet", 0, 1},   {"parameter", "StopShow", 0, 0},
      {"parameter", "Clear", 1, 1},    {"parameter", "Show", 0, 0},
      {"parameter", "hexSend", 0, 0},  {"parameter", "Interval", 1000, 77},
      {"parameter", "ComNum", 0, 0},   {"parameter", "Baud", 6, 9},
      {"parameter", "Parity", 2, 2},   {"parameter", "DataBits", 3, 3},
      {"parameter", "StopBits", 0, 0},
  };
  std::mt19937 random(20261221);
  int partlyWritten = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    Write("tarsimo.INI", oldText);
    {
      Program killed(program, changes);
      ASSERT_TRUE(killed.ReadUntil("closing")) << killed.Lines().join('\n').toStdString();
      std::this_thread::sleep_for(std::chrono::microseconds(random() % (closeTime.count() + 1)));
      killed.Kill();
    }
    const QByteArray text = Read("tarsimo.INI");
    ASSERT_TRUE(text.startsWith(userLines)) << text.toStdString();
    ASSERT_EQ(text.count("\r\n"), oldText.count("\r\n")) << text.toStdString();
    const settings::IniFile ini(folder.filePath("tarsimo.INI").toStdString());
    int changed = 0;
    for (const Key& k : keys) {
      const std::int32_t value = ini.ReadInteger(k.section, k.key, -999);
      ASSERT_TRUE(value == k.oldValue || value == k.newValue) << k.key << "=" << value;
      changed += value != k.oldValue;
    }
    const std::string caption = ini.ReadString("Form", "Caption", "");
    ASSERT_TRUE(caption == "Tarsimo" || caption == newCaption) << caption;
    changed += caption != "Tarsimo";
    partlyWritten += changed > 0 && changed < 5;
  }
  std::printf("kills in the middle of a close: %d of 100 (close time %lld us)\n", partlyWritten,
              static_cast<long long>(closeTime.count()));

  // A clean close afterwards removes any temporary file that a kill left behind.
  Write("tarsimo.INI", oldText);
  Program clean(program, {"0"});
  ASSERT_TRUE(clean.Finish());
  EXPECT_EQ(Read("tarsimo.INI"), oldText);
  EXPECT_EQ(Entries(), (QStringList{"tarsimo", "tarsimo.INI"}));
}

}  // namespace
}  // namespace tarsimo::app::testing
