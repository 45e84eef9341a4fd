// Writing the settings file: values in place, other lines byte for byte, new keys
// and sections, new files, links and permissions.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "settings/ini_file.h"
#include "support/file_helpers.h"

namespace tarsimo::settings {
namespace {

using testing::NamesIn;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Checks what IniFile leaves on disk, mostly by comparing the whole file byte for byte. Google
// Test builds a new fixture, and so a new temporary folder, for each test, so no file carries
// over. Tests of a single edit go through After, which writes a starting content, makes one change
// and returns the resulting bytes. The others use IniFile directly, for a run of writes on one
// object, refused names, symbolic links, leftover temporary files and permissions.
class IniWrite : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works in a folder that
  // was not made.
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }
  std::string Path() const { return folder_ / "Tarsimo.INI"; }
  // The file after one write of section/key=value into a file holding `before`.
  std::string After(const std::string& before, const char* section, const char* key,
                    const char* value) {
    WriteBytes(Path(), before);
    // The temporary IniFile is gone at the end of this statement, so the change has to be on disk
    // by then for ReadBytes to see it.
    IniFile(Path()).WriteString(section, key, value);
    return ReadBytes(Path());
  }

  TempFolder folder_;
};

// The Top under [Other] must stay 9, and the line found through "Form" and "Top" keeps its own
// spelling, indent and trailing blanks.
TEST_F(IniWrite, ReplacesTheValueWhereItStandsKeepingEveryOtherByte) {
  const std::string user =
      "; my settings\r\n"
      "\r\n"
      "[Other]\r\nTop=9\r\n"
      "[form]\r\n"
      "  TOP = 5  \r\n"
      "junk line without equals\r\n"
      "Caption=\xD6\xD5\xB6\xCB\r\n"
      "\r\n"
      "[Ports]\r\nCom1=/dev/ttyUSB3\r\n"
      "\t\r\n";
  std::string expected = user;
  // Only the digit is swapped: "  TOP = 5  " becomes "  TOP = -12345  ". The two blanks in the
  // search text make sure that the 5 of this line is found.
  expected.replace(expected.find("5  "), 1, "-12345");
  EXPECT_EQ(After(user, "Form", "Top", "-12345"), expected);

  // An empty value is written right after "=".
  EXPECT_EQ(After("[Form]\r\nCaption=   \r\n", "Form", "Caption", "X"),
            "[Form]\r\nCaption=X   \r\n");
  // An LF-only file keeps its line ends.
  EXPECT_EQ(After("[Form]\nTop=1\nLeft=2\n", "Form", "Left", "3"), "[Form]\nTop=1\nLeft=3\n");
  // Only the first of duplicate sections and keys changes.
  EXPECT_EQ(After("[Form]\r\nTop=1\r\nTop=2\r\n[Form]\r\nTop=3\r\n", "Form", "Top", "0"),
            "[Form]\r\nTop=0\r\nTop=2\r\n[Form]\r\nTop=3\r\n");
}

TEST_F(IniWrite, AddsAMissingKeyAfterTheLastEntryOfItsSection) {
  // The new key goes below Top=1 and not at the end of the section, so the comment and blank line
  // that lead into [parameter] stay next to it.
  EXPECT_EQ(After("[Form]\r\nTop=1\r\n; about parameter\r\n\r\n[parameter]\r\nOpen=0\r\n", "form",
                  "Left", "2"),
            "[Form]\r\nTop=1\r\nLeft=2\r\n; about parameter\r\n\r\n[parameter]\r\nOpen=0\r\n");
  // With no entry to follow, the key goes directly below the header, before the blank line.
  EXPECT_EQ(After("[Form]\r\n\r\n[x]\r\n", "Form", "Left", "2"), "[Form]\r\nLeft=2\r\n\r\n[x]\r\n");
  // The last line has no line end, so it gets one first; otherwise the result would be
  // "Top=1Left=2".
  EXPECT_EQ(After("[Form]\r\nTop=1", "Form", "Left", "2"), "[Form]\r\nTop=1\r\nLeft=2\r\n");
  EXPECT_EQ(After("[Form]\nTop=1\n\n", "Form", "Left", "2"), "[Form]\nTop=1\nLeft=2\n\n");
  // A key in a later duplicate section is not the first section's key.
  EXPECT_EQ(After("[Form]\r\nTop=1\r\n[Form]\r\nLeft=5\r\n", "Form", "Left", "2"),
            "[Form]\r\nTop=1\r\nLeft=2\r\n[Form]\r\nLeft=5\r\n");
}

TEST_F(IniWrite, AddsAMissingSectionAtTheEnd) {
  // The blank line at the end is kept and no second one is added before the new header.
  EXPECT_EQ(After("[Form]\r\nTop=1\r\n\r\n", "parameter", "Open", "1"),
            "[Form]\r\nTop=1\r\n\r\n[parameter]\r\nOpen=1\r\n");
  // There is no line end in the file to copy, so CR LF is used, also to finish the comment line.
  EXPECT_EQ(After("; only a comment", "Form", "Top", "1"),
            "; only a comment\r\n[Form]\r\nTop=1\r\n");
  EXPECT_EQ(After("", "Form", "Top", "1"), "[Form]\r\nTop=1\r\n");
  // A byte order mark alone does not count as an unfinished line, so no line break comes between
  // it and the header.
  EXPECT_EQ(After("\xEF\xBB\xBF", "Form", "Top", "1"), "\xEF\xBB\xBF[Form]\r\nTop=1\r\n");
}

TEST_F(IniWrite, AFirstCloseWritesExactlyTheDefaultFile) {
  // One object makes all the writes, starting without a file. Each missing key goes after the last
  // entry of its section, so the order of these calls is the order of the lines expected below.
  IniFile ini(Path());
  ini.WriteInteger("Form", "Top", 100);
  ini.WriteInteger("Form", "Left", 100);
  ini.WriteInteger("Form", "Width", 670);
  ini.WriteInteger("Form", "Height", 490);
  ini.WriteString("Form", "Caption", "Tarsimo");
  ini.WriteBool("parameter", "Open", false);
  ini.WriteBool("parameter", "InitMax", false);
  ini.WriteBool("parameter", "HexGet", false);
  ini.WriteBool("parameter", "StopShow", false);
  ini.WriteBool("parameter", "Clear", true);
  ini.WriteBool("parameter", "Show", false);
  ini.WriteBool("parameter", "hexSend", false);
  ini.WriteInteger("parameter", "Interval", 1000);
  ini.WriteInteger("parameter", "ComNum", 0);
  ini.WriteInteger("parameter", "Baud", 6);
  ini.WriteInteger("parameter", "Parity", 2);
  ini.WriteInteger("parameter", "DataBits", 3);
  ini.WriteInteger("parameter", "StopBits", 0);
  EXPECT_EQ(ReadBytes(Path()),
            "[Form]\r\nTop=100\r\nLeft=100\r\nWidth=670\r\nHeight=490\r\nCaption=Tarsimo\r\n"
            "[parameter]\r\nOpen=0\r\nInitMax=0\r\nHexGet=0\r\nStopShow=0\r\nClear=1\r\n"
            "Show=0\r\nhexSend=0\r\nInterval=1000\r\nComNum=0\r\nBaud=6\r\nParity=2\r\n"
            "DataBits=3\r\nStopBits=0\r\n");

  // A second close in another order changes values only.
  ini.WriteInteger("parameter", "ComNum", -1);
  ini.WriteBool("parameter", "Open", true);
  // The smallest value is an edge case because its magnitude, 2147483648, does not fit in 32
  // signed bits: code that handles the sign by negating would overflow. It is checked both through
  // the reader and as raw text.
  ini.WriteInteger("Form", "Top", INT32_MIN);
  EXPECT_EQ(ini.ReadInteger("parameter", "ComNum", 0), -1);
  EXPECT_TRUE(ini.ReadBool("parameter", "Open", false));
  EXPECT_EQ(ini.ReadInteger("Form", "Top", 0), INT32_MIN);
  EXPECT_NE(ReadBytes(Path()).find("Top=-2147483648\r\n"), std::string::npos);
  // No temporary file may remain beside the settings file after all these writes.
  EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::string>{"Tarsimo.INI"});
}

// Each CR and each LF becomes one blank, so "a\r\n[Form]" turns into "a  [Form]" with two. Written
// as they are, they would start a new header and a Top entry.
TEST_F(IniWrite, ALineBreakInAValueCannotSplitTheEntry) {
  EXPECT_EQ(After("", "Form", "Caption", "a\r\n[Form]\nTop=1"),
            "[Form]\r\nCaption=a  [Form] Top=1\r\n");
}

// These names would not read back as written: "]" ends a header early, "=" ends a key, and a
// leading "[" or ";" makes the line a header or a comment.
TEST_F(IniWrite, NamesThatCannotBeWrittenAreRefusedBeforeAnyChange) {
  IniFile ini(Path());
  for (auto [section, key] :
       {std::pair{"Fo]rm", "Top"}, std::pair{"Form\n", "Top"}, std::pair{"Form", ""},
        std::pair{"Form", "  "}, std::pair{"Form", "T=p"}, std::pair{"Form", "[Top"},
        std::pair{"Form", ";Top"}, std::pair{"Form", "T\nx"}}) {
    EXPECT_THROW(ini.WriteString(section, key, "1"), std::invalid_argument) << section << key;
  }
  // The file did not exist before, so a refusal that came only after creating it would show here.
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(IniWrite, WritesThroughASymbolicLinkWhichStays) {
  std::filesystem::create_directory(folder_ / "real");
  WriteBytes(folder_ / "real/settings.ini", "[Form]\r\nTop=1\r\n");
  // A relative target is resolved from the link's own folder. The chain is Tarsimo.INI to hop to
  // real/settings.ini, so following a single link is not enough.
  std::filesystem::create_symlink("real/settings.ini", folder_ / "hop");
  std::filesystem::create_symlink("hop", Path());

  IniFile(Path()).WriteInteger("Form", "Top", 2);
  // Renaming a new file onto Path() would put a regular file in place of the link, which this
  // would catch.
  EXPECT_TRUE(std::filesystem::is_symlink(Path()));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "hop"));
  EXPECT_EQ(ReadBytes(folder_ / "real/settings.ini"), "[Form]\r\nTop=2\r\n");
  // The target's folder must be free of temporary files too.
  EXPECT_EQ(NamesIn(folder_ / "real"), std::vector<std::string>{"settings.ini"});

  // A dangling link gets its target created.
  std::filesystem::create_symlink("real/new.ini", folder_ / "dangling.INI");
  IniFile(folder_ / "dangling.INI").WriteInteger("Form", "Top", 3);
  EXPECT_EQ(ReadBytes(folder_ / "real/new.ini"), "[Form]\r\nTop=3\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "dangling.INI"));
}

// Only the two names with twelve lowercase hexadecimal digits between ".Tarsimo.INI." and ".tmp"
// go. "keep", the uppercase digits, the .bak file and another file's leftover must survive, as
// they may belong to someone else.
TEST_F(IniWrite, RemovesTemporaryFilesThatAKilledWriterLeft) {
  WriteBytes(Path(), "[Form]\r\nTop=1\r\n");
  for (const char* name :
       {".Tarsimo.INI.0123456789ab.tmp", ".Tarsimo.INI.ffffffffffff.tmp", ".Tarsimo.INI.keep.tmp",
        ".Tarsimo.INI.0123456789AB.tmp", "Tarsimo.INI.bak", ".Other.INI.0123456789ab.tmp"})
    WriteBytes(folder_ / name, "left");
  IniFile(Path()).WriteInteger("Form", "Top", 2);
  EXPECT_EQ(
      NamesIn(folder_.path()),
      (std::vector<std::string>{".Other.INI.0123456789ab.tmp", ".Tarsimo.INI.0123456789AB.tmp",
                                ".Tarsimo.INI.keep.tmp", "Tarsimo.INI", "Tarsimo.INI.bak"}));
}

TEST_F(IniWrite, KeepsTheFilePermissions) {
  WriteBytes(Path(), "[Form]\r\nTop=1\r\n");
  for (mode_t mode : {0640u, 0600u, 0664u, 0444u}) {
    ASSERT_EQ(::chmod(Path().c_str(), mode), 0);
    // Only root may write a read-only file (ini_permissions_test.cpp).
    if (mode == 0444u && ::geteuid() != 0) {
      // Replacing a file by rename needs write permission on the folder only, so the file's own
      // mode has to be respected explicitly.
      EXPECT_THROW(IniFile(Path()).WriteInteger("Form", "Top", 1), EIniWriteError);
      continue;
    }
    // Writing the mode as the value (0640 is 416, 0600 is 384) changes the content every time, so
    // the file is really rewritten under each mode.
    IniFile(Path()).WriteInteger("Form", "Top", static_cast<int>(mode));
    struct stat st {};
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
  // A new file gets the usual mode of a created file.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  // The process mask can only be read by setting it, hence the two umask calls above; the second
  // puts it back before this file is created.
  IniFile(folder_ / "new.INI").WriteInteger("Form", "Top", 1);
  struct stat st {};
  ASSERT_EQ(::stat((folder_ / "new.INI").c_str(), &st), 0);
  // With a mask of 022 this is 0644.
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}

}  // namespace
}  // namespace tarsimo::settings
