// The control lines through the real window: the port menu's entries drive the
// port's lines (through the stand-in for the driver's modem-control calls, since a
// pseudo-terminal has none), the lamps show the input lines, and the choices are
// kept in the section of added choices only once they differ from the defaults.

#include <QAction>
#include <QMenu>

#include "app/line_lamps.h"
#include "app/main_menu.h"
#include "app/port_lines.h"
#include "main_form_fixture.h"
#include "settings/ini_file.h"
#include "support/fake_modem_lines.h"

namespace tarsimo::app::testing {
namespace {

using tarsimo::testing::FakeModemLines;
using tarsimo::testing::SleepUntil;
using Kind = FakeModemLines::Kind;

class LinesWindowTest : public MainFormTest {
 protected:
  // Creates the window with the stand-in under its port and shows it.
  void StartWithModemLines() {
    Create();
    form->ComPort1->SetModemLines(lines);
    ASSERT_TRUE(Show());
    ASSERT_TRUE(form->ComPort1->Open());
  }
  PortLines& Lines() const { return *form->findChild<PortLines*>(); }
  QColor LampOf(const char* name) const {
    return Lines().Lamps->Lamp(QString::fromLatin1(name))->BrushColor();
  }
  bool LampsSoon(const QColor& cts, const QColor& dsr, const QColor& dcd, const QColor& ri) {
    return WaitUntil([&] {
      return LampOf("CTS") == cts && LampOf("DSR") == dsr && LampOf("DCD") == dcd &&
             LampOf("RI") == ri;
    });
  }
  std::int32_t Stored(const char* key) const {
    return settings::IniFile(settingsPath).ReadInteger("Tarsimo", key, -1);
  }

  std::shared_ptr<FakeModemLines> lines = std::make_shared<FakeModemLines>();
};

TEST_F(LinesWindowTest, ThePortMenuOffersTheLinesAtTheDesignedDefaults) {
  Start();
  EXPECT_TRUE(Lines().Dtr->isChecked());
  EXPECT_TRUE(Lines().Rts->isChecked());
  EXPECT_FALSE(Lines().HardwareFlow->isChecked());
  const QList<QAction*> entries = form->MainMenu1->Port->actions();
  for (QAction* entry :
       {Lines().Dtr, Lines().Rts, Lines().HardwareFlow, Lines().Pulse, Lines().Break})
    EXPECT_TRUE(entries.contains(entry)) << entry->text().toStdString();
  // A pseudo-terminal reports no line: grey lamps, and nothing said about it.
  ModalWatcher watcher;
  RunEventsFor(200ms);
  EXPECT_EQ(LampOf("CTS"), LineLamps::kUnknown);
  EXPECT_EQ(LampOf("RI"), LineLamps::kUnknown);
  EXPECT_TRUE(watcher.Seen().empty());
  // The lamps sit in the menu bar's corner and take no height from the view.
  EXPECT_EQ(form->MainMenu1->cornerWidget(Qt::TopRightCorner), Lines().Lamps);
  MainMenu bare;
  bare.setFont(form->MainMenu1->font());
  EXPECT_EQ(form->MainMenu1->height(), bare.sizeHint().height());
  // Defaults add nothing to the settings file.
  form->close();
  EXPECT_FALSE(SettingsText().contains("[Tarsimo]"));
}

TEST_F(LinesWindowTest, UncheckedDtrDropsTheLineAtOnceAndAcrossReopenAndRestart) {
  StartWithModemLines();
  EXPECT_EQ(lines->Output(), port::kLineDtr | port::kLineRts);
  Lines().Dtr->trigger();
  EXPECT_TRUE(SleepUntil([&] { return lines->Output() == port::kLineRts; }));
  Click(form->Btn_Reset);
  ASSERT_TRUE(form->ComPort1->Open());
  EXPECT_EQ(lines->Output(), port::kLineRts);
  Lines().HardwareFlow->trigger();
  ASSERT_TRUE(form->ComPort1->Open());
  EXPECT_TRUE(Device(1).slaveTermios().hardwareFlow);
  EXPECT_FALSE(Lines().Rts->isEnabled());
  form->close();
  EXPECT_EQ(Stored("Dtr"), 0);
  EXPECT_EQ(Stored("HardwareFlow"), 1);
  EXPECT_EQ(Stored("Rts"), -1);  // at its default, never written

  lines = std::make_shared<FakeModemLines>();
  StartWithModemLines();
  EXPECT_FALSE(Lines().Dtr->isChecked());
  EXPECT_TRUE(Lines().HardwareFlow->isChecked());
  EXPECT_EQ(lines->Output(), port::kLineRts);
  EXPECT_TRUE(Device(1).slaveTermios().hardwareFlow);
}

TEST_F(LinesWindowTest, LampsFollowTheInputLinesAndTurnGreyWhenThePortCloses) {
  lines->SetInput(port::kLineCts);
  StartWithModemLines();
  const QColor on = LineLamps::kAsserted, off = LineLamps::kNotAsserted;
  EXPECT_TRUE(LampsSoon(on, off, off, off));
  lines->SetInput(port::kLineDsr | port::kLineDcd | port::kLineRi);
  EXPECT_TRUE(LampsSoon(off, on, on, on));
  Click(form->chk_PortClose);
  const QColor grey = LineLamps::kUnknown;
  EXPECT_TRUE(LampsSoon(grey, grey, grey, grey));
  Click(form->chk_PortClose);
  EXPECT_TRUE(LampsSoon(off, on, on, on));
}

TEST_F(LinesWindowTest, PulseAndBreakReachTheLineAndAClosedPortSaysSo) {
  StartWithModemLines();
  lines->ForgetCalls();
  Lines().Pulse->trigger();
  EXPECT_TRUE(SleepUntil([&] { return lines->Calls().size() == 2; }));
  EXPECT_EQ(lines->Calls(),
            (std::vector<FakeModemLines::Call>{{Kind::Drop, port::kLineDtr | port::kLineRts},
                                               {Kind::Raise, port::kLineDtr | port::kLineRts}}));
  lines->ForgetCalls();
  Lines().Break->trigger();
  EXPECT_TRUE(SleepUntil([&] { return lines->Calls().size() == 2; }));
  EXPECT_EQ(lines->Calls(),
            (std::vector<FakeModemLines::Call>{{Kind::BreakOn, 0}, {Kind::BreakOff, 0}}));

  Click(form->chk_PortClose);
  for (QAction* entry : {Lines().Pulse, Lines().Break}) {
    ModalWatcher watcher;
    entry->trigger();
    EXPECT_EQ(watcher.Texts(), QStringList{QStringLiteral("串口未打开。")});
  }
}

}  // namespace
}  // namespace tarsimo::app::testing
