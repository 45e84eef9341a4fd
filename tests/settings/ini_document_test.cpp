// The settings text held in memory: every sequence of values set gives byte for byte
// the text that setting them one after the other into the file gives, and what it
// reads is what the text reads.

#include "settings/ini_document.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "settings/ini_text.h"

namespace tarsimo::settings {
namespace {

// Checks IniDocument against the free functions of ini_text.h, which serve as the reference. Each
// list of writes is replayed on each starting text twice, once through a document and once through
// a string that WithIniValue rebuilds at each step, and the two are compared as they go. Lookups
// and section listings are compared in the same way, so most expected results are computed and not
// spelled out. Only the typed reads and the refused names have literal expectations.
struct Write {
  const char* section;
  const char* key;
  const char* value;
};

// The writes of a first close, then of a later one.
const std::vector<Write> kClose = {{"Form", "Top", "100"},
                                   {"Form", "Left", "100"},
                                   {"Form", "Width", "670"},
                                   {"Form", "Height", "490"},
                                   {"Form", "Caption", "Tarsimo"},
                                   {"parameter", "Open", "0"},
                                   {"parameter", "InitMax", "0"},
                                   {"parameter", "HexGet", "0"},
                                   {"parameter", "Interval", "1000"},
                                   {"parameter", "ComNum", "0"},
                                   {"Form", "Top", "-5"},
                                   {"parameter", "open", "1"}};

// Keys twice, names in other cases, blanks around names and values, line breaks in a
// value, a value emptied and filled again, sections added one after the other.
const std::vector<Write> kTricky = {{"form", "TOP", "1"},
                                    {" Form ", " Top ", "  2  "},
                                    {"Form", "Top", ""},
                                    {"Form", "Top", "3"},
                                    {"New", "a", "x\r\ny"},
                                    {"Other", "b", "\t"},
                                    {"new", "A", "z"},
                                    {"New", "c", " c "},
                                    {"Form", "Extra", "e"},
                                    {"", "k", "empty section"},
                                    {"Tarsimo", "Capacity", "1"},
                                    {"Ports", "Com1", "/dev/x"},
                                    {"\xB4\xAE\xBF\xDA", "\xD6\xD5", "cn"}};

// Starting texts picked for their edges: nothing at all, a byte order mark alone, a last line
// without a break, bare LF or CR endings, repeated sections, brackets left open. They are C
// strings, so a NUL byte would cut a text short.
const char* const kTexts[] = {
    "",
    "\xEF\xBB\xBF",
    "\xEF\xBB\xBF[Form]\r\nTop=7",
    "; only a comment",
    "; only a comment\r",
    "[Form]",
    "[Form]\nTop=1",
    "[Form]\nTop=1\n\n; tail\n",
    "[Form]\r\nTop=1\r\n[parameter]\r\nOpen=0",
    ("[Form]\r\n  TOP = 5  \r\njunk line\r\nCaption=\xD6\xD5\xB6\xCB\r\n"
     "\r\n[Ports]\r\nCom1=/dev/a\r\n"),
    "[Form]\r\nTop=1\r\nTop=2\r\n[Form]\r\nLeft=5\r\n[FORM]\r\nWidth=9\r\n",
    "Top=1\r\n[Other]\r\nTop=9\r\n[form]\r\n\r\n[x]\r\n",
    "[Form]\r\nCaption=   \r\nTop=\r\n[ parameter ]\r\n;Open=1\r\n[Open=1\r\nOpen  =  1 \r\r\n",
    "[Form] trailing ] text\r\n[bad section\r\nTop=4\r\n[]\r\nk=1\r\n",
    "\r\n\r\n[\xB4\xAE\xBF\xDA]\r\n\xD6\xD5=1\r\n[\xB4\xAE\xBF\xDB]\r\n",
    "[Form]\r\nTop=1\r\n[parameter]\r\nOpen=0\r\n[parameter]\r\nInitMax=1\r\n[Tarsimo]\r\nu=1",
};

// Shows CR as \r and LF as \n followed by a real line break, so a failed comparison prints line by
// line and a differing line ending can be seen.
std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s)
    out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n\n") : std::string(1, c);
  return out;
}

TEST(IniDocumentTest, SettingValuesGivesTheTextOfSettingThemOneByOne) {
  for (const std::vector<Write>* writes : {&kClose, &kTricky}) {
    for (const char* text : kTexts) {
      SCOPED_TRACE(Escaped(text));
      IniDocument document(text);
      std::string expected = text;
      for (const Write& w : *writes) {
        document.WriteString(w.section, w.key, w.value);
        expected = WithIniValue(expected, w.section, w.key, w.value);
        // Compared after each write, because a later write could hide an earlier difference. The
        // assertion ends the whole test at the first mismatch, since the following steps build on
        // this text.
        ASSERT_EQ(Escaped(document.Text()), Escaped(expected)) << w.section << "/" << w.key;
      }
      // The text given back reads as the document does.
      const IniDocument again(document.Text());
      // Runs after the last write, so a name written several times is compared with its final
      // state: in kClose, Form/Top was set to 100 and then to -5, and both rows look up the later
      // result.
      for (const Write& w : *writes) {
        EXPECT_EQ(document.Find(w.section, w.key), FindIniValue(expected, w.section, w.key));
        EXPECT_EQ(again.Find(w.section, w.key), FindIniValue(expected, w.section, w.key));
        EXPECT_EQ(document.SectionValues(w.section), IniSectionEntries(expected, w.section));
      }
    }
  }
}

TEST(IniDocumentTest, ReadsFollowTheRulesOfTheText) {
  for (const char* text : kTexts) {
    SCOPED_TRACE(Escaped(text));
    // No write comes before these reads, so they test the text as it was parsed. Many of the names
    // are absent from a given text, and the result for an absent name must agree too.
    const IniDocument document(text);
    for (const char* section : {"Form", "form", "parameter", "Ports", "", "x", "Other",
                                "\xB4\xAE\xBF\xDA", "\xB4\xAE\xBF\xDB", "Tarsimo"}) {
      EXPECT_EQ(document.SectionValues(section), IniSectionEntries(text, section)) << section;
      for (const char* key : {"Top", "top", "Open", "Caption", "k", "Com1", "\xD6\xD5", "u"})
        EXPECT_EQ(document.Find(section, key), FindIniValue(text, section, key)) << key;
    }
  }
  // 0x20 is read as hexadecimal, 2 * 16 = 32, while abc is no number and gives the default 6. The
  // word yes gives whichever default is passed, hence the two checks with opposite defaults; -1
  // gives true against a default of false.
  const IniDocument typed("[p]\r\nhex=0x20\r\nbad=abc\r\nyes=yes\r\nneg=-1\r\n");
  EXPECT_EQ(typed.ReadInteger("p", "hex", 0), 32);
  EXPECT_EQ(typed.ReadInteger("p", "bad", 6), 6);
  EXPECT_TRUE(typed.ReadBool("p", "yes", true));
  EXPECT_FALSE(typed.ReadBool("p", "yes", false));
  EXPECT_TRUE(typed.ReadBool("p", "neg", false));
  EXPECT_EQ(typed.ReadString("p", "missing", "d"), "d");
}

TEST(IniDocumentTest, NamesThatCannotBeWrittenAreRefusedAndChangeNothing) {
  IniDocument document("[Form]\r\nTop=1\r\n");
  // Each pair breaks one rule: a closing bracket in the section, an empty key, an equals sign in
  // the key, a semicolon at the start of the key.
  for (auto [section, key] : {std::pair{"Fo]rm", "Top"}, std::pair{"Form", ""},
                              std::pair{"Form", "T=p"}, std::pair{"Form", ";Top"}}) {
    EXPECT_THROW(document.WriteString(section, key, "1"), std::invalid_argument) << key;
  }
  // Checked once after all four refusals, so a partial change made by one of them would still show
  // here.
  EXPECT_EQ(document.Text(), "[Form]\r\nTop=1\r\n");
}

}  // namespace
}  // namespace tarsimo::settings
