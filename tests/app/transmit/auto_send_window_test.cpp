// Automatic sending through the real window: the switch, the interval edit and the
// ticks' sends as they reach the line.

#include "send_window_fixture.h"

namespace tarsimo::app::testing {
namespace {

TEST_F(SendWindowTest, IntervalIsTakenWhenTheBoxBecomesChecked) {
  StartOnCom1();
  TypeIntoSendBox("x");
  LineWatch line(Device(1));
  ASSERT_EQ(form->Edt_Interval->text(), "1000");
  Click(form->CB_AutoSend);
  const qint64 checked = line.Now();
  ASSERT_TRUE(line.WaitFor(1));
  EXPECT_GE(line.Times()[0] - checked, 700) << "the first send comes one interval later";
  TypeInterval("500");  // no effect until the box is checked again
  ASSERT_TRUE(line.WaitFor(3));
  // A loaded machine only delays sends, so the lower bars count from the check: the
  // timer's k-th tick comes no sooner than k intervals after it (less Qt's 5 %).
  EXPECT_GE(line.Times()[2] - checked, 3 * 950 - 300) << "one send a second, not two";
  EXPECT_LE(line.MeanGap(0), 2000);

  Click(form->CB_AutoSend);
  line.Watch(1200ms);
  EXPECT_EQ(line.Times().size(), 3u) << "no send after unchecking";
  EXPECT_EQ(form->SendCount, 3);

  Click(form->CB_AutoSend);
  const qint64 checkedAgain = line.Now();
  ASSERT_TRUE(line.WaitFor(7));
  EXPECT_GE(line.Times()[6] - checkedAgain, 4 * 475 - 300) << "two sends a second, not more";
  EXPECT_LT(line.MeanGap(3), 800);
  Click(form->CB_AutoSend);
  EXPECT_EQ(line.Bytes(), QByteArray(static_cast<qsizetype>(line.Times().size()), 'x'));
}

TEST_F(SendWindowTest, IntervalsThatNeverTick) {
  StartOnCom1();
  TypeIntoSendBox("x");
  struct Case {
    const char* typed;
    QStringList boxes;
  };
  const Case cases[] = {
      {"0", {}},
      {"", {"'' is not a valid integer value."}},
      {"12345678901", {"'12345678901' is not a valid integer value."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeInterval(c.typed);
    ASSERT_EQ(form->Edt_Interval->text(), c.typed);
    ModalWatcher watcher;
    Click(form->CB_AutoSend);
    EXPECT_EQ(watcher.Texts(), c.boxes);
    EXPECT_TRUE(form->CB_AutoSend->isChecked());
    RunEventsFor(300ms);
    EXPECT_EQ(Line(), "");
    Click(form->CB_AutoSend);
    EXPECT_FALSE(form->CB_AutoSend->isChecked());
  }
  EXPECT_EQ(form->SendCount, 0);
}

TEST_F(SendWindowTest, LeadingZerosAreRead) {
  StartOnCom1();
  TypeIntoSendBox("x");
  TypeInterval("0050");
  LineWatch line(Device(1));
  Click(form->CB_AutoSend);
  ASSERT_TRUE(line.WaitFor(5));
  Click(form->CB_AutoSend);
  // Far enough below 1000 to tell, with room for sends a loaded machine delays.
  EXPECT_LT(line.MeanGap(0), 500) << "50 ms, not 1000 or 50000";
}

TEST_F(SendWindowTest, IntervalEditTakesOnlyDigitsAndBackspace) {
  Start();
  ASSERT_EQ(form->Edt_Interval->text(), "1000");
  form->Edt_Interval->setFocus();
  form->Edt_Interval->end(false);
  for (Qt::Key key :
       {Qt::Key_A, Qt::Key_Minus, Qt::Key_Period, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    QTest::keyClick(form->Edt_Interval, key);
    EXPECT_EQ(form->Edt_Interval->text(), "1000") << key;
  }
  QTest::keyClick(form->Edt_Interval, Qt::Key_Backspace);
  EXPECT_EQ(form->Edt_Interval->text(), "100");
  QTest::keyClick(form->Edt_Interval, Qt::Key_7);
  EXPECT_EQ(form->Edt_Interval->text(), "1007");
  // Typed through an input method: Chinese and full-width digits are no digits.
  for (const QString& commit :
       {QStringLiteral("中"), QStringLiteral("１"), QStringLiteral("5中6")}) {
    QInputMethodEvent typed;
    typed.setCommitString(commit);
    QApplication::sendEvent(form->Edt_Interval, &typed);
  }
  EXPECT_EQ(form->Edt_Interval->text(), "100756");
}

// A click's send of seven pieces lasts longer than the interval: a tick that falls
// due during it waits for its end, and the ticks that fall due during that send
// wait in turn, so sends follow each other whole, the window answering between
// pieces, until the user switches automatic sending off. (A tick's own send never
// meets a tick: Qt does not deliver a timer's tick while its previous one is being
// handled.)
TEST_F(SendWindowTest, TicksDuringALongSendWaitForItsEnd) {
  StartOnCom1();
  QByteArray text;
  for (int i = 0; i < 100; ++i)
    text += static_cast<char>('a' + i % 26);
  TypeIntoSendBox(text.constData());
  TypeInterval("20");
  Click(form->CB_AutoSend);
  QByteArray line;
  DuringTheSend user(
      [&] {
        line += Device(1).read(64, 1ms);
        return line.size() > 300;
      },
      [&] { Click(form->CB_AutoSend); });
  Click(form->Btn_Send);
  ASSERT_TRUE(user.Done());
  EXPECT_FALSE(form->CB_AutoSend->isChecked());
  const auto sends = form->SendCount / 100;
  line += Line(1, Rest(form->SendCount, line.size()));
  EXPECT_GE(sends, 4);
  EXPECT_EQ(form->SendCount, sends * 100);
  EXPECT_EQ(line, text.repeated(sends));
}

TEST_F(SendWindowTest, AutomaticSendingStaysOnAfterATickSendFails) {
  StartOnCom1();
  QByteArray text(100, 'z');
  TypeIntoSendBox(text.constData());
  TypeInterval("50");
  ModalWatcher watcher;
  QByteArray line;
  DuringTheSend unplug(
      [&] {
        line += Device(1).read(64, 1ms);
        return !line.isEmpty() && form->SendCount == 0;  // inside the first tick's send
      },
      [&] {
        Device(1).closeMaster();
        ASSERT_TRUE(WaitUntil([&] { return !form->ComPort1->Open(); }));
      });
  Click(form->CB_AutoSend);
  ASSERT_TRUE(WaitUntil([&] { return watcher.Seen().size() >= 2; }));
  // The tick after the failure came, met the closed port and switched itself off.
  EXPECT_FALSE(form->CB_AutoSend->isChecked());
  EXPECT_EQ(watcher.Texts().mid(0, 2),
            (QStringList{"ie_BadId - Specified comport doesn't exist.", "串口未打开。"}));
  EXPECT_EQ(form->SendCount, 0);
}

// Automatic sending that meets a closed port shows its box once and switches itself
// off; a click still shows its box; checked again on an open port it sends again.
TEST_F(SendWindowTest, TicksOnAClosedPortShowOneBoxSwitchOffAndSendOnceCheckedAgain) {
  StartOnCom1();
  TypeIntoSendBox("x");
  Click(form->chk_PortClose);
  ASSERT_FALSE(form->ComPort1->Open());
  TypeInterval("50");
  int mostBoxesAtOnce = 0;
  // Each box stands for 250 ms, five intervals, before the user answers it.
  ModalWatcher watcher([&](QWidget* modal) {
    int boxes = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      boxes += qobject_cast<QMessageBox*>(w) && w->isVisible() ? 1 : 0;
    mostBoxesAtOnce = std::max(mostBoxesAtOnce, boxes);
    QTimer::singleShot(250, modal, [modal] { ModalWatcher::AnswerDefault(modal); });
  });
  Click(form->CB_AutoSend);
  ASSERT_TRUE(WaitUntil([&] { return watcher.Seen().size() >= 1; }));
  EXPECT_FALSE(form->CB_AutoSend->isChecked());
  EXPECT_FALSE(form->Timer_AutoSend->isActive());
  ASSERT_TRUE(WaitUntil([] { return !QApplication::activeModalWidget(); }));
  Click(form->Btn_Send);  // a click's box, as ever
  EXPECT_EQ(watcher.Seen().size(), 2u);
  RunEventsFor(300ms);
  EXPECT_EQ(watcher.Seen().size(), 2u) << "no box after the switch went off";
  EXPECT_EQ(mostBoxesAtOnce, 1);
  EXPECT_EQ(watcher.Texts(), QStringList(static_cast<qsizetype>(watcher.Seen().size()),
                                         QStringLiteral("串口未打开。")));
  EXPECT_EQ(form->SendCount, 0);

  Click(form->chk_PortClose);
  ASSERT_TRUE(form->ComPort1->Open());
  const std::size_t boxesBeforeOpening = watcher.Seen().size();
  LineWatch line(Device(1));
  Click(form->CB_AutoSend);
  EXPECT_TRUE(line.WaitFor(3));
  Click(form->CB_AutoSend);
  // Every send counted reaches the line, however late; then no more come.
  line.WaitFor(static_cast<std::size_t>(form->SendCount));
  line.Watch(100ms);
  EXPECT_EQ(watcher.Seen().size(), boxesBeforeOpening);
  EXPECT_EQ(form->SendCount, line.Bytes().size());
}

// Fast automatic sending when the device is pulled out or the port is closed by its
// switch: one box, and then every control answers.
TEST_F(SendWindowTest, AutomaticSendingMeetingAClosedPortLeavesTheUserFree) {
  StartOnCom1();
  TypeIntoSendBox("x");
  struct Case {
    const char* name;
    const char* interval;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"close-port switch ticked at 1 ms", "1", [&] { Click(form->chk_PortClose); }},
      {"device pulled out at 100 ms", "100", [&] { Device(1).closeMaster(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (form->chk_PortClose->isChecked()) Click(form->chk_PortClose);
    ASSERT_TRUE(form->ComPort1->Open());
    TypeInterval(c.interval);
    int mostBoxesAtOnce = 0;
    ModalWatcher watcher([&](QWidget* modal) {
      int boxes = 0;
      for (QWidget* w : QApplication::topLevelWidgets())
        boxes += qobject_cast<QMessageBox*>(w) && w->isVisible() ? 1 : 0;
      mostBoxesAtOnce = std::max(mostBoxesAtOnce, boxes);
      QTimer::singleShot(250, modal, [modal] { ModalWatcher::AnswerDefault(modal); });
    });
    LineWatch line(Device(1));
    Click(form->CB_AutoSend);
    ASSERT_TRUE(line.WaitFor(2));
    c.close();
    ASSERT_TRUE(WaitUntil([&] { return !watcher.Seen().empty(); }));
    ASSERT_TRUE(WaitUntil([] { return !QApplication::activeModalWidget(); }));
    EXPECT_FALSE(form->CB_AutoSend->isChecked());
    RunEventsFor(300ms);
    EXPECT_EQ(watcher.Texts(), QStringList{"串口未打开。"});
    Click(form->Btn_Send);
    EXPECT_EQ(watcher.Texts(), (QStringList{"串口未打开。", "串口未打开。"}));
    EXPECT_EQ(mostBoxesAtOnce, 1);
  }
}

}  // namespace
}  // namespace tarsimo::app::testing
