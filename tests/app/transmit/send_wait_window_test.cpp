// A send that waits for room on a line that takes nothing, or hardly anything: the
// window goes on answering meanwhile, and the user can end the send with Esc,
// switch automatic sending off and close the window.

#include <QAction>
#include <QMenu>

#include "app/main_menu.h"
#include "send_window_fixture.h"

namespace tarsimo::app::testing {
namespace {

struct FarEnd {
  const char* name;
  int bytesPerSecond;
};
const FarEnd kFarEnds[] = {
    {"a far end that never reads", 0},
    {"a far end reading 30 bytes a second", 30},
};

// Far longer than the few seconds of a test's far end.
QByteArray Pattern(int size) {
  QByteArray text;
  for (int i = 0; i < size; ++i)
    text += static_cast<char>('A' + i % 26);
  return text;
}

class SendWaitTest : public SendWindowTest {
 protected:
  // Com1 takes nothing more and its output buffer is full but 16 bytes, so that the
  // first piece of a send fills it; returns the filler queued.
  std::size_t HoldTheLine() { return tarsimo::testing::HoldOutputBuffer(*form->ComPort1, 16); }
  std::function<bool()> WaitingForRoom() {
    return SecondLook(
        [this] { return port::TApdComPort::OutSize() - form->ComPort1->PortOutputUsed() < 16; });
  }
};

TEST_F(SendWaitTest, TheWindowAnswersWhileASendWaitsAndEscEndsIt) {
  StartOnCom1();
  const QByteArray text = Pattern(5000);
  std::int32_t before = 0;
  for (const FarEnd& end : kFarEnds) {
    SCOPED_TRACE(end.name);
    form->SendMemo->SetText(text.toStdString());
    const auto filler = static_cast<qsizetype>(HoldTheLine());
    HeldFarEnd farEnd(Device(1), end.bytesPerSecond);
    bool clickAnswered = false;
    bool clockWentOn = false;
    QString clock;
    UserSteps user({
        {WaitingForRoom(),
         [&] {
           Click(form->Btn_ClearMome);
           clickAnswered = farEnd.Holding() && form->SendMemo->Text().empty();
           clock = form->StatusBar->PanelText(0);
         }},
        {[&] { return form->StatusBar->PanelText(0) != clock; },
         [&] { clockWentOn = farEnd.Holding(); }},
        {[] { return true; }, [&] { QTest::keyClick(form->SendMemo, Qt::Key_Escape); }},
    });
    Click(form->Btn_Send);
    ASSERT_TRUE(user.Done());
    EXPECT_TRUE(clickAnswered) << "a click was answered while the line was held";
    EXPECT_TRUE(clockWentOn);

    farEnd.Release();
    const std::int32_t went = form->SendCount - before;
    before = form->SendCount;
    EXPECT_EQ(went % 16, 0) << "whole pieces";
    EXPECT_GE(went, 16);
    EXPECT_LT(went, text.size());
    if (end.bytesPerSecond == 0) {
      EXPECT_EQ(went, 16);
    }
    EXPECT_EQ(form->StatusBar->PanelText(1), QStringLiteral("发送：%1").arg(form->SendCount));
    // Read as it comes: the port drains only as the line takes its bytes.
    QByteArray line = farEnd.Bytes();
    line += Device(1).read(Rest(filler + went, line.size()), tarsimo::testing::kWaitLimit);
    line += Device(1).readUntilQuiet(150ms);
    EXPECT_EQ(line.left(filler), QByteArray(filler, 'f'));
    EXPECT_EQ(line.mid(filler), text.left(went)) << "the pieces counted, and nothing after";
  }
}

TEST_F(SendWaitTest, TheMenuEntryStopSendingEndsAWaitingSendAsEscDoes) {
  StartOnCom1();
  form->SendMemo->SetText(Pattern(5000).toStdString());
  HoldTheLine();
  HeldFarEnd farEnd(Device(1), 0);
  QAction* stop = nullptr;
  for (QAction* action : form->MainMenu1->Send->actions())
    if (action->text() == QStringLiteral("停止发送(&T)")) stop = action;
  ASSERT_NE(stop, nullptr);
  UserSteps user({{WaitingForRoom(), [&] { stop->trigger(); }}});
  Click(form->Btn_Send);
  ASSERT_TRUE(user.Done());
  EXPECT_EQ(form->SendCount, 16) << "the one piece that went";
  farEnd.Release();
}

TEST_F(SendWaitTest, AutomaticSendingOnAHeldLineCanBeSwitchedOffAndTheWindowClosed) {
  for (const FarEnd& end : kFarEnds) {
    SCOPED_TRACE(end.name);
    form.reset();
    StartOnCom1();
    form->SendMemo->SetText(Pattern(100).toStdString());
    HoldTheLine();
    HeldFarEnd farEnd(Device(1), end.bytesPerSecond);
    TypeInterval("1");
    bool switchedOff = false;
    bool closed = false;
    UserSteps user({
        {WaitingForRoom(),
         [&] {
           Click(form->CB_AutoSend);
           switchedOff = farEnd.Holding() && !form->Timer_AutoSend->isActive();
         }},
        {[] { return true; }, [&] { closed = form->close() && farEnd.Holding(); }},
    });
    Click(form->CB_AutoSend);
    // Met only once the tick's send, under which the steps run, has ended.
    ASSERT_TRUE(WaitUntil([&] { return user.Done(); }));
    EXPECT_TRUE(switchedOff) << "no further tick";
    EXPECT_FALSE(form->CB_AutoSend->isChecked());
    EXPECT_TRUE(closed);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->ComPort1->Open()) << "the close dropped what waited";
    EXPECT_EQ(form->SendCount, 0);
    farEnd.Release();
  }
}

}  // namespace
}  // namespace tarsimo::app::testing
