/*
 * Checks how the window's state is read from the settings file at start and written back at close,
 * down to the bytes where the layout matters. FormCreate pushes values into a RecordingForm, whose
 * setters log the call and keep the value, and FormClose takes them back through the getters, so a
 * round trip runs from one form through the file to a second form. ReadAll and WriteAll handle the
 * file's raw bytes without the ini code, so a fault in parsing cannot hide one in writing. The
 * later tests turn to closes that fail, follow one another or are killed midway.
 */
#include "settings/form_settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "common/int_convert.h"
#include "settings/ini_file.h"

namespace tarsimo::settings {
namespace {

// A window stand-in that records what the reader set, in order, and answers the
// writer from plain fields.
class RecordingForm : public SettingsForm {
 public:
  // Only the setters add to it, so after a FormCreate it holds just what the reader set, in call
  // order.
  std::vector<std::string> log;
  // Width and height differ on purpose from the 500 and 300 the reader falls back to, which shows
  // whether a size came from the reader or was here before.
  WindowBounds bounds{100, 100, 670, 490};
  std::string caption = "Tarsimo";
  // Needs an entry for each box the writer asks about, because Checked uses at(), which throws on
  // a missing key.
  std::map<CheckBox, bool> checked{{CheckBox::HexGet, false},  {CheckBox::StopShow, false},
                                   {CheckBox::Clear, true},    {CheckBox::Show, false},
                                   {CheckBox::HexSend, false}, {CheckBox::PortClose, false}};
  std::map<Selector, std::int32_t> index{{Selector::ComNum, 0},
                                         {Selector::Baud, 6},
                                         {Selector::Parity, 2},
                                         {Selector::DataBits, 3},
                                         {Selector::StopBits, 0}};
  // Kept as text, so that a test can hand the writer something that is not a number.
  std::string interval = "1000";
  bool maximized = false;

  // The comma runs the log entry first and the assignment second, within one statement.
  void SetTop(std::int32_t v) override { Log("Top", v), bounds.top = v; }
  void SetLeft(std::int32_t v) override { Log("Left", v), bounds.left = v; }
  void SetWidth(std::int32_t v) override { Log("Width", v), bounds.width = v; }
  void SetHeight(std::int32_t v) override { Log("Height", v), bounds.height = v; }
  void SetCaption(const std::string& c) override { log.push_back("Caption=" + c), caption = c; }
  // The label is the enumerator's number, so reordering CheckBox changes the expected log: Clear,
  // the one box on by default, shows as "Box2=1".
  void SetChecked(CheckBox b, bool v) override {
    Log("Box" + std::to_string(static_cast<int>(b)), v);
    checked[b] = v;
  }
  void SetSelectorIndex(Selector s, std::int32_t v) override {
    Log("Sel" + std::to_string(static_cast<int>(s)), v);
    index[s] = v;
  }
  void SetIntervalText(const std::string& t) override {
    log.push_back("Interval=" + t);
    interval = t;
  }
  void SetMaximized(bool v) override { Log("Max", v), maximized = v; }

  WindowBounds Bounds() const override { return bounds; }
  std::string Caption() const override { return caption; }
  bool Checked(CheckBox b) const override { return checked.at(b); }
  std::int32_t SelectorIndex(Selector s) const override { return index.at(s); }
  std::string IntervalText() const override { return interval; }
  bool Maximized() const override { return maximized; }

 private:
  // The wide integer takes both numbers and booleans, and a boolean is logged as 0 or 1.
  void Log(const std::string& what, std::int64_t v) {
    log.push_back(what + "=" + std::to_string(v));
  }
};

// Binary mode keeps each \r\n as it is; a missing file reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  // Replaces any earlier content, and the temporary stream closes at the end of the statement, so
  // the bytes can be read back at once.
  std::ofstream(path, std::ios::binary) << bytes;
}

class FormSettingsTest : public ::testing::Test {
 protected:
  // Must be declared before `path`, whose initializer uses it; each test gets a folder of its own.
  QTemporaryDir dir;
  std::string path = dir.filePath("tarsimo.INI").toStdString();
};

TEST_F(FormSettingsTest, WithoutAFileEveryKeyReadsItsDefaultInOrder) {
  RecordingForm form;
  FormCreate(path, form);
  const std::vector<std::string> expected = {
      "Top=100", "Left=100", "Width=500", "Height=300", "Caption=Tarsimo", "Box0=0",
      "Box1=0",  "Box2=1",   "Box3=0",    "Box4=0",     "Box5=0",          "Sel0=0",
      "Sel1=6",  "Sel2=2",   "Sel3=3",    "Sel4=0",     "Interval=1000",   "Max=0"};
  EXPECT_EQ(form.log, expected);
  // Reading the defaults must not create the file.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST_F(FormSettingsTest, ValuesOfTheWrongTypeReadAsTheirDefaults) {
  WriteAll(path,
           "[FORM]\r\ntop=0x20\r\nLEFT = -7 \r\nCaption=\xC4\xE3\xBA\xC3 term\r\n"
           "[Parameter]\r\nBaud=abc\r\nClear=yes\r\nHexGet=yes\r\nShow=2\r\nhexsend=-1\r\n"
           "StopShow=\r\nComNum=11\r\nInterval=$10\r\nINITMAX=1\r\nParity=-1\r\n");
  RecordingForm form;
  FormCreate(path, form);
  EXPECT_EQ(form.bounds.top, 32);
  EXPECT_EQ(form.bounds.left, -7);
  EXPECT_EQ(form.caption, "\xC4\xE3\xBA\xC3 term");
  // "abc" is no number, so the default 6 stands.
  EXPECT_EQ(form.index[Selector::Baud], 6);
  EXPECT_EQ(form.index[Selector::ComNum], 11);
  // A number is taken as it is, even a negative index; the reader does not limit the range.
  EXPECT_EQ(form.index[Selector::Parity], -1);
  // "yes" is no boolean here, so each box falls back to its own default: Clear to on, HexGet to
  // off.
  EXPECT_TRUE(form.checked[CheckBox::Clear]);
  EXPECT_FALSE(form.checked[CheckBox::HexGet]);
  // Numbers other than 1 also count as on: Show is 2 and hexSend is -1.
  EXPECT_TRUE(form.checked[CheckBox::Show]);
  EXPECT_TRUE(form.checked[CheckBox::HexSend]);
  EXPECT_FALSE(form.checked[CheckBox::StopShow]);
  // The period is read as an integer and handed over as decimal text, so hexadecimal $10 arrives
  // as "16".
  EXPECT_EQ(form.interval, "16");
  EXPECT_TRUE(form.maximized);
}

// Two section lines, five keys in the first and thirteen in the second. The order matters beyond
// looks: a period that is refused stops the write at Interval, so it decides which keys are still
// saved.
TEST_F(FormSettingsTest, AFirstCloseWritesTheTwentyLinesInOrder) {
  RecordingForm form;
  FormClose(path, form);
  EXPECT_EQ(ReadAll(path),
            "[Form]\r\nTop=100\r\nLeft=100\r\nWidth=670\r\nHeight=490\r\nCaption=Tarsimo\r\n"
            "[parameter]\r\nOpen=0\r\nInitMax=0\r\nHexGet=0\r\nStopShow=0\r\nClear=1\r\n"
            "Show=0\r\nhexSend=0\r\nInterval=1000\r\nComNum=0\r\nBaud=6\r\nParity=2\r\n"
            "DataBits=3\r\nStopBits=0\r\n");
}

TEST_F(FormSettingsTest, WhatIsWrittenComesBack) {
  RecordingForm written;
  written.bounds = {-20, 30, 1200, 900};
  // These bytes are not valid UTF-8, so the caption comes back equal only if it passes through
  // without being decoded as such.
  written.caption = "\xB4\xAE\xBF\xDA";  // 串口
  written.checked[CheckBox::PortClose] = true;
  written.checked[CheckBox::Clear] = false;
  written.index[Selector::ComNum] = -1;
  written.index[Selector::Baud] = 10;
  // The text goes through an integer on its way to the file, so the leading zero is lost and "100"
  // comes back.
  written.interval = "0100";
  written.maximized = true;
  FormClose(path, written);

  RecordingForm read;
  FormCreate(path, read);
  EXPECT_EQ(read.bounds.top, -20);
  EXPECT_EQ(read.bounds.width, 1200);
  EXPECT_EQ(read.caption, written.caption);
  EXPECT_TRUE(read.checked[CheckBox::PortClose]);
  EXPECT_FALSE(read.checked[CheckBox::Clear]);
  EXPECT_EQ(read.index[Selector::ComNum], -1);
  EXPECT_EQ(read.index[Selector::Baud], 10);
  EXPECT_EQ(read.interval, "100");
  EXPECT_TRUE(read.maximized);
}

// The close's one write gives byte for byte the file that writing its keys one by one
// in their order gives, up to a refused period.
TEST_F(FormSettingsTest, TheOneWriteOfACloseGivesTheFileOfTheWritesKeyByKey) {
  // Awkward starting points: nothing at all, a lone byte order mark, no final line break, a
  // section that occurs twice in different case, a key ahead of any section, stray carriage
  // returns and lines that are no entries.
  const char* const files[] = {
      "",
      "\xEF\xBB\xBF",
      "; only a comment",
      "[Form]\nTop=1",
      "[FORM]\r\n  top = 5  \r\njunk\r\n\r\n[Ports]\r\nCom1=/dev/a\r\n[form]\r\nLeft=3\r\n",
      "Top=9\r\n[Parameter]\r\n;Open=1\r\nOpen =  1 \r\r\nBaud=\r\n\r\n; tail\r\n[Form]",
      "[parameter]\r\nInterval=250\r\n[Form]\r\nCaption=\xD6\xD5\r\n[Tarsimo]\r\nx=1",
  };
  RecordingForm changed;
  changed.bounds = {-20, 30, 1200, 900};
  // A line break inside a value has to come out the same both ways too.
  changed.caption = "a\r\nb";
  changed.checked[CheckBox::PortClose] = true;
  changed.index[Selector::ComNum] = -1;
  RecordingForm refused;
  refused.interval = "12a";
  for (const RecordingForm* form : {&changed, &refused}) {
    for (const char* file : files) {
      SCOPED_TRACE(file);
      WriteAll(path, file);
      const bool bad = form == &refused;
      if (bad) {
        EXPECT_THROW(FormClose(path, *form), EConvertError);
      } else {
        FormClose(path, *form);
      }
      // Starts from the same bytes as the file just closed; the writes below then go through
      // IniFile one key at a time, in the close's order.
      const std::string reference = dir.filePath("reference.INI").toStdString();
      WriteAll(reference, file);
      IniFile ini(reference);
      const WindowBounds b = form->bounds;
      ini.WriteInteger("Form", "Top", b.top);
      ini.WriteInteger("Form", "Left", b.left);
      ini.WriteInteger("Form", "Width", b.width);
      ini.WriteInteger("Form", "Height", b.height);
      ini.WriteString("Form", "Caption", form->caption);
      ini.WriteBool("parameter", "Open", form->checked.at(CheckBox::PortClose));
      ini.WriteBool("parameter", "InitMax", form->maximized);
      for (auto [box, key] : {std::pair{CheckBox::HexGet, "HexGet"},
                              {CheckBox::StopShow, "StopShow"},
                              {CheckBox::Clear, "Clear"},
                              {CheckBox::Show, "Show"},
                              {CheckBox::HexSend, "hexSend"}})
        ini.WriteBool("parameter", key, form->checked.at(box));
      // A refused period leaves out Interval and the keys after it, while those written above stay
      // in the reference.
      if (!bad) {
        ini.WriteInteger("parameter", "Interval", StrToInt(form->interval));
        for (auto [selector, key] : {std::pair{Selector::ComNum, "ComNum"},
                                     {Selector::Baud, "Baud"},
                                     {Selector::Parity, "Parity"},
                                     {Selector::DataBits, "DataBits"},
                                     {Selector::StopBits, "StopBits"}})
          ini.WriteInteger("parameter", key, form->index.at(selector));
      }
      EXPECT_EQ(ReadAll(path), ReadAll(reference));
    }
  }
}

TEST_F(FormSettingsTest, ABadIntervalStopsTheWriteAfterTheKeysBeforeIt) {
  WriteAll(path,
           "; kept\r\n[Ports]\r\nCom1=/dev/ttyUSB3\r\n[parameter]\r\nInterval=250\r\nBaud=4\r\n");
  RecordingForm form;
  form.checked[CheckBox::HexSend] = true;
  form.index[Selector::Baud] = 9;
  form.interval = "";
  try {
    FormClose(path, form);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid integer value");
  }
  const IniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("Form", "Height", 0), 490);
  // hexSend comes before Interval in the write order, so its new value is saved.
  EXPECT_TRUE(ini.ReadBool("parameter", "hexSend", false));
  EXPECT_EQ(ini.ReadInteger("parameter", "Interval", 0), 250);
  // Baud comes after Interval, so the file keeps 4 although the form holds 9.
  EXPECT_EQ(ini.ReadInteger("parameter", "Baud", 0), 4);
  // The fallback text comes back only if the key is missing: the stopped close did not add it.
  EXPECT_EQ(ini.ReadString("parameter", "ComNum", "absent"), "absent");
  const std::string text = ReadAll(path);
  // rfind from position 0 is a test for a prefix: the lines of others still open the file
  // unchanged.
  EXPECT_EQ(text.rfind("; kept\r\n[Ports]\r\nCom1=/dev/ttyUSB3\r\n", 0), 0u) << text;
}

TEST_F(FormSettingsTest, AnUnwritablePlaceGivesItsMessage) {
  // The parent folders do not exist, and the close reports that instead of creating them.
  const std::string missing = dir.filePath("no/such/folder/tarsimo.INI").toStdString();
  RecordingForm form;
  try {
    FormClose(missing, form);
    FAIL() << "no error";
  } catch (const EIniWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + missing);
  }
}

TEST_F(FormSettingsTest, TheLastOfTwoClosesWins) {
  RecordingForm first;
  first.index[Selector::Baud] = 1;
  first.checked[CheckBox::HexGet] = true;
  RecordingForm second;
  second.index[Selector::Baud] = 8;
  FormClose(path, first);
  FormClose(path, second);
  RecordingForm read;
  FormCreate(path, read);
  EXPECT_EQ(read.index[Selector::Baud], 8);
  // A close writes its unchecked boxes as well, so the second form's 0 replaces the 1 the first
  // one stored.
  EXPECT_FALSE(read.checked[CheckBox::HexGet]);
}

// A close killed at any moment leaves every key with its old or its new value and
// every other line of the file as it was.
TEST_F(FormSettingsTest, AKilledCloseNeverTearsTheFile) {
  const std::string foreign = "; my notes\r\n[Ports]\r\nCom2=/dev/ttyACM0\r\n";
  WriteAll(path, foreign);
  RecordingForm oldForm;
  // One finished close first, so that each key has an old value before the first kill.
  FormClose(path, oldForm);
  // A fixed seed repeats the same series of delays on each run, though where a kill lands still
  // depends on scheduling.
  std::mt19937 random(7);
  for (int round = 0; round < 100; ++round) {
    const pid_t child = fork();
    // Has to come before the kill below: a failed fork gives -1, and kill(-1, SIGKILL) would hit
    // every process this user may signal.
    ASSERT_GE(child, 0);
    if (child == 0) {
      RecordingForm form;
      form.index[Selector::Baud] = 9;
      form.bounds.top = 5;
      form.interval = "77";
      // The child must not leave this loop, or it would go on running the tests as a second copy
      // of the program; the kill is what ends it.
      for (;;)
        FormClose(path, form);
    }
    // From 0 to 2999 microseconds, so a kill may come before the first write, within one or
    // between two.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    kill(child, SIGKILL);
    // Waits until the child is really gone, so that nothing writes while the file is checked, and
    // no zombie stays behind.
    waitpid(child, nullptr, 0);
    const std::string text = ReadAll(path);
    ASSERT_EQ(text.rfind(foreign, 0), 0u) << text;
    const IniFile ini(path);
    // The fallback -5 is neither an old nor a new value, so a lost key fails the checks below.
    const auto baud = ini.ReadInteger("parameter", "Baud", -5);
    const auto top = ini.ReadInteger("Form", "Top", -5);
    const auto interval = ini.ReadInteger("parameter", "Interval", -5);
    // Each key is checked by itself, so a mix of old and new values across keys would pass.
    ASSERT_TRUE(baud == 6 || baud == 9) << text;
    ASSERT_TRUE(top == 100 || top == 5) << text;
    ASSERT_TRUE(interval == 1000 || interval == 77) << text;
    // Puts the old values back for the next round, and shows that a close still works after a
    // killed one.
    FormClose(path, oldForm);
  }
}

}  // namespace
}  // namespace tarsimo::settings
