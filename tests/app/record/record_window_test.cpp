// Recording through the real window: every byte the device behind Com1 sends lands in
// the file, raw and in order, whatever the view does; the file dialog and the
// append-or-replace question; a failing write; a program killed while it records.

#include <poll.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>

#include "app/main_menu.h"
#include "main_form_fixture.h"
#include "support/byte_pattern.h"
#include "support/file_size_limit.h"
#include "textedit/widget/byte_text_edit.h"

#ifndef TARSIMO_RECORD_FLOOD_MIB
// Drives recording in the main window and compares the resulting file with the bytes sent through
// the test device. Most tests start it from the menu, with a watcher answering the dialogs, or by
// StartRecording, then deliver bytes and read the file back. The two large transfers use a writer
// thread, which has to be stopped and joined before a failed assertion may leave the test. The
// kill test records in a child process instead, because the recording program itself has to die.
#define TARSIMO_RECORD_FLOOD_MIB 256
#endif

namespace tarsimo::app::testing {
namespace {

using tarsimo::testing::FileSizeLimit;
using tarsimo::testing::PatternBytes;
using tarsimo::testing::SleepUntil;

// A file that cannot be opened reads as empty, so an expectation of empty content would not tell
// the two apart.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Sha256(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Read in pieces, so a large recording is not held twice in memory.
QByteArray FileSha256(const QString& path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // A failure gives an empty array, which can never equal the 64 hex digits of a real digest.
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) return {};
  return hash.result().toHex();
}

// Writes `bytes` to the device's master in pieces until done or `stop` is set; the
// far end may stop reading (a killed program), so no write waits for long.
void WriteUntil(int fd, const QByteArray& bytes, const std::atomic<bool>& stop,
                std::atomic<std::size_t>* sent) {
  constexpr std::size_t kPiece = 64 * 1024;
  std::size_t done = 0;
  while (done < static_cast<std::size_t>(bytes.size()) && !stop) {
    pollfd p{fd, POLLOUT, 0};
    // The 50 ms limit brings the loop back to check `stop` even when the far end no longer reads.
    if (::poll(&p, 1, 50) <= 0) continue;
    const std::size_t n = std::min(kPiece, static_cast<std::size_t>(bytes.size()) - done);
    const ssize_t w = ::write(fd, bytes.constData() + done, n);
    // Only accepted bytes move the offset, so a short or failed write is continued from the same
    // place, with nothing skipped or sent twice.
    if (w > 0) done += static_cast<std::size_t>(w);
    if (sent) *sent = done;
  }
}

// Keeps what the dialogs showed, for the tests to check: `offered` grows by one proposed path per
// file dialog, while `question` holds the text of the last message box. Tests that start several
// recordings clear them in between.
class RecordWindowTest : public MainFormTest {
 protected:
  // Chooses 文件 → 开始记录 and answers its dialog with `path`, and the question
  // of an existing file with the button `existingAnswer`.
  void StartFromMenu(const QString& path, const QString& existingAnswer = {}) {
    ModalWatcher watcher([&](QWidget* modal) {
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        offered.push_back(dialog->selectedFiles().value(0));
        // This is the name Qt gives the line edit in its own file dialog; a platform's native
        // dialog has no such child.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // file dialog's own version still runs.
        return static_cast<QDialog*>(dialog)->accept();
      }
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        question = box->text();
        // The button is found by its exact text; without a match the box gets the watcher's
        // default answer.
        for (QAbstractButton* button : box->buttons())
          if (button->text() == existingAnswer) return button->click();
      }
      ModalWatcher::AnswerDefault(modal);
    });
    form->RecordAction->trigger();
  }
  void Arrive(const QByteArray& bytes) { MainFormTest::Arrive(bytes.toStdString()); }
  QString EntryText() {
    // Emitting the signal stands in for opening the menu, so that an entry text refreshed at that
    // moment is current when read.
    emit form->MainMenu1->File->aboutToShow();
    return form->RecordAction->text();
  }

  std::vector<QString> offered;
  QString question;
};

TEST_F(RecordWindowTest, AFloodIsRecordedByteForByteWhileTheViewChangesMode) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  const QString path = InFolder(QStringLiteral("flood.log"));
  StartFromMenu(path);
  ASSERT_TRUE(form->Recording());
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("/tarsimo-\\d{8}-\\d{6}\\.log$"))
                  .match(offered[0])
                  .hasMatch())
      << offered[0].toStdString();
  EXPECT_TRUE(EntryText().startsWith(QStringLiteral("停止记录(&R)（flood.log，")))
      << EntryText().toStdString();

  // The shift turns MiB into bytes: 256 gives 268435456. The size is a multiple of 8, so the loop
  // below fills the uninitialized buffer completely.
  QByteArray flood(std::size_t{TARSIMO_RECORD_FLOOD_MIB} << 20, Qt::Uninitialized);
  // The fixed seed makes the flood the same on every run.
  std::mt19937_64 random(20261221);
  for (qsizetype i = 0; i + 8 <= flood.size(); i += 8) {
    const std::uint64_t r = random();
    std::memcpy(flood.data() + i, &r, 8);
  }
  std::atomic<bool> stop{false};
  // std::thread copies its arguments, so the buffer and the flag go in by reference; both outlive
  // the thread because it is joined below.
  std::thread writer(WriteUntil, Device(1).masterFd(), std::cref(flood), std::cref(stop), nullptr);
  // The user flips the display modes, stops and resumes the display and clears the
  // view while the flood comes.
  int step = 0;
  const bool all = WaitUntil(
      [&] {
        // One action per poll, in a cycle of five; the last one lets events run for 5 ms.
        switch (step++ % 5) {
          case 0:
            form->CB_HexGet->click();
            break;
          case 1:
            form->CB_StopShow->click();
            break;
          case 2:
            form->CB_Show->click();
            break;
          case 3:
            form->Btn_ClearView->click();
            break;
          default:
            RunEventsFor(5ms);
        }
        return form->RecvCount == flood.size();
      },
      std::chrono::minutes(5));
  // Stopping and joining come before the assertion, since leaving the test with a joinable thread
  // would terminate the program.
  stop = true;
  writer.join();
  ASSERT_TRUE(all) << form->RecvCount << " of " << flood.size();

  form->StopRecording();
  EXPECT_FALSE(form->Recording());
  EXPECT_EQ(EntryText().toStdString(), "开始记录(&R)…");
  EXPECT_EQ(form->StatusBar->PanelText(3).toStdString(),
            ("记录已停止：" + path + "，" + QString::number(flood.size()) + " 字节").toStdString());
  EXPECT_EQ(QFileInfo(path).size(), flood.size());
  const QByteArray recorded = FileSha256(path);
  EXPECT_EQ(recorded, Sha256(flood));

  // The view goes on as before.
  form->CB_HexGet->setChecked(false);
  // The clicks above leave each box in a state that depends on the number of polls, so the boxes
  // are set outright, not clicked.
  form->CB_StopShow->setChecked(false);
  form->CB_Show->setChecked(false);
  form->Btn_ClearView->click();
  Arrive("tail");
  EXPECT_EQ(form->Memo_Show->Text(), "tail");
  EXPECT_EQ(FileSha256(path), recorded) << "a stopped recording takes nothing more";
}

TEST_F(RecordWindowTest, AnExistingFileIsAppendedToOrReplacedOnlyAsTheUserAnswers) {
  struct Case {
    const char* answer;
    bool records;
    QByteArray file;  // after "new" came
  };
  // The file starts as "old " and "new" arrives after the answer; after a cancel the arrival must
  // leave the file alone.
  const Case cases[] = {
      {"追加", true, "old new"},
      {"替换", true, "new"},
      {"取消", false, "old "},
  };
  Start();
  ASSERT_TRUE(LampLimeSoon());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const QString path = InFolder(QString::fromUtf8(c.answer) + ".log");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old ");
    file.close();
    // Cleared so that the check below sees this round's question, not the one before.
    question.clear();
    StartFromMenu(path, QString::fromUtf8(c.answer));
    EXPECT_TRUE(question.contains(path)) << question.toStdString();
    EXPECT_EQ(form->Recording(), c.records);
    Arrive("new");
    form->StopRecording();
    EXPECT_EQ(FileBytes(path), c.file);
  }
  // The dialog opens in the folder last chosen.
  offered.clear();
  StartFromMenu(InFolder("again.log"));
  ASSERT_EQ(offered.size(), 1u);
  // The proposed path is noted before the new one is typed, so its folder can only come from the
  // earlier rounds.
  EXPECT_EQ(QFileInfo(offered[0]).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
  form->StopRecording();
}

TEST_F(RecordWindowTest, TheRecordingFollowsThePortThroughACloseAndAReopen) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  const QString path = InFolder(QStringLiteral("reopen.log"));
  form->StartRecording(path, record::FileRecorder::Mode::Create);
  Arrive("first ");
  form->chk_PortClose->click();
  ASSERT_FALSE(form->ComPort1->Open());
  // The file is read while the recording still runs, so the bytes must be there without
  // StopRecording.
  EXPECT_EQ(FileBytes(path), "first ") << "a close writes out what was received";
  form->chk_PortClose->click();
  ASSERT_TRUE(LampLimeSoon());
  Arrive("second");
  form->Btn_Reset->click();
  ASSERT_TRUE(LampLimeSoon());
  Arrive(" third");
  // Three pieces of 6 bytes make 18, across one close and one reset.
  ASSERT_TRUE(WaitUntil([&] { return form->RecordedBytes() == 18; }));
  EXPECT_EQ(FileBytes(path), "first second third");
  EXPECT_TRUE(form->Recording());

  // Nothing of the recording is kept: a first close writes the settings file as
  // without it, and the next window does not record.
  form->close();
  // The file holds the ports of the fixture, then the window's own lines: their
  // names are the twenty designed ones.
  QByteArrayList names;
  bool ports = false;
  for (const QByteArray& line : SettingsText().split('\n')) {
    // The split at '\n' leaves the '\r' on a header, which has no '=' to cut at, hence "[Form]\r"
    // in the expected names.
    if (line.startsWith('[')) ports = line == "[Ports]\r";
    if (!ports && !line.isEmpty()) names << line.split('=').first();
  }
  EXPECT_EQ(names.join(' ').toStdString(),
            "[Form]\r Top Left Width Height Caption [parameter]\r Open InitMax HexGet StopShow "
            "Clear Show hexSend Interval ComNum Baud Parity DataBits StopBits");
  EXPECT_FALSE(SettingsText().contains("[Tarsimo]"));
  // The first window is destroyed before the next one is created, so the second reads only what
  // the file kept.
  form.reset();
  Start();
  EXPECT_FALSE(form->Recording());
}

TEST_F(RecordWindowTest, AFailingWriteStopsTheRecordingWithABoxAndReceivingGoesOn) {
  constexpr int kLimit = 64 * 1024;
  struct Case {
    const char* name;
    int error;
    std::function<void(const QString& folder)> afterFirstBytes;
    qsizetype kept;  // of the bytes after the first; -1: the file is gone
  };
  // Declared before the cases because the first one's lambda sets it by reference.
  std::unique_ptr<FileSizeLimit> limit;
  // The limit of 65536 leaves 65531 bytes after "first". On POSIX systems an open file can still
  // be written once its name is gone, so the second case needs the recorder to notice the missing
  // path.
  const Case cases[] = {
      {"the file size limit", EFBIG,
       [&](const QString&) { limit = std::make_unique<FileSizeLimit>(kLimit); }, kLimit - 5},
      {"the folder removed", ENOENT, [](const QString& f) { QDir(f).removeRecursively(); }, -1},
  };
  Start();
  ASSERT_TRUE(LampLimeSoon());
  // Four times the limit, so the write is sure to run into it.
  const QByteArray bytes = PatternBytes(0, 4 * kLimit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString subfolder = InFolder(QString::fromUtf8(c.name));
    ASSERT_TRUE(QDir().mkpath(subfolder));
    const QString path = QDir(subfolder).filePath(QStringLiteral("failing.log"));
    std::vector<tarsimo::testing::SeenModal> seen;
    form->Btn_CountReset->click();
    form->Btn_ClearView->click();
    {
      ModalWatcher watcher;
      form->StartRecording(path, record::FileRecorder::Mode::Create);
      ASSERT_TRUE(form->Recording());
      Arrive("first");
      ASSERT_TRUE(WaitUntil([&] { return form->RecordedBytes() == 5; }));
      // Applied only after five bytes are recorded, so that the failure hits a running recording,
      // not its start.
      c.afterFirstBytes(subfolder);
      Arrive(bytes);
      ASSERT_TRUE(WaitUntil([&] { return !form->Recording(); }));
      // Waited for separately, as the box may appear later than the recording's end.
      ASSERT_TRUE(WaitUntil([&] { return !watcher.Seen().empty(); }));
      limit.reset();
      // Copied out because the watcher ends with this block.
      seen = watcher.Seen();
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].text.contains(path)) << seen[0].text.toStdString();
    EXPECT_TRUE(seen[0].text.contains(QString::fromLocal8Bit(std::strerror(c.error))))
        << seen[0].text.toStdString();
    if (c.kept >= 0) {
      EXPECT_EQ(FileBytes(path), "first" + bytes.left(c.kept)) << "what was written stays";
    }
    EXPECT_EQ(form->RecvCount, bytes.size() + 5);
    // The view must hold all 262149 bytes, including those the file could not take.
    EXPECT_EQ(form->Memo_Show->Model().Size(), static_cast<std::size_t>(bytes.size() + 5));
    EXPECT_EQ(EntryText().toStdString(), "开始记录(&R)…");
    Arrive("more");
    EXPECT_TRUE(form->ComPort1->Open());
    if (c.kept >= 0) {
      // The size stays at the limit although "more" arrived after the failure.
      EXPECT_EQ(FileBytes(path).size(), kLimit);
    }
  }
}

TEST_F(RecordWindowTest, AKilledProgramLeavesAPrefixOfWhatWasSent) {
  // The program runs as a child over this fixture's settings file; this process
  // opens no window.
  const QString path = InFolder(QStringLiteral("killed.log"));
  QProcess child;
  child.start(QStringLiteral(RECORD_CHILD), {QString::fromStdString(settingsPath), path});
  ASSERT_TRUE(child.waitForStarted());
  ASSERT_TRUE(child.waitForReadyRead(static_cast<int>(tarsimo::testing::kWaitLimit.count())));
  ASSERT_EQ(child.readLine().trimmed(), "recording");

  // Far more than the 8 MiB awaited before the kill, so that bytes are still on their way when it
  // strikes.
  const QByteArray pattern = PatternBytes(0, std::size_t{256} << 20);
  std::atomic<bool> stop{false};
  std::atomic<std::size_t> sent{0};
  std::thread writer(WriteUntil, Device(1).masterFd(), std::cref(pattern), std::cref(stop), &sent);
  constexpr qint64 kBeforeKill = 8 << 20;
  const bool grew = SleepUntil([&] { return QFileInfo(path).size() >= kBeforeKill; });
  child.kill();
  child.waitForFinished();
  stop = true;
  writer.join();
  ASSERT_TRUE(grew);
  // Shows that the signal ended the child, not an exit of its own.
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

  const QByteArray recorded = FileBytes(path);
  ASSERT_GE(recorded.size(), kBeforeKill);
  // `sent` is final once the writer has joined, and the file cannot hold more than the device was
  // given.
  ASSERT_LE(static_cast<std::size_t>(recorded.size()), sent.load());
  // Compared as a bool, so that a mismatch does not print megabytes of data.
  EXPECT_TRUE(recorded == pattern.left(recorded.size()))
      << "no byte twice, none out of order, none left out before the last";
}

}  // namespace
}  // namespace tarsimo::app::testing
