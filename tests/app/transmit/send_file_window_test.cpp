// Filling the send box from a file through the open dialog, and sending it.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <string>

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

  const QString missing = QDir(folder.path()).filePath("missing.txt");
  const QStringList boxes = Open(missing);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith("Cannot open file \"" + missing + "\". "))
      << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].endsWith(".")) << boxes[0].toStdString();
  EXPECT_EQ(form->SendMemo->Text(), "keep");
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
