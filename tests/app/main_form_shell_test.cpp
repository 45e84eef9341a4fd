// Start-up, the status bar, the clock, the counters and the about box.

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTimer>

#include "about/about.h"
#include "app/clock_text.h"
#include "main_form_fixture.h"
#include "port/com_port.h"

namespace tarsimo::app::testing {
namespace {

// Drives the main window over pseudo-terminal devices and reads back its status bar panels, lamp,
// counters and port. Create() leaves the window hidden so that a test can prepare it before
// show(), whereas Start() hands over a window whose port is open. The clock panel and the lamp are
// painted on a timer tick, which a test either awaits with WaitUntil or forces by calling
// Timer_WatchStateTimer() itself, often with a clock injected through SetClock. The last test
// needs no window and checks ClockText against a table of locales.
TEST_F(MainFormTest, FirstShowZeroesTheCountersAndOpensThePortShown) {
  Create();
  // A count planted before the show makes the zero read later prove that showing resets it; a
  // fresh counter could be zero anyway.
  form->RecvCount = 3;
  form->show();
  TMainForm& f = *form;
  EXPECT_EQ(f.StatusBar->PanelText(1), "发送：0");
  EXPECT_EQ(f.StatusBar->PanelText(2), "接收：0");
  EXPECT_EQ(f.RecvCount, 0);
  EXPECT_EQ(f.StatusBar->PanelText(0), "");  // until the first tick
  EXPECT_EQ(f.StatusBar->PanelText(3), "");
  ASSERT_TRUE(f.ComPort1->Open());
  EXPECT_EQ(Applied()->devicePath, Device(1).slavePath());
  EXPECT_EQ(Lamp(), portsetup::kLampClosed);  // the tick paints it

  // Panel 3 stays empty until the first tick, so its filling tells that the tick has run and that
  // the clock panel and the lamp can be read without another wait.
  EXPECT_TRUE(WaitUntil([&] { return f.StatusBar->PanelText(3) != ""; }));
  EXPECT_EQ(f.StatusBar->PanelText(3), "版本号：V1.18");
  EXPECT_EQ(f.StatusBar->Panel(3)->toolTip(),
            "设置文件：" + QFile::decodeName(QByteArray::fromStdString(f.SettingsPath())));
  EXPECT_NE(f.StatusBar->PanelText(0), "");
  EXPECT_EQ(Lamp(), portsetup::kLampOpen);
}

TEST_F(MainFormTest, PortThatFailsAtFirstShowIsReportedBeforeTheWindowAppears) {
  Create();
  form->CB_ComNum->SetItemIndex(11);  // Com12: no such device
  bool visibleDuringBox = true;
  ModalWatcher watcher([&](QWidget* modal) {
    visibleDuringBox = form->isVisible();
    ModalWatcher::AnswerDefault(modal);
  });
  form->show();
  EXPECT_EQ(watcher.Texts(), QStringList{kPortFailed});
  EXPECT_FALSE(visibleDuringBox);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->ComPort1->Open());
  // The lamp is closed already, so waiting for that state would succeed at once; a fixed stretch
  // of events gives a tick the time to paint it otherwise.
  RunEventsFor(600ms);
  EXPECT_EQ(Lamp(), portsetup::kLampClosed);
}

TEST_F(MainFormTest, ApplicationRunsOnAfterTheFirstShowsFailureBox) {
  Create();
  form->CB_ComNum->SetItemIndex(11);  // Com12: no such device
  ModalWatcher watcher;
  form->show();  // the box stands and closes before the message loop runs
  ASSERT_EQ(watcher.Texts(), QStringList{kPortFailed});
  QElapsedTimer ran;
  ran.start();
  QTimer::singleShot(400, qApp, [] { QCoreApplication::exit(0); });  // leaves the windows open
  QApplication::exec();
  // If closing the box had counted as the end of the application, exec() would return long before
  // the 400 ms timer; the bound of 390 leaves 10 ms of slack.
  EXPECT_GE(ran.elapsed(), 390);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(MainFormTest, CountResetZeroesCountersAndPanelsOnly) {
  Start();
  TMainForm& f = *form;
  f.RecvCount = 12;
  f.SendCount = -4;
  f.StatusBar->SetPanelNumber(1, "发送：", f.SendCount);
  f.StatusBar->SetPanelNumber(2, "接收：", f.RecvCount);
  EXPECT_EQ(f.StatusBar->PanelText(1), "发送：-4");
  QTest::mouseClick(f.Btn_CountReset, Qt::LeftButton);
  EXPECT_EQ(f.RecvCount, 0);
  EXPECT_EQ(f.SendCount, 0);
  EXPECT_EQ(f.StatusBar->PanelText(1), "发送：0");
  EXPECT_EQ(f.StatusBar->PanelText(2), "接收：0");
  EXPECT_TRUE(f.ComPort1->Open());
}

TEST_F(MainFormTest, ClockShowsTheDateAloneAtMidnight) {
  Start();
  QDateTime now(QDate(2026, 3, 7), QTime(0, 0, 0));
  form->SetClock([&] { return now; });
  const QLocale locale = QLocale::system();
  form->Timer_WatchStateTimer();
  const QString date = form->StatusBar->PanelText(0);
  EXPECT_EQ(date, locale.toString(now.date(), ClockDateFormat(locale)));
  now = now.addSecs(1);
  form->Timer_WatchStateTimer();
  EXPECT_EQ(form->StatusBar->PanelText(0),
            date + " " + locale.toString(now.time(), ClockTimeFormat(locale)));
  // The timer itself writes the injected clock.
  now = QDateTime(QDate(2026, 3, 8), QTime(0, 0, 0));
  EXPECT_TRUE(WaitUntil([&] {
    return form->StatusBar->PanelText(0) == locale.toString(now.date(), ClockDateFormat(locale));
  }));
}

TEST_F(MainFormTest, ANoticeStandsInTheLastPanelForAWhile) {
  Start();
  QDateTime now(QDate(2026, 3, 7), QTime(12, 0, 0));
  form->SetClock([&] { return now; });
  form->ShowNotice(QStringLiteral("设备已断开"));
  EXPECT_EQ(form->StatusBar->PanelText(3), "设备已断开");
  // The notice lasts while fewer than kShownSeconds have passed: one second short of that it still
  // stands, and at exactly kShownSeconds the version text returns.
  now = now.addSecs(StatusNotice::kShownSeconds - 1);
  form->Timer_WatchStateTimer();
  EXPECT_EQ(form->StatusBar->PanelText(3), "设备已断开");
  now = now.addSecs(1);
  form->Timer_WatchStateTimer();
  EXPECT_EQ(form->StatusBar->PanelText(3), "版本号：V1.18");
  // A clock set back ends it too.
  form->ShowNotice(QStringLiteral("接收区已满"));
  // An hour back makes the notice's age negative, which a plain comparison with the limit would
  // take as still fresh and keep for over an hour.
  now = now.addSecs(-3600);
  form->Timer_WatchStateTimer();
  EXPECT_EQ(form->StatusBar->PanelText(3), "版本号：V1.18");
}

TEST_F(MainFormTest, LampFollowsThePortAtEveryTick) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  form->ComPort1->SetOpen(false);  // closed behind the window's back
  EXPECT_TRUE(WaitUntil([&] { return Lamp() == portsetup::kLampClosed; }));
  form->ComPort1->SetOpen(true);
  EXPECT_TRUE(LampLimeSoon());
  // Closing the master end hangs up the port's side. Nothing calls SetOpen(false) here, so Open()
  // turning false shows that the port noticed the loss itself.
  Device(1).closeMaster();  // the device vanishes
  EXPECT_TRUE(WaitUntil([&] { return Lamp() == portsetup::kLampClosed; }));
  EXPECT_FALSE(form->ComPort1->Open());
}

TEST_F(MainFormTest, AVanishedDeviceIsNamedInTheStatusBarOnce) {
  Start();
  QDateTime now(QDate(2026, 3, 7), QTime(12, 0, 0));
  // The injected clock stands still, so the notice cannot run out while the waits below spend real
  // time.
  form->SetClock([&] { return now; });
  ASSERT_TRUE(LampLimeSoon());
  const QString notice = "串口已断开：Com1 (" + QString::fromStdString(Device(1).slavePath()) + ")";
  Device(1).closeMaster();
  EXPECT_TRUE(WaitUntil([&] { return form->StatusBar->PanelText(3) == notice; }));
  EXPECT_TRUE(WaitUntil([&] { return Lamp() == portsetup::kLampClosed; }));
  // Told once: when its time is over, later ticks do not bring it back.
  now = now.addSecs(StatusNotice::kShownSeconds);
  form->Timer_WatchStateTimer();
  RunEventsFor(1100ms);
  EXPECT_EQ(form->StatusBar->PanelText(3), "版本号：V1.18");
}

TEST_F(MainFormTest, AboutBoxIsModalWhileTimersGoOn) {
  Start();
  int ticks = 0;
  form->SetClock([&] {
    ++ticks;
    return QDateTime::currentDateTime();
  });
  int ticksDuringBox = -1;
  // The click below returns only after the box has closed, so the ticks have to be counted from
  // inside the watcher, which then accepts the box.
  ModalWatcher watcher([&](QWidget* modal) {
    const int before = ticks;
    WaitUntil([&] { return ticks > before; });
    ticksDuringBox = ticks - before;
    static_cast<QDialog*>(modal)->accept();
  });
  QTest::mouseClick(form->Btn_About, Qt::LeftButton);
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_EQ(watcher.Seen()[0].className, "tarsimo::about::TAboutBox");
  EXPECT_GE(ticksDuringBox, 1);
  EXPECT_FALSE(form->AboutBox->isVisible());
}

TEST_F(MainFormTest, DestroyingTheWindowClosesThePort) {
  Start();
  ASSERT_TRUE(form->ComPort1->Open());
  form.reset();
  // The window's port is gone with the window, so a second port object opening the same device
  // shows that it was released.
  port::TApdComPort next;
  next.SetDeviceResolver([this](std::uint16_t) { return Device(1).slavePath(); });
  next.SetComNumber(1);
  EXPECT_NO_THROW(next.SetOpen(true));
  EXPECT_TRUE(next.Open());
}

TEST(ClockText, UsesTheLocalesNumericDateAndLongTimeWithoutZone) {
  const QDateTime afternoon(QDate(2026, 12, 20), QTime(23, 18, 4));
  const QDateTime midnight(QDate(2026, 12, 21), QTime(0, 0, 0));
  const QDateTime justAfter(QDate(2026, 12, 21), QTime(0, 0, 1));
  struct Case {
    QLocale locale;
    QString afternoon, midnight, justAfter;
  };
  // Exactly midnight drops the time, and one second later it is back; in en_US that second reads
  // 12:00:01 AM because the clock there has twelve hours.
  const Case cases[] = {
      {QLocale(QLocale::C), "2026-12-20 23:18:04", "2026-12-21", "2026-12-21 00:00:01"},
      {QLocale("de_DE"), "20.12.26 23:18:04", "21.12.26", "21.12.26 00:00:01"},
      {QLocale("zh_CN"), "2026/12/20 23:18:04", "2026/12/21", "2026/12/21 00:00:01"},
      {QLocale("en_US"), "12/20/26 11:18:04 PM", "12/21/26", "12/21/26 12:00:01 AM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    EXPECT_EQ(ClockText(afternoon, c.locale), c.afternoon);
    EXPECT_EQ(ClockText(midnight, c.locale), c.midnight);
    EXPECT_EQ(ClockText(justAfter, c.locale), c.justAfter);
  }
}

}  // namespace
}  // namespace tarsimo::app::testing
