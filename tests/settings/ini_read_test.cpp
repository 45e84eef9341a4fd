// Reading the settings file: the value rules, letter case, duplicates, odd files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <variant>

#include "settings/ini_file.h"
#include "support/file_helpers.h"

namespace tarsimo::settings {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

using Value = std::variant<std::int32_t, bool, std::string>;

// Feeds exact file bytes to IniFile and checks what its readers return. The main test goes through
// a table: each row is written to the same path, a new IniFile is built on it and one key is read,
// with the type of the row's default selecting the reader. Results are compared as variants, so
// both type and value must match. Two further tests cover paths that hold no readable file and the
// listing of a whole section. Each test works in its own temporary folder and stops at once if
// that could not be made.
struct ReadCase {
  // A plain C string carries no length, so a row cannot hold a NUL byte.
  const char* file;
  const char* section;
  const char* key;
  // The alternative held here decides which reader runs. Texts are spelled std::string("d")
  // because, under the older variant conversion rules, a bare literal would turn into bool.
  Value defaultValue;
  // Must hold the same alternative as defaultValue: variants holding different types compare
  // unequal, so an integer 1 never matches true.
  Value expected;
};

// get_if gives null unless that type is held, so the tests run in turn and text is what remains. A
// fourth type added to Value without a branch here would make std::get throw.
Value ReadAs(const IniFile& ini, const ReadCase& c) {
  if (auto* i = std::get_if<std::int32_t>(&c.defaultValue))
    return ini.ReadInteger(c.section, c.key, *i);
  if (auto* b = std::get_if<bool>(&c.defaultValue)) return ini.ReadBool(c.section, c.key, *b);
  return ini.ReadString(c.section, c.key, std::get<std::string>(c.defaultValue));
}

// The quotes keep the text "7" apart from the number 7 in a failure message.
std::string Describe(const Value& v) {
  if (auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  return "\"" + std::get<std::string>(v) + "\"";
}

// A row whose expected value equals its default expects the fallback; in the others the two
// differ, so a reader that merely returned the default would fail. That is why Top=0100 has
// default 1: the result is decimal 100, not octal 64. Hexadecimal may fill all 32 bits, so
// $FFFFFFFF is -1, while decimal 2147483648 is one too many and falls back.
const ReadCase kReadCases[] = {
    // Integers: the whole-number syntax, anything else gives the default.
    {"[parameter]\r\nBaud=abc\r\n", "parameter", "Baud", 6, 6},
    {"[Form]\r\nTop=0x20\r\n", "Form", "Top", 100, 32},
    {"[Form]\r\nTop=$20\r\n", "Form", "Top", 100, 32},
    {"[Form]\r\nTop=x1F\r\n", "Form", "Top", 100, 31},
    {"[Form]\r\nTop=-0X10\r\n", "Form", "Top", 100, -16},
    {"[Form]\r\nTop=   -7   \r\n", "Form", "Top", 100, -7},
    {"[Form]\r\nTop=+12\r\n", "Form", "Top", 100, 12},
    {"[Form]\r\nTop=0100\r\n", "Form", "Top", 1, 100},
    {"[Form]\r\nTop=\r\n", "Form", "Top", 100, 100},
    {"[Form]\r\nTop=   \r\n", "Form", "Top", 100, 100},
    {"[Form]\r\nTop=12px\r\n", "Form", "Top", 100, 100},
    {"[Form]\r\nTop=1 2\r\n", "Form", "Top", 100, 100},
    {"[Form]\r\nTop=2147483647\r\n", "Form", "Top", 100, 2147483647},
    {"[Form]\r\nTop=2147483648\r\n", "Form", "Top", 100, 100},
    {"[Form]\r\nTop=-2147483648\r\n", "Form", "Top", 100, INT32_MIN},
    {"[Form]\r\nTop=$FFFFFFFF\r\n", "Form", "Top", 100, -1},
    {"[Form]\r\nTop=$100000000\r\n", "Form", "Top", 100, 100},
    {"[Form]\r\nLeft=5\r\n", "Form", "Top", 100, 100},
    // Booleans: integers whose default is 1 or 0; non-zero is true.
    {"[parameter]\r\nClear=2\r\n", "parameter", "Clear", false, true},
    {"[parameter]\r\nClear=-1\r\n", "parameter", "Clear", false, true},
    {"[parameter]\r\nClear=0\r\n", "parameter", "Clear", true, false},
    {"[parameter]\r\nClear=yes\r\n", "parameter", "Clear", true, true},
    {"[parameter]\r\nHexGet=yes\r\n", "parameter", "HexGet", false, false},
    {"[parameter]\r\nHexGet=0x1\r\n", "parameter", "HexGet", false, true},
    {"[parameter]\r\nHexGet=\r\n", "parameter", "HexGet", true, true},
    // Texts: as stored without surrounding blanks; empty is a value, missing is not.
    {"[Form]\r\nCaption=  My  term \t\r\n", "Form", "Caption", std::string("d"),
     std::string("My  term")},
    {"[Form]\r\nCaption=a=b=c\r\n", "Form", "Caption", std::string("d"), std::string("a=b=c")},
    {"[Form]\r\n  Caption  =x\r\n", "Form", "Caption", std::string("d"), std::string("x")},
    {"[Form]\r\nCaption=\r\n", "Form", "Caption", std::string("d"), std::string("")},
    {"[Form]\r\nTop=1\r\n", "Form", "Caption", std::string("Tarsimo"), std::string("Tarsimo")},
    {"[Form]\r\nCaption=\xD6\xD5\xB6\xCB\r\n", "Form", "Caption", std::string("d"),
     std::string("\xD6\xD5\xB6\xCB")},
    // Names in any letter case.
    {"[FORM]\r\ntop=7\r\n", "Form", "Top", 100, 7},
    {"[form]\r\nTOP=7\r\n", "FORM", "top", 100, 7},
    {"[ Form ]\r\n Top = 7\r\n", "Form", "Top", 100, 7},
    {"[Form] ; where the window is\r\nTop=7\r\n", "Form", "Top", 100, 7},
    // A double-byte character's second byte is no letter: no case folding there.
    {"[Form]\r\n\x81\x61=1\r\n", "Form", "\x81\x41", 0, 0},
    {"[Form]\r\n\x81\x61x=1\r\n", "Form", "\x81\x61X", 0, 1},
    // LF-only files, no final line end, a byte order mark.
    {"[Form]\nTop=7\nLeft=8\n", "Form", "Left", 100, 8},
    {"[Form]\r\nTop=7", "Form", "Top", 100, 7},
    {"\xEF\xBB\xBF[Form]\r\nTop=7\r\n", "Form", "Top", 100, 7},
    // Duplicates: the first section and the first key win.
    {"[Form]\r\nTop=1\r\nTop=2\r\n", "Form", "Top", 100, 1},
    {"[Form]\r\nTop=1\r\n[form]\r\nTop=2\r\nLeft=3\r\n", "Form", "Left", 100, 100},
    // Lines that are no entries.
    {"Top=1\r\n[Form]\r\n", "Form", "Top", 100, 100},
    {"[Form]\r\n;Top=1\r\n", "Form", "Top", 100, 100},
    {"[Form]\r\nTop\r\n", "Form", "Top", 100, 100},
    {"[Form\r\nTop=1\r\n", "Form", "Top", 100, 100},
    {"[Form]\r\n[Other]\r\nTop=1\r\n", "Form", "Top", 100, 100},
};

TEST(IniRead, ValuesFollowTheReadingRules) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tarsimo.INI";
  for (const ReadCase& c : kReadCases) {
    WriteBytes(path, c.file);
    // The IniFile is built after the write, so no row can see the bytes of the one before. The
    // returned Value owns its text and outlives the temporary.
    const Value got = ReadAs(IniFile(path), c);
    // EXPECT lets the remaining rows run after a failure, and PrintToString shows line ends and
    // high bytes as escapes.
    EXPECT_EQ(got, c.expected) << "file " << ::testing::PrintToString(std::string(c.file))
                               << " key " << c.section << "/" << c.key << ": got " << Describe(got);
  }
}

TEST(IniRead, NoReadableFileGivesEveryDefault) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string fifo = folder / "fifo.INI";
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
  // blocking open would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Missing file, missing folder, a folder, a FIFO (must not block): all defaults.
  for (const std::string& path : {folder / "missing.INI", folder / "no/such/folder.INI",
                                  folder.path(), fifo, std::string()}) {
    const IniFile ini(path);
    // The defaults 100, true and "Tarsimo" differ from zero, false and empty, so a reader that
    // returned a blank value would be noticed.
    EXPECT_EQ(ini.ReadInteger("Form", "Top", 100), 100) << path;
    EXPECT_TRUE(ini.ReadBool("parameter", "Clear", true)) << path;
    EXPECT_EQ(ini.ReadString("Form", "Caption", "Tarsimo"), "Tarsimo") << path;
    EXPECT_TRUE(ini.ReadSectionValues("Ports").empty()) << path;
  }
}

TEST(IniRead, SectionValuesInFileOrderEachKeyOnce) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tarsimo.INI";
  WriteBytes(path,
             "[Form]\r\nTop=1\r\n[ports]\r\nCom2 = /dev/ttyUSB1\r\n; note\r\nCOM1=/dev/pts/4\r\n"
             "com2=/dev/ttyS0\r\n\r\n[Ports]\r\nCom3=/dev/x\r\n");
  // [ports] matches "Ports", and names keep the file's spelling. The later com2 is a duplicate of
  // Com2 and is dropped, as is Com3, which stands in a second section of the same name.
  const std::vector<IniEntry> expected = {{"Com2", "/dev/ttyUSB1"}, {"COM1", "/dev/pts/4"}};
  EXPECT_EQ(IniFile(path).ReadSectionValues("Ports"), expected);
}

}  // namespace
}  // namespace tarsimo::settings
