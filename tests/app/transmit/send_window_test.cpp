// Sending what the user typed into the send box, through the real window.

#include <QElapsedTimer>

#include "send_window_fixture.h"

namespace tarsimo::app::testing {
namespace {

// The cases share one window, so the count runs on through 5, 11, 13 and 63 while the box is
// cleared before each. Line() reads until quiet, which also catches bytes beyond the expected
// ones.
TEST_F(SendWindowTest, TypedTextReachesTheLineAndIsCounted) {
  StartOnCom1();
  struct Case {
    const char* name;
    std::function<void()> type;
    bool hex;
    QByteArray line;
    // Bytes held by the box, line breaks included, not bytes sent: the hexadecimal rows count 50
    // while 16 reach the line.
    int counted;
  };
  const Case cases[] = {
      {"Hello", [&] { TypeIntoSendBox("Hello"); }, false, "Hello", 5},
      {"the lines AB and CD",
       [&] {
         TypeIntoSendBox("AB");
         PressEnterInSendBox();
         TypeIntoSendBox("CD");
       },
       false, "AB\r\nCD", 6},
      {"a Chinese character", [&] { CommitIntoSendBox(QStringLiteral("中")); }, false, "\xD6\xD0",
       2},
      // 16 digits on each row: three pieces of 16, 16 and 1 digits, the last dropped.
      {"hexadecimal rows",
       [&] {
         TypeIntoSendBox("00 11 22 33 44 55 66 77");
         PressEnterInSendBox();
         TypeIntoSendBox("88 99 aa bb cc dd ee ff 1");
       },
       true, QByteArray::fromHex("00112233445566778899aabbccddeeff"), 23 + 2 + 25},
  };
  std::int32_t count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Click(form->Btn_ClearMome);
    c.type();
    // A click toggles the box, so it is made only when the state differs from the one the case
    // needs.
    if (form->CB_hexSend->isChecked() != c.hex) Click(form->CB_hexSend);
    Click(form->Btn_Send);
    count += c.counted;
    EXPECT_EQ(Line(1, c.line.size()), c.line);
    EXPECT_EQ(form->SendCount, count);
    EXPECT_EQ(form->StatusBar->PanelText(1), QStringLiteral("发送：%1").arg(count));
  }
}

// The receive view shows what the send box sends: "€" goes out as 0x80, the code
// page's byte for it, and 0x80 coming in shows as the same "€".
TEST_F(SendWindowTest, TheEuroSignGoesOutAs0x80AndComesBackAsItself) {
  StartOnCom1();
  CommitIntoSendBox(QString::fromUtf8("€"));
  Click(form->Btn_Send);
  EXPECT_EQ(Line(1, 1), QByteArray("\x80"));

  Device(1).write(QByteArray("\x80"));
  ASSERT_TRUE(WaitUntil([&] { return form->RecvCount == 1; }));
  EXPECT_EQ(form->Memo_Show->Text(), "\x80");
  form->CB_HexGet->setFocus();  // no caret in the pictures
  RunEventsFor(std::chrono::milliseconds(30));
  // A picture of the first character's cell as painted, so the two views are compared by what the
  // user sees and not by their bytes.
  const auto cell = [](textedit::ByteTextEdit* view) {
    return view->viewport()->grab(view->PositionRect(0)).toImage();
  };
  EXPECT_EQ(cell(form->Memo_Show), cell(form->SendMemo));
  // Guards the comparison above: two blank or identical grabs would pass it whatever the byte was.
  form->Memo_Show->SetText("\xFF");  // a byte that forms no character looks otherwise
  RunEventsFor(std::chrono::milliseconds(30));
  EXPECT_NE(cell(form->Memo_Show), cell(form->SendMemo));
}

TEST_F(SendWindowTest, ClosedPortSendsAndCountsNothing) {
  StartOnCom1();
  TypeIntoSendBox("Hello");
  Click(form->Btn_Send);
  // A first send makes the count 5, so that the checks below tell an unchanged count from one
  // reset to 0.
  ASSERT_EQ(Line(1, 5), "Hello");
  Click(form->chk_PortClose);
  ASSERT_FALSE(form->ComPort1->Open());
  // Must exist before the click, because the message box is modal and the click returns only once
  // it is answered.
  ModalWatcher watcher;
  Click(form->Btn_Send);
  EXPECT_EQ(watcher.Texts(), QStringList{"串口未打开。"});
  EXPECT_EQ(form->SendCount, 5);
  EXPECT_EQ(form->StatusBar->PanelText(1), "发送：5");
  EXPECT_FALSE(form->ComPort1->Open());
  EXPECT_EQ(Line(), "");
}

TEST_F(SendWindowTest, ClearedBoxSendsNothingAndRewritesTheCount) {
  StartOnCom1();
  TypeIntoSendBox("Hello");
  Click(form->Btn_Send);
  ASSERT_EQ(Line(1, 5), "Hello");
  TypeIntoSendBox(" again");
  ASSERT_TRUE(form->SendMemo->Modified());
  Click(form->Btn_ClearMome);
  EXPECT_EQ(form->SendMemo->Text(), "");
  EXPECT_FALSE(form->SendMemo->Modified());
  // Shows that an empty send still writes the panel: without the rewrite "stale" would remain,
  // while the count alone would look right either way.
  form->StatusBar->SetPanelText(1, QStringLiteral("stale"));
  Click(form->Btn_Send);
  EXPECT_EQ(Line(), "");
  EXPECT_EQ(form->SendCount, 5);
  EXPECT_EQ(form->StatusBar->PanelText(1), "发送：5");
}

// 100 characters: seven pieces, so the send runs events seven times.
QByteArray LongText() {
  // The alphabet's period of 26 does not divide into pieces of 16, so the seven pieces start with
  // different letters (A, Q, G, W, M, C, S) and a lost or swapped piece shows.
  QByteArray text;
  for (int i = 0; i < 100; ++i)
    text += static_cast<char>('A' + i % 26);
  return text;
}

TEST_F(SendWindowTest, CloseSwitchDuringASendIsUndoneByTheNextPiece) {
  StartOnCom1();
  const QByteArray text = LongText();
  TypeIntoSendBox(text.constData());
  QByteArray line;
  // Set up before the click on Btn_Send, since that click returns only when the whole send is
  // over; the timer fires from the events run between pieces.
  DuringTheSend closer(
      [&] {
        // The condition takes the bytes off the device as it looks, so they are gathered in `line`
        // and counted off again by Rest() below.
        line += Device(1).read(64, 1ms);
        return !line.isEmpty();
      },
      [&] {
        // Let what is queued reach the line, so that the close discards nothing.
        while (form->ComPort1->PortOutputUsed() > 0)
          QThread::msleep(2);
        Click(form->chk_PortClose);
        EXPECT_FALSE(form->ComPort1->Open());
      });
  Click(form->Btn_Send);
  ASSERT_TRUE(closer.Done());
  line += Line(1, Rest(text.size(), line.size()));
  EXPECT_EQ(line, text);
  EXPECT_EQ(form->SendCount, 100);
  // A checked box goes with an open port here, whatever its name suggests: the click unchecked it
  // and the next piece's opening checked it again.
  EXPECT_TRUE(form->chk_PortClose->isChecked());
  EXPECT_TRUE(form->ComPort1->Open());
  EXPECT_TRUE(LampLimeSoon());
}

TEST_F(SendWindowTest, ClickDuringASendSendsTheNewTextBetweenItsPieces) {
  StartOnCom1();
  const QByteArray text = LongText();
  TypeIntoSendBox(text.constData());
  QByteArray line;
  DuringTheSend user(
      [&] {
        line += Device(1).read(64, 1ms);
        return !line.isEmpty();
      },
      [&] {
        Click(form->Btn_ClearMome);
        TypeIntoSendBox("01 02");
        Click(form->CB_hexSend);
        // This send runs to its end inside the outer one, which then goes on with its remaining
        // pieces as text although the box and the hex switch have changed.
        Click(form->Btn_Send);
      });
  Click(form->Btn_Send);
  ASSERT_TRUE(user.Done());
  line += Line(1, Rest(100 + 2, line.size()));
  const qsizetype inner = line.indexOf("\x01\x02");
  // The pair cannot occur in the letters of the outer text. At least one piece precedes it,
  // because the steps wait for a first byte on the line.
  ASSERT_GE(inner, 16);
  EXPECT_EQ(inner % 16, 0) << "between two pieces";
  EXPECT_EQ(line.left(inner) + line.mid(inner + 2), text) << "the outer send kept its text";
  // The inner send counts the 5 characters of "01 02", not its 2 bytes.
  EXPECT_EQ(form->SendCount, 5 + 100);
}

TEST_F(SendWindowTest, DeviceVanishingDuringASendEndsItUncounted) {
  StartOnCom1();
  const QByteArray text = LongText();
  TypeIntoSendBox(text.constData());
  ModalWatcher watcher;
  QByteArray line;
  DuringTheSend unplug(
      [&] {
        line += Device(1).read(64, 1ms);
        return !line.isEmpty();
      },
      [&] {
        Device(1).closeMaster();
        // Waits until the port has noticed the loss, so that the next piece has to open it again
        // and fails.
        ASSERT_TRUE(WaitUntil([&] { return !form->ComPort1->Open(); }));
      });
  Click(form->Btn_Send);
  ASSERT_TRUE(unplug.Done());
  // The next piece's opening fails; the default handler shows why.
  EXPECT_EQ(watcher.Texts(), QStringList{"ie_BadId - Specified comport doesn't exist."});
  EXPECT_EQ(watcher.Seen().at(0).icon, QMessageBox::Critical);
  // Pieces had already gone out, yet a send that ends in this error adds nothing to the count.
  EXPECT_EQ(form->SendCount, 0);
  EXPECT_EQ(form->StatusBar->PanelText(1), "发送：0");
  // How much arrived before the loss depends on timing, so only a prefix of the text is required.
  EXPECT_TRUE(text.startsWith(line));
}

TEST_F(SendWindowTest, SelectorPickDuringASendDiscardsWaitingOutput) {
  StartOnCom1();
  const QByteArray text = LongText();
  TypeIntoSendBox(text.constData());
  // Com1's reader has stopped: its kernel buffer is full and filler waits in the
  // output buffer, leaving room for the whole send.
  const std::size_t filler = tarsimo::testing::HoldOutputBuffer(*form->ComPort1, 1000);
  // Taken before the send, so that any rise above it means the first piece has been queued behind
  // the filler.
  const int heldBack = form->ComPort1->PortOutputUsed();
  ASSERT_GT(heldBack, 0);
  DuringTheSend picker([&] { return form->ComPort1->PortOutputUsed() > heldBack; },
                       [&] { PickFromList(form->CB_ComNum, 1); });
  Click(form->Btn_Send);
  ASSERT_TRUE(picker.Done());
  EXPECT_EQ(form->CB_ComNum->Text(), "Com2");
  // The first piece of 16 was queued for Com1, which leaves 84 bytes for Com2.
  EXPECT_EQ(Line(2, text.size() - 16), text.mid(16)) << "the pieces after the pick went to Com2";
  // The dropped piece is counted as well: the count follows what was queued, not what arrived.
  EXPECT_EQ(form->SendCount, 100);
  const QByteArray com1 = Line(1);
  EXPECT_EQ(com1, QByteArray(com1.size(), 'f')) << "the first piece waited and was dropped";
  // Only filler that had already left the output buffer can arrive. With 5000 bytes of filler and
  // 3000 still held back, that is at most 2000.
  EXPECT_LE(static_cast<std::size_t>(com1.size()), filler - static_cast<std::size_t>(heldBack));
}

}  // namespace
}  // namespace tarsimo::app::testing
