// The added choices' own section: a declared key reads its value or its default,
// reaches the file only once it differs from its default or is already there, in the
// close's one write, and keys nothing declares stay.

#include "settings/added_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/int_convert.h"
#include "settings/form_settings.h"
#include "settings/ini_file.h"
#include "support/file_helpers.h"

namespace tarsimo::settings {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

const std::string kDesignedLines =
    "[Form]\r\nTop=100\r\nLeft=100\r\nWidth=670\r\nHeight=490\r\nCaption=Tarsimo\r\n"
    "[parameter]\r\nOpen=0\r\nInitMax=0\r\nHexGet=0\r\nStopShow=0\r\nClear=1\r\n"
    "Show=0\r\nhexSend=0\r\nInterval=1000\r\nComNum=0\r\nBaud=6\r\nParity=2\r\n"
    "DataBits=3\r\nStopBits=0\r\n";

// The window at its defaults, as a first start leaves it.
class DefaultForm : public SettingsForm {
 public:
  void SetTop(std::int32_t) override {}
  void SetLeft(std::int32_t) override {}
  void SetWidth(std::int32_t) override {}
  void SetHeight(std::int32_t) override {}
  void SetCaption(const std::string&) override {}
  void SetChecked(CheckBox, bool) override {}
  void SetSelectorIndex(Selector, std::int32_t) override {}
  void SetIntervalText(const std::string&) override {}
  void SetMaximized(bool) override {}
  WindowBounds Bounds() const override { return {100, 100, 670, 490}; }
  std::string Caption() const override { return "Tarsimo"; }
  bool Checked(CheckBox box) const override { return box == CheckBox::Clear; }
  std::int32_t SelectorIndex(Selector s) const override {
    return s == Selector::Baud ? 6 : s == Selector::Parity ? 2 : s == Selector::DataBits ? 3 : 0;
  }
  std::string IntervalText() const override { return interval; }
  bool Maximized() const override { return false; }

  std::string interval = "1000";
};

class AddedSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.ok()); }

  // A run of the window: the store read at start and stored in the close's write.
  void Start() { added.Load(IniFile(path).Load()); }
  void Close() {
    FormClose(path, form, [this](IniDocument& ini) { added.Store(ini); });
  }

  TempFolder folder;
  std::string path = folder / "Tarsimo.INI";
  DefaultForm form;
  AddedSettings added;
  // The worked example: how a feature declares its choice.
  AddedSetting<std::int32_t>& capacity = added.DeclareInteger("ViewCapacity", 0);
};

TEST_F(AddedSettingsTest, AChoiceReachesTheFileOnlyOnceItDiffersFromItsDefault) {
  Start();
  EXPECT_EQ(capacity.Value(), 0);
  Close();
  EXPECT_EQ(ReadBytes(path), kDesignedLines);

  capacity.Set(1048576);
  Close();
  EXPECT_EQ(ReadBytes(path), kDesignedLines + "[Tarsimo]\r\nViewCapacity=1048576\r\n");

  // Back at its default, the key already in the file keeps being written.
  AddedSettings next;
  AddedSetting<std::int32_t>& again = next.DeclareInteger("ViewCapacity", 0);
  next.Load(IniFile(path).Load());
  EXPECT_EQ(again.Value(), 1048576);
  again.Set(0);
  FormClose(path, form, [&](IniDocument& ini) { next.Store(ini); });
  EXPECT_EQ(ReadBytes(path), kDesignedLines + "[Tarsimo]\r\nViewCapacity=0\r\n");
}

TEST_F(AddedSettingsTest, ValuesOfEachTypeReadTheirDefaultWhenMissingOrOfTheWrongType) {
  AddedSetting<bool>& stamps = added.DeclareBool("Timestamps", false);
  AddedSetting<bool>& shown = added.DeclareBool("Shown", true);
  AddedSetting<std::string>& name = added.DeclareString("Name", "none");
  AddedSetting<std::int32_t>& rate = added.DeclareInteger("Rate", 7);
  WriteBytes(path,
             "[TARSIMO]\r\nviewcapacity=0x10\r\ntimestamps=2\r\nshown=yes\r\nname= \xB4\xAE "
             "\r\nRate=abc\r\n");
  Start();
  EXPECT_EQ(capacity.Value(), 16);
  EXPECT_TRUE(stamps.Value());
  EXPECT_TRUE(shown.Value());
  EXPECT_EQ(name.Value(), "\xB4\xAE");
  EXPECT_EQ(rate.Value(), 7);
}

TEST_F(AddedSettingsTest, KeysNothingDeclaresAndEveryOtherLineStay) {
  const std::string before =
      "; mine\r\n[Tarsimo]\r\nFuture=on\r\nViewCapacity=5\r\n; note\r\n[Ports]\r\nCom1=/dev/x\r\n";
  WriteBytes(path, before);
  Start();
  AddedSetting<bool>& stamps = added.DeclareBool("Timestamps", false);
  stamps.Set(true);
  capacity.Set(6);
  Close();
  EXPECT_EQ(ReadBytes(path),
            "; mine\r\n[Tarsimo]\r\nFuture=on\r\nViewCapacity=6\r\nTimestamps=1\r\n; note\r\n"
            "[Ports]\r\nCom1=/dev/x\r\n" +
                kDesignedLines);
}

TEST_F(AddedSettingsTest, ARefusedPeriodWritesNoAddedChoice) {
  capacity.Set(9);
  form.interval = "x";
  EXPECT_THROW(Close(), EConvertError);
  EXPECT_EQ(ReadBytes(path).find("[Tarsimo]"), std::string::npos);
  EXPECT_NE(ReadBytes(path).find("hexSend=0\r\n"), std::string::npos);
}

TEST_F(AddedSettingsTest, ANameDeclaredTwiceOrThatCannotBeWrittenIsRefused) {
  for (const char* name : {"viewCAPACITY", "", "a=b", ";note", "[x"})
    EXPECT_THROW(added.DeclareBool(name, false), std::invalid_argument) << name;
}

}  // namespace
}  // namespace tarsimo::settings
