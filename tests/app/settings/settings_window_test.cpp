// The settings file read onto the real window's controls as it is created and written
// from them as it closes: the order of reading, what a user's changes store, a bad
// period, a file that cannot be written, and the lines of a user's own file.

#include <QAction>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>

#include "app/main_menu.h"
#include "main_form_fixture.h"
#include "settings/ini_file.h"

namespace tarsimo::app::testing {
namespace {

// "串口 终端乙" in code page 936.
const QByteArray kChineseCaption936 = "\xB4\xAE\xBF\xDA \xD6\xD5\xB6\xCB\xD2\xD2";
const QString kChineseCaption = QStringLiteral("串口 终端乙");

class SettingsWindowTest : public MainFormTest {
 protected:
  // The settings file's Ports section, as the fixture wrote it.
  QByteArray PortsSection() const { return portsSection_; }
  // Replaces the settings file by the Ports section surrounded by `before` and `after`.
  void WriteSettings(const QByteArray& before, const QByteArray& after) {
    QFile file(QString::fromStdString(settingsPath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(before + portsSection_ + after);
  }
  std::int32_t Stored(const char* section, const char* key) const {
    return settings::IniFile(settingsPath).ReadInteger(section, key, -999);
  }

 private:
  QByteArray portsSection_ = SettingsText();
};

TEST_F(SettingsWindowTest, BoundsAreSetOneByOneThenHeldToTheMinimum) {
  struct Case {
    const char* lines;
    QPoint place;
    QSize shownSize;
  };
  const Case cases[] = {
      {"[Form]\r\nTop=0x20\r\nLeft=-40\r\nWidth=300\r\nHeight=1000\r\n", {-40, 32}, {670, 1000}},
      {"[Form]\r\nWidth=900\r\nHeight=abc\r\n", {100, 100}, {900, 490}},
      {"[FORM]\r\ntop=7\r\nLEFT=$10\r\nwidth=-5\r\n", {16, 7}, {670, 490}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    WriteSettings({}, c.lines);
    Create();
    EXPECT_EQ(form->frameGeometry().topLeft(), c.place);
    ASSERT_TRUE(Show());
    EXPECT_EQ(form->frameGeometry().size(), c.shownSize);
    // The offscreen platform moves a window that starts partly off the screen by its
    // frame's width; elsewhere the place is kept as stored.
    if (c.place.x() >= 0) {
      EXPECT_EQ(form->frameGeometry().topLeft(), c.place);
    }
    form.reset();
  }
}

// Any value of any one bound shows the window's title bar and at least 100 × 50 of
// it on the screen, and a close stores where the window then was.
TEST_F(SettingsWindowTest, BoundsOutOfReachBringTheWindowWithinReach) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const char* keys[] = {"Top", "Left", "Width", "Height"};
  const char* values[] = {"-2147483648", "-100000", "-1", "0", "100000", "2147483647"};
  for (const char* key : keys) {
    for (const char* value : values) {
      SCOPED_TRACE(std::string(key) + "=" + value);
      WriteSettings({}, QByteArray("[Form]\r\n") + key + "=" + value + "\r\n");
      Create();
      ASSERT_TRUE(Show());
      const QRect frame = form->frameGeometry();
      const QRect shown = frame.intersected(screen);
      EXPECT_EQ(shown.top(), frame.top());
      EXPECT_GE(shown.width(), 100);
      EXPECT_GE(shown.height(), 50);
      EXPECT_LE(frame.width(), std::max(screen.width(), 670));
      EXPECT_LE(frame.height(), std::max(screen.height(), 490));
      form->close();
      ASSERT_FALSE(form->isVisible());
      EXPECT_EQ(QRect(Stored("Form", "Left"), Stored("Form", "Top"), Stored("Form", "Width"),
                      Stored("Form", "Height")),
                form->frameGeometry());
      form.reset();
    }
  }
}

TEST_F(SettingsWindowTest, StoredChoicesReachTheControlsWithoutRaisingEvents) {
  // A selector's select event would open the port at once.
  WriteSettings({}, "[parameter]\r\nComNum=2\r\nBaud=9\r\nStopBits=1\r\n");
  Create();
  EXPECT_EQ(form->CB_ComNum->Text(), "Com3");
  EXPECT_FALSE(form->ComPort1->Open());
  form.reset();

  WriteSettings({}, "[Form]\r\nCaption=" + kChineseCaption936 +
                        "\r\n[parameter]\r\nHexGet=yes\r\nStopShow=1\r\nClear=0\r\nShow=2\r\n"
                        "hexSend=0x1\r\nOpen=1\r\nComNum=2\r\nBaud=abc\r\nParity=4\r\n"
                        "DataBits=9\r\nStopBits=-7\r\nInterval=0100\r\n");
  Create();
  TMainForm& f = *form;
  EXPECT_EQ(f.windowTitle(), kChineseCaption);
  const std::pair<QCheckBox*, bool> boxes[] = {{f.CB_HexGet, false}, {f.CB_StopShow, true},
                                               {f.CB_Clear, false},  {f.CB_Show, true},
                                               {f.CB_hexSend, true}, {f.chk_PortClose, true}};
  for (auto [box, checked] : boxes)
    EXPECT_EQ(box->isChecked(), checked) << box->objectName().toStdString();
  // An index beyond the list or below -1 selects nothing and leaves the design text,
  // which the port then takes its line settings from.
  const std::tuple<portsetup::SelectorBox*, int, const char*> selectors[] = {
      {f.CB_ComNum, 2, "Com3"},
      {f.CB_Baud, 6, "9600"},
      {f.CB_Parity, 4, "pSpace"},
      {f.CB_DataBits, -1, "8"},
      {f.CB_StopBits, -1, "1"}};
  for (auto [box, index, text] : selectors) {
    EXPECT_EQ(box->ItemIndex(), index) << text;
    EXPECT_EQ(box->Text(), text);
  }
  EXPECT_EQ(f.Edt_Interval->text(), "100");

  // The close-port switch restored as checked keeps the port closed and the lamp red.
  ASSERT_TRUE(Show());
  RunEventsFor(600ms);
  EXPECT_FALSE(f.ComPort1->Open());
  EXPECT_EQ(Lamp(), portsetup::kLampClosed);

  QTest::mouseClick(f.chk_PortClose, Qt::LeftButton);
  ASSERT_TRUE(f.ComPort1->Open());
  EXPECT_EQ(Applied()->devicePath, Device(3).slavePath());
  EXPECT_EQ(Applied()->baud, 9600);
  EXPECT_EQ(Applied()->parity, port::pSpace);
  EXPECT_EQ(Applied()->dataBits, 8);
  EXPECT_EQ(Applied()->stopBits, 1);
}

TEST_F(SettingsWindowTest, MaximisedStartRestoresToTheStoredBoundsAndStoresTheMaximisedOnes) {
  AddSettings(
      "[Form]\r\nTop=50\r\nLeft=60\r\nWidth=700\r\nHeight=500\r\n[parameter]\r\nInitMax=1\r\n");
  Start();
  ASSERT_TRUE(WaitUntil([&] { return form->isMaximized(); }));
  const QRect maximised = form->frameGeometry();
  EXPECT_NE(maximised, QRect(60, 50, 700, 500));
  form->showNormal();
  ASSERT_TRUE(WaitUntil([&] { return !form->isMaximized(); }));
  EXPECT_TRUE(WaitUntil([&] { return form->frameGeometry() == QRect(60, 50, 700, 500); }))
      << form->frameGeometry().x() << "," << form->frameGeometry().y() << " "
      << form->frameGeometry().width() << "x" << form->frameGeometry().height();
  form->showMaximized();
  ASSERT_TRUE(WaitUntil([&] { return form->frameGeometry() == maximised; }));
  form->close();
  EXPECT_EQ(Stored("Form", "Top"), maximised.top());
  EXPECT_EQ(Stored("Form", "Left"), maximised.left());
  EXPECT_EQ(Stored("Form", "Width"), maximised.width());
  EXPECT_EQ(Stored("Form", "Height"), maximised.height());
  EXPECT_EQ(Stored("parameter", "InitMax"), 1);
}

TEST_F(SettingsWindowTest, ClosingStoresWhatTheUserLeftOnTheControls) {
  Start();
  TMainForm& f = *form;
  form->move(30, 40);
  form->SetOuterSize({800, 600});
  ASSERT_TRUE(WaitUntil([&] { return form->frameGeometry() == QRect(30, 40, 800, 600); }));
  for (QCheckBox* box : {f.CB_HexGet, f.CB_Show, f.CB_Clear, f.chk_PortClose})
    QTest::mouseClick(box, Qt::LeftButton);
  PickFromList(f.CB_Parity, 4);
  PickFromList(f.CB_StopBits, 1);
  TypeInto(f.CB_Baud, "x");  // no entry begins with it: none is selected, no event
  f.Edt_Interval->setFocus();
  f.Edt_Interval->selectAll();
  QTest::keyClicks(f.Edt_Interval, "0250");
  ASSERT_EQ(f.CB_Baud->ItemIndex(), -1);
  form->close();
  ASSERT_FALSE(form->isVisible());

  struct Key {
    const char* section;
    const char* key;
    std::int32_t value;
  };
  const Key stored[] = {
      {"Form", "Top", 40},          {"Form", "Left", 30},         {"Form", "Width", 800},
      {"Form", "Height", 600},      {"parameter", "Open", 1},     {"parameter", "InitMax", 0},
      {"parameter", "HexGet", 1},   {"parameter", "StopShow", 0}, {"parameter", "Clear", 0},
      {"parameter", "Show", 1},     {"parameter", "hexSend", 0},  {"parameter", "Interval", 250},
      {"parameter", "ComNum", 0},   {"parameter", "Baud", -1},    {"parameter", "Parity", 4},
      {"parameter", "DataBits", 3}, {"parameter", "StopBits", 1}};
  for (const Key& k : stored)
    EXPECT_EQ(Stored(k.section, k.key), k.value) << k.key;

  // The next start shows the stored choices; the selector stored without an entry
  // shows its design text.
  Create();
  EXPECT_EQ(form->CB_Baud->ItemIndex(), -1);
  EXPECT_EQ(form->CB_Baud->Text(), "9600");
  EXPECT_EQ(form->CB_StopBits->Text(), "2");
  EXPECT_EQ(form->Edt_Interval->text(), "250");
  EXPECT_TRUE(form->chk_PortClose->isChecked());
}

TEST_F(SettingsWindowTest, TheViewsAddedChoicesAreKeptInTheirOwnSectionOnlyOnceChosen) {
  // Defaults add nothing to the file.
  Start();
  form->close();
  EXPECT_FALSE(SettingsText().contains("[Tarsimo]"));

  // Chosen through the menu, they are stored, and the next start has them.
  Create();
  ASSERT_TRUE(Show());
  for (QAction* entry : form->MainMenu1->View->actions())
    if (entry->text() == QStringLiteral("时间戳(&T)")) entry->trigger();
  ASSERT_TRUE(form->Timestamps());
  ModalWatcher watcher([](QWidget* modal) {
    auto* ask = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(ask, nullptr);
    ask->setIntValue(3);
    ask->accept();
  });
  form->ChooseReceiveCapacity();
  EXPECT_EQ(form->ReceiveCapacity(), 3u << 20);
  form->close();
  EXPECT_EQ(Stored("Tarsimo", "Timestamps"), 1);
  EXPECT_EQ(Stored("Tarsimo", "ViewCapacityMiB"), 3);

  Create();
  EXPECT_TRUE(form->Timestamps());
  EXPECT_EQ(form->ReceiveCapacity(), 3u << 20);
  // Back at their defaults, keys already in the file are written with them.
  form->SetTimestamps(false);
  form->close();
  EXPECT_EQ(Stored("Tarsimo", "Timestamps"), 0);
  EXPECT_EQ(Stored("Tarsimo", "ViewCapacityMiB"), 3);
}

TEST_F(SettingsWindowTest, ABadPeriodStoresTheKeysBeforeItAndKeepsTheLaterOnes) {
  AddSettings(
      "[parameter]\r\nInterval=250\r\nComNum=2\r\nBaud=9\r\nParity=1\r\nDataBits=0\r\n"
      "StopBits=1\r\n");
  Start();
  QTest::mouseClick(form->CB_HexGet, Qt::LeftButton);
  PickFromList(form->CB_Baud, 3);
  PickFromList(form->CB_ComNum, 0);
  form->move(20, 30);
  ASSERT_TRUE(WaitUntil([&] { return form->frameGeometry().topLeft() == QPoint(20, 30); }));
  // Pasted texts: too large for a whole number, and no number at all.
  for (const QString& bad : {QStringLiteral("99999999999"), QStringLiteral("一千")}) {
    form->Edt_Interval->setText(bad);
    ModalWatcher watcher;
    form->close();
    EXPECT_EQ(watcher.Texts(), QStringList{"'" + bad + "' is not a valid integer value."});
  }
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Stored("Form", "Top"), 30);
  EXPECT_EQ(Stored("Form", "Left"), 20);
  EXPECT_EQ(Stored("parameter", "HexGet"), 1);
  EXPECT_EQ(Stored("parameter", "hexSend"), 0);
  const std::pair<const char*, std::int32_t> kept[] = {{"Interval", 250}, {"ComNum", 2},
                                                       {"Baud", 9},       {"Parity", 1},
                                                       {"DataBits", 0},   {"StopBits", 1}};
  for (auto [key, value] : kept)
    EXPECT_EQ(Stored("parameter", key), value) << key;

  form->Edt_Interval->setText("300");
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Stored("parameter", "Interval"), 300);
  EXPECT_EQ(Stored("parameter", "Baud"), 3);
  EXPECT_EQ(Stored("parameter", "ComNum"), 0);
}

TEST_F(SettingsWindowTest, AFileThatCannotBeWrittenIsReportedAndTheWindowStillCloses) {
  // A missing folder, named as many users name theirs; the message names it as shown.
  const QString unwritable = QDir(folder.path()).filePath(QStringLiteral("串口设置/tarsimo.INI"));
  form = std::make_unique<TMainForm>(QFile::encodeName(unwritable).toStdString());
  form->SetDeviceResolver([this](std::uint16_t n) -> std::optional<std::string> {
    if (n < 1 || n > kDevices) return std::nullopt;
    return Device(n).slavePath();
  });
  ASSERT_TRUE(Show());
  ASSERT_TRUE(form->ComPort1->Open());
  ModalWatcher watcher;
  form->close();
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_EQ(watcher.Seen()[0].text.toStdString(),
            ("Unable to write to " + unwritable + ".").toStdString());
  EXPECT_EQ(watcher.Seen()[0].icon, QMessageBox::Critical);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(unwritable).path()));
}

TEST_F(SettingsWindowTest, EveryOtherLineOfAUsersFileSurvivesAndTheCaptionKeepsItsCodePage) {
  const QByteArray before = "; my bench settings\r\n\r\n";
  const QByteArray mine = "[Mine]\r\nkey = value with blanks \r\nodd line without equals\r\n\r\n";
  WriteSettings(before, mine + "[form]\r\ntop=0x20\r\nExtra=keep me\r\nCaption=" +
                            kChineseCaption936 + "\r\n[Parameter]\r\nNote=1\r\n");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Start();
    EXPECT_EQ(form->windowTitle(), kChineseCaption);
    EXPECT_EQ(form->frameGeometry().top(), 32);
    form->close();
    ASSERT_FALSE(form->isVisible());
    EXPECT_EQ(SettingsText(),
              before + PortsSection() + mine +
                  "[form]\r\ntop=32\r\nExtra=keep me\r\nCaption=" + kChineseCaption936 +
                  "\r\nLeft=100\r\nWidth=670\r\nHeight=490\r\n[Parameter]\r\nNote=1\r\n"
                  "Open=0\r\nInitMax=0\r\nHexGet=0\r\nStopShow=0\r\nClear=1\r\nShow=0\r\n"
                  "hexSend=0\r\nInterval=1000\r\nComNum=0\r\nBaud=6\r\nParity=2\r\n"
                  "DataBits=3\r\nStopBits=0\r\n");
    form.reset();
  }
}

}  // namespace
}  // namespace tarsimo::app::testing
