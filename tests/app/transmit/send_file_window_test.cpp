// Filling the send box from a file through the open dialog, and sending it.

#include <sys/stat.h>

#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QRegularExpression>
#include <functional>
#include <string>
#include <utility>

#include "send_window_fixture.h"

namespace tarsimo::app::testing {
namespace {

class SendFileWindowTest : public SendWindowTest {
 protected:
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // Opens `typed` through Btn_OpenFile; returns the message boxes shown.
  QStringList Open(const QString& typed) {
    ModalWatcher watcher(OpenDialogAnswer(typed));
    Click(form->Btn_OpenFile);
    return watcher.Texts().filter(QRegularExpression(QStringLiteral(".+")));
  }
  // Open(typed), with `whileLoading` run at every turn of the event loop once the open
  // dialog has closed and while the click's handler still runs: while the file loads.
  QStringList OpenWhile(const QString& typed, const std::function<void()>& whileLoading) {
    bool clicking = true;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
      if (clicking && !form->OpenDialog1->isVisible()) whileLoading();
    });
    turn.start(0);
    const QStringList boxes = Open(typed);
    clicking = false;
    return boxes;
  }
  // A file of numbered lines ending in LF, spanning many of the pieces a load takes;
  // `sent` is what the send box then holds.
  QString WriteLarge(const QString& name, QByteArray* sent) {
    QByteArray bytes;
    for (int i = 0; bytes.size() < (16 << 20); ++i)
      bytes += "line " + QByteArray::number(i) + " of a large file\n";
    *sent = QByteArray(bytes).replace("\n", "\r\n");
    return Write(name, bytes);
  }
};

QByteArray EveryByteValue() {
  QByteArray bytes;
  for (int b = 0; b < 256; ++b)
    bytes += static_cast<char>(b);
  return bytes;
}

TEST_F(SendFileWindowTest, LoadedFilesAreSentAsTheBoxShowsThem) {
  QFile rtf(QStringLiteral(TARSIMO_RTF_FIXTURES "/plain_lines.rtf"));
  ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
  QByteArray everyByteSent = EveryByteValue();
  everyByteSent.replace("\n", "\r\n").replace("\x0d\x0e", "\r\n\x0e");  // lone LF and CR
  ASSERT_EQ(everyByteSent.size(), 258);
  struct Case {
    const char* name;
    QString file;
    QByteArray line;
  };
  const Case cases[] = {
      // Typed without its extension: the dialog adds .txt.
      {"plain text", Write("plain.txt", "A\nB").chopped(4), "A\r\nB"},
      // Made by a word processor: only the text it shows goes out.
      {"rich text", Write("letter.rtf", rtf.readAll()),
       Cp936("Hello, world\r\n你好，世界\r\n\r\nBraces {x} and back\\slash\r\n"
             "Tab\there\r\nCafé naïve\r\n中文 mixed ASCII 123")},
      // Each byte as it stood, NUL included; only its line ends made CR LF.
      {"every byte value", Write("all.bin", EveryByteValue()), everyByteSent},
  };
  StartOnCom1();
  std::int32_t count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Open(c.file), QStringList{});
    EXPECT_EQ(QByteArray::fromStdString(form->SendMemo->Text()), c.line);
    Click(form->Btn_Send);
    count += static_cast<std::int32_t>(c.line.size());
    EXPECT_EQ(Line(1, c.line.size()), c.line);
    EXPECT_EQ(form->SendCount, count);
  }
}

TEST_F(SendFileWindowTest, CancelledOrFailedOpeningKeepsTheBox) {
  Start();
  TypeIntoSendBox("keep");
  EXPECT_EQ(Open({}), QStringList{});
  EXPECT_EQ(form->SendMemo->Text(), "keep");

  // Missing; a FIFO without a writer (it would hold the window in the open) and a
  // device that never ends; larger than the box takes.
  const QDir dir(folder.path());
  const QString fifo = dir.filePath("pipe.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString zero = dir.filePath("zero.txt");
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
  const QString large = dir.filePath("large.txt");
  {
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64{1} << 30));
  }
  for (const QString& path : {dir.filePath("missing.txt"), fifo, zero, large}) {
    SCOPED_TRACE(path.toStdString());
    const QStringList boxes = Open(path);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Cannot open file \"" + path + "\". "))
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].endsWith(".") || boxes[0].endsWith(")")) << boxes[0].toStdString();
    EXPECT_EQ(form->SendMemo->Text(), "keep");
  }
}

TEST_F(SendFileWindowTest, TheWindowGoesOnWhileALargeFileLoads) {
  QByteArray sent;
  const QString path = WriteLarge("large.txt", &sent);
  Start();
  TypeIntoSendBox("keep");
  int turns = 0;
  bool oldTextThroughout = true;
  EXPECT_EQ(OpenWhile(path,
                      [&] {
                        ++turns;
                        oldTextThroughout &= form->SendMemo->Model().Size() == 4;
                      }),
            QStringList{});
  EXPECT_GT(turns, 0) << "no event was handled while the file loaded";
  EXPECT_TRUE(oldTextThroughout) << "nothing shows before the whole text is there";
  EXPECT_TRUE(QByteArray::fromStdString(form->SendMemo->Text()) == sent);
  EXPECT_FALSE(form->SendMemo->Modified());
}

TEST_F(SendFileWindowTest, ANewChoiceOrACloseDuringALoadLeavesNothingHalfLoaded) {
  QByteArray largeText;
  const QString large = WriteLarge("large.txt", &largeText);
  const QString small = Write("small.txt", "S\n");
  Start();
  struct Case {
    const char* name;
    std::function<void()> duringTheLoad;
    QByteArray boxAfter;
  };
  const Case cases[] = {
      // The file chosen last is the one the box shows.
      {"another file chosen",
       [&] {
         ModalWatcher watcher(OpenDialogAnswer(small));
         Click(form->Btn_OpenFile);
       },
       "S\r\n"},
      // A choice cancelled leaves the load under way.
      {"the open dialog cancelled",
       [&] {
         ModalWatcher watcher(OpenDialogAnswer({}));
         Click(form->Btn_OpenFile);
       },
       largeText},
      // The progress box stands once the load has lasted a while.
      {"the progress box's cancel button",
       [&] {
         auto* progress = form->findChild<QProgressDialog*>();
         ASSERT_NE(progress, nullptr);
         auto* cancel = progress->findChild<QPushButton*>();
         ASSERT_NE(cancel, nullptr);
         EXPECT_EQ(cancel->text(), "取消");
         cancel->click();
       },
       "keep"},
      {"the window closed", [&] { form->close(); }, "keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->SendMemo->SetText("keep");
    bool done = false;
    EXPECT_EQ(OpenWhile(large,
                        [&] {
                          if (std::exchange(done, true)) return;
                          c.duringTheLoad();
                        }),
              QStringList{});
    EXPECT_TRUE(done);
    EXPECT_TRUE(QByteArray::fromStdString(form->SendMemo->Text()) == c.boxAfter)
        << form->SendMemo->Text().substr(0, 20);
  }
  EXPECT_FALSE(form->isVisible());
}

TEST_F(SendFileWindowTest, TheNameCompletionListClosesWithTheOpenDialog) {
  Write("plain.txt", "A\nB");
  StartOnCom1();
  bool listShown = false;
  ModalWatcher watcher([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return ModalWatcher::AnswerDefault(modal);
    dialog->setDirectory(folder.path());
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    WaitUntil([&] { return list->model()->rowCount(list->rootIndex()) == 1; });
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("plain"));  // the dialog adds .txt
    listShown = WaitUntil([&] { return name->completer()->popup()->isVisible(); });
    static_cast<QDialog*>(dialog)->accept();
  });
  Click(form->Btn_OpenFile);
  ASSERT_TRUE(listShown);
  EXPECT_EQ(form->SendMemo->Text(), "A\r\nB");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  // The user's next click, on 手动发送, sends.
  QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                    form->Btn_Send->mapTo(form.get(), form->Btn_Send->rect().center()));
  EXPECT_EQ(Line(1, 4), "A\r\nB");
}

TEST_F(SendFileWindowTest, AutomaticSendingGoesOnWhileTheOpenDialogStands) {
  StartOnCom1();
  TypeIntoSendBox("x");
  TypeInterval("50");
  Click(form->CB_AutoSend);
  LineWatch line(Device(1));
  std::size_t sentWhileOpen = 0;
  ModalWatcher watcher([&](QWidget* modal) {
    line.WaitFor(3);
    sentWhileOpen = line.Bytes().size();
    OpenDialogAnswer({})(modal);
  });
  Click(form->Btn_OpenFile);
  Click(form->CB_AutoSend);
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_GE(sentWhileOpen, 3u);
  EXPECT_EQ(form->SendMemo->Text(), "x");
}

}  // namespace
}  // namespace tarsimo::app::testing
