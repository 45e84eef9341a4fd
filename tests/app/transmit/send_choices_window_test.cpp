// The send menu's line end and the send box's history through the real window: what
// reaches the line behind Com1, what the settings file keeps, what Ctrl+Up and
// Ctrl+Down bring back.

#include <QAction>
#include <QMenu>

#include "app/main_menu.h"
#include "send_window_fixture.h"

namespace tarsimo::app::testing {
namespace {

// Entries are found by object name and the history is reached with Ctrl+Up and Ctrl+Down, so the
// tests go through the real menu and keys. What a close stored is checked twice after Restart():
// in the settings file's text and in how the new window behaves.
class SendChoicesWindowTest : public SendWindowTest {
 protected:
  // EXPECT and not ASSERT, since a fatal assertion compiles only in a function returning void.
  // Tests call this again after Restart() and hold no entry across it.
  QAction* Entry(const char* objectName) {
    auto* entry = form->MainMenu1->findChild<QAction*>(QString::fromLatin1(objectName));
    EXPECT_NE(entry, nullptr) << objectName;
    return entry;
  }
  void CtrlKey(Qt::Key key) { QTest::keyClick(form->SendMemo, key, Qt::ControlModifier); }
  // Takes ASCII only, as the same bytes are expected on the line; hex mode and a line end would
  // both break the comparison. Line() reads on until the line is quiet, so surplus bytes fail it
  // too.
  void SendTyped(const char* text) {
    Click(form->Btn_ClearMome);
    TypeIntoSendBox(text);
    Click(form->Btn_Send);
    ASSERT_EQ(Line(1, std::strlen(text)), QByteArray(text));
  }
  // The close comes first: the new window can only read settings that the old one has already
  // written.
  void Restart() {
    form->close();
    Create();
    ASSERT_TRUE(Show());
  }
};

TEST_F(SendChoicesWindowTest, EachLineEndGoesOutOnceAfterEverySendAndIsCounted) {
  StartOnCom1();
  EXPECT_TRUE(Entry("LineEndNone")->isChecked());
  struct Case {
    const char* entry;
    QByteArray end;
  };
  const Case cases[] = {
      {"LineEndNone", ""}, {"LineEndCR", "\r"}, {"LineEndLF", "\n"}, {"LineEndCRLF", "\r\n"}};
  std::int32_t count = 0;
  for (const Case& c : cases) {
    Entry(c.entry)->trigger();
    for (const bool hex : {false, true}) {
      SCOPED_TRACE(std::string(c.entry) + (hex ? ", hex" : ", text"));
      Click(form->Btn_ClearMome);
      // The 17 characters of text mode take two pieces; in hex mode the odd last digit
      // is dropped and does not pair with the line end.
      TypeIntoSendBox(hex ? "41 42 43 44 45 4" : "ABCDEFGHIJKLMNOPQ");
      if (form->CB_hexSend->isChecked() != hex) Click(form->CB_hexSend);
      Click(form->Btn_Send);
      const QByteArray sent = hex ? QByteArray("ABCDE") : QByteArray("ABCDEFGHIJKLMNOPQ");
      EXPECT_EQ(Line(1, sent.size() + c.end.size()), sent + c.end);
      // Counted are the box's characters plus the line end, not the bytes sent: "41 42 43 44 45 4"
      // counts 16 although 5 bytes go out. The running total after each entry's two sends is 33,
      // 68, 103 and 140.
      count += (hex ? 16 : 17) + static_cast<std::int32_t>(c.end.size());
      EXPECT_EQ(form->SendCount, count);
      EXPECT_EQ(form->StatusBar->PanelText(1), QStringLiteral("发送：%1").arg(count));
    }
  }

  // Automatic sending appends it to every send too.
  Click(form->Btn_ClearMome);
  TypeIntoSendBox("A");
  if (form->CB_hexSend->isChecked()) Click(form->CB_hexSend);
  TypeInterval("20");
  Click(form->CB_AutoSend);
  LineWatch watch(Device(1));
  // CR LF is still chosen from the loop's last round, so 6 bytes are two whole automatic sends.
  ASSERT_TRUE(watch.WaitFor(6));
  Click(form->CB_AutoSend);
  const QByteArray line = watch.Bytes() + Line();
  ASSERT_GE(line.size(), 6);
  // The division rounds down, so a torn send fails: 7 bytes would be compared with only 6.
  EXPECT_EQ(line, QByteArray("A\r\n").repeated(line.size() / 3));
}

TEST_F(SendChoicesWindowTest, TheLineEndIsStoredOnlyOnceChosenAndComesBack) {
  StartOnCom1();
  Restart();
  // Nothing was chosen in the first run, so its close must not write the defaults.
  EXPECT_FALSE(SettingsText().contains("[Tarsimo]"));

  Entry("LineEndLF")->trigger();
  Restart();
  EXPECT_TRUE(SettingsText().contains("[Tarsimo]\r\nSendLineEnd=LF\r\n"));
  EXPECT_TRUE(Entry("LineEndLF")->isChecked());
  ASSERT_TRUE(form->ComPort1->Open());
  TypeIntoSendBox("x");
  Click(form->Btn_Send);
  EXPECT_EQ(Line(1, 2), "x\n");
}

TEST_F(SendChoicesWindowTest, CtrlUpAndDownStepThroughTheTextsSentByTheButton) {
  StartOnCom1();
  SendTyped("one");
  SendTyped("two");
  SendTyped("one");  // kept once, as the newest
  Click(form->Btn_ClearMome);
  TypeIntoSendBox("draft");

  const auto box = [&] { return form->SendMemo->Text(); };
  CtrlKey(Qt::Key_Up);
  EXPECT_EQ(box(), "one");
  EXPECT_EQ(form->SendMemo->SelStart(), 3u);  // the caret at its end
  CtrlKey(Qt::Key_Up);
  EXPECT_EQ(box(), "two");
  // "two" is the oldest text, so a further step up stays there.
  CtrlKey(Qt::Key_Up);
  EXPECT_EQ(box(), "two");
  CtrlKey(Qt::Key_Down);
  EXPECT_EQ(box(), "one");
  // Stepping down past the newest text brings back the unsent draft, which the first step up had
  // to set aside.
  CtrlKey(Qt::Key_Down);
  EXPECT_EQ(box(), "draft");
  CtrlKey(Qt::Key_Down);
  EXPECT_EQ(box(), "draft");

  // Automatic sends are not kept.
  TypeInterval("20");
  Click(form->CB_AutoSend);
  LineWatch watch(Device(1));
  // Two automatic sends of "draft". Had they been kept, "draft" would be the newest text and not
  // "one".
  ASSERT_TRUE(watch.WaitFor(10));
  Click(form->CB_AutoSend);
  Line();
  CtrlKey(Qt::Key_Up);
  EXPECT_EQ(box(), "one");
}

TEST_F(SendChoicesWindowTest, TheHistoryOutlivesTheRunOnlyWhileSavingIsChecked) {
  StartOnCom1();
  SendTyped("kept");
  Restart();
  EXPECT_FALSE(SettingsText().contains("[Tarsimo]"));
  CtrlKey(Qt::Key_Up);
  EXPECT_EQ(form->SendMemo->Text(), "");

  ASSERT_TRUE(form->ComPort1->Open());
  Entry("SaveSendHistory")->trigger();
  Click(form->Btn_ClearMome);
  CommitIntoSendBox(QStringLiteral("中,%"));
  Click(form->Btn_Send);
  // Two bytes for the character and one each for the comma and percent sign. These, and the line
  // break in the next text, must come back from the settings file unchanged.
  ASSERT_EQ(Line(1, 4), Cp936("中,%"));
  Click(form->Btn_ClearMome);
  TypeIntoSendBox("a");
  PressEnterInSendBox();
  TypeIntoSendBox("b");
  Click(form->Btn_Send);
  ASSERT_EQ(Line(1, 4), "a\r\nb");
  Restart();
  EXPECT_TRUE(SettingsText().contains("SaveSendHistory=1\r\n"));
  CtrlKey(Qt::Key_Up);
  EXPECT_EQ(form->SendMemo->Text(), "a\r\nb");
  CtrlKey(Qt::Key_Up);
  EXPECT_EQ(QByteArray::fromStdString(form->SendMemo->Text()), Cp936("中,%"));

  // Unchecked, the close empties what was stored.
  Entry("SaveSendHistory")->trigger();
  Restart();
  // The key stays, with an empty value, so the next run finds no texts to bring back.
  EXPECT_TRUE(SettingsText().contains("SendHistory=\r\n"));
  CtrlKey(Qt::Key_Up);
  EXPECT_EQ(form->SendMemo->Text(), "");
}

}  // namespace
}  // namespace tarsimo::app::testing
