/*
 * Feeds small rich text documents to ReadRtf and compares what comes back: text in code page 936
 * with CR LF as line break, or nullopt for input that is no rich text. The tables of documents go
 * through ExpectTexts. Refusals, deep nesting, truncated documents and random input have loops of
 * their own, the last two checking acceptance and not the text. Once the opening is recognised,
 * damage further on must not turn into a refusal.
 */
#include "textedit/rtf/rtf_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "test_text.h"
#include "textedit/rtf/rtf_writer.h"

namespace tarsimo::textedit {
namespace {

using test::Gbk;
using namespace std::string_literals;

struct Case {
  std::string document;
  std::string text;
};

// ReadRtf returns an optional, so a refused document fails here too, even where the expected text
// is empty.
void ExpectTexts(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(ReadRtf(c.document), c.text) << "document: " << c.document;
  }
}

// One blank after a control word ends the word and is no text: of the two in "\b0  plain" one
// remains. A \' takes the hex digits it finds, so \'4 gives the byte 04, while \'zz gives no byte
// and leaves zz as text.
TEST(RtfReader, ReadsControlWordsSymbolsAndGroups) {
  ExpectTexts({
      {"{\\rtf1}", ""},
      {"{\\rtf1 AB}", "AB"},
      {"{\\rtf AB}", "AB"},
      {"  \r\n{\\rtf1 AB}", "AB"},
      {"{\\rtf1\\b bold\\b0  plain}", "bold plain"},
      {"{\\rtf1 A{\\i B{\\b C}}D}", "ABCD"},
      {"{\\rtf1\\fs24\r\nA\r\nB\n\rC}", "ABC"},  // raw line ends are no text
      {"{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"},
      {"{\\rtf1 a\\~b\\-c\\_d\\|e\\:f}", "a bc-def"},
      {"{\\rtf1 a\\tab b\\tab\\tab c}", "a\tb\t\tc"},
      {"{\\rtf1 a\\line b\\line}", "a\r\nb\r\n"},
      {"{\\rtf1 a\\emspace b\\enspace c}", "a b c"},
      {"{\\rtf1 \\lquote a\\rquote \\ldblquote b\\rdblquote \\bullet\\endash\\emdash}",
       Gbk("‘a’“b”•–—")},
      {"{\\rtf1 A\\unknownword B\\unknown-12C}", "ABC"},
      {"{\\rtf1 A\\b-B}", "A-B"},  // a minus without digits ends the word and is text
      {"{\\rtf1 \\'41\\'4a\\'4}", "AJ\x04"},
      {"{\\rtf1 A\\'zzB\\'}", "AzzB"},
  });
}

// A paragraph break counts once something follows it, so the last one is dropped: "AB\par\par"
// gives one break. An empty group does not bring it back, a blank does. \line is a break at once,
// and it also makes the \par before it count, hence two breaks for "A\par\line".
TEST(RtfReader, ReadsParagraphsAndDropsTheClosingBreakOfTheLastOne) {
  ExpectTexts({
      {"{\\rtf1 AB\\par}", "AB"},
      {"{\\rtf1 AB\\par CD}", "AB\r\nCD"},
      {"{\\rtf1 AB\\par CD\\par}", "AB\r\nCD"},
      {"{\\rtf1 AB\\par\\par}", "AB\r\n"},
      {"{\\rtf1 AB\\par\\pard\\plain{\\b  }}", "AB\r\n "},  // a blank after the break is text
      {"{\\rtf1 AB\\par\\pard\\plain{\\b}}", "AB"},
      {"{\\rtf1\\par}", ""},
      {"{\\rtf1\\par\\par}", "\r\n"},
      {"{\\rtf1 A\\sect B\\page C}", "A\r\nB\r\nC"},
      {"{\\rtf1 A\\\nB\\\rC\\\r\n}", "A\r\nB\r\nC"},  // backslash before a raw line end
      {"{\\rtf1 A\\par\\line}", "A\r\n\r\n"},
  });
}

// The tab belongs between cells: the last \cell before \row adds none. "C\cell\cell\row" has two
// cells, the second empty, and gives C and one tab. The break of a row that ends the document is
// dropped like that of a paragraph.
TEST(RtfReader, ReadsTablesAsTabSeparatedLines) {
  ExpectTexts({
      {"{\\rtf1\\trowd\\cellx100\\cellx200 A\\cell B\\cell\\row\\trowd C\\cell\\cell\\row "
       "End\\par}",
       "A\tB\r\nC\t\r\nEnd"},
      {"{\\rtf1 A\\par\\intbl B\\par C\\cell D\\cell\\row}", "A\r\nB\r\nC\tD"},
  });
}

TEST(RtfReader, ReadsUnicodeWithItsFallbackSkipped) {
  ExpectTexts({
      {"{\\rtf1 \\u20320?\\u22909?}", Gbk("你好")},
      {"{\\rtf1 \\u20320 ?A}", Gbk("你A")},
      {"{\\rtf1\\uc2 \\u20320\\'c4\\'e3A}", Gbk("你A")},
      {"{\\rtf1\\uc0 \\u20320A}", Gbk("你A")},
      {"{\\rtf1\\uc1 \\u-24576?}", Gbk("?")},        // 65536 - 24576 = U+A000, not in 936
      {"{\\rtf1\\uc1 \\u-243?}", Gbk("\uff0d")},     // U+FF0D, fullwidth hyphen-minus
      {"{\\rtf1\\uc1 \\u-10179?\\u-8704?X}", "?X"},  // U+1F600 as a pair: not in 936
      {"{\\rtf1\\uc1 \\u-10179?X}", "?X"},           // a high surrogate alone
      {"{\\rtf1\\uc1 \\u-8704?X}", "?X"},            // a low surrogate alone
      // The fallback counts a control word, a symbol or \'hh as one character.
      {"{\\rtf1\\uc3 \\u20320\\b\\{\\'41B}", Gbk("你B")},
      // It never reaches across a brace, and \uc keeps to its group.
      {"{\\rtf1\\uc5 \\u20320{A}B{\\uc0\\u22909C}\\u20320xD}", Gbk("你AB好C你")},
      {"{\\rtf1 {\\uc5 X}\\u20320?A}", Gbk("X你A")},
      {"{\\rtf1\\uc1 \\u20320\\bin3 }}}A}", Gbk("你A")},
  });
}

// The current font decides first, with \cpg ahead of \fcharset; a font with charset 1 leaves it to
// the document's code page, and without one it is 936. A lead byte cannot wait across a \par: 96
// before it becomes a question mark, and the 7B after it is read alone, as a brace.
TEST(RtfReader, ReadsBytesInTheCodePageOfTheDocumentOrTheFont) {
  ExpectTexts({
      {"{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3}", Gbk("你好")},
      {"{\\rtf1\\ansi \\'c4\\'e3}", Gbk("你")},  // no code page declared: 936
      {"{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 na\\'efve}", Gbk("café naïve")},
      {"{\\rtf1\\ansi\\ansicpg1252 raw caf\xe9}", Gbk("raw café")},
      {"{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}", Gbk("日本")},
      {"{\\rtf1\\ansi\\ansicpg1255 \\'f9}", "?"},
      {"{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\par\\'7b\\'93}", Gbk("日") + "?\r\n{?"},
      {"{\\rtf1\\ansi\\ansicpg77777 a\\'e9b}", "a?b"},
      {"{\\rtf1\\mac \\'8e}", Gbk("é")},
      {"{\\rtf1\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 SimSun;}}"
       "\\f0 caf\\'e9 {\\f1 \\'c4\\'e3}\\'e9\\f1\\'ba\\'c3\\plain\\'e9}",
       Gbk("café 你é好é")},
      {"{\\rtf1\\ansicpg1252\\deff1{\\fonttbl\\f0\\fcharset0 Arial;\\f1\\fcharset134 SimSun;}"
       "\\'c4\\'e3}",
       Gbk("你")},
      {"{\\rtf1\\ansicpg936{\\fonttbl{\\f0\\fcharset0\\cpg1251 Cyr;}}\\f0 \\'cf}", Gbk("П")},
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset1 Default;}}\\f0 \\'c4\\'e3}", Gbk("你")},
      // Control bytes and NUL are text like any other byte.
      {"{\\rtf1 a\0b\x01\\'00\\'0d\\'0a}"s, "a\0b\x01\0\r\n"s},
  });
}

TEST(RtfReader, SkipsDestinationsThatAreNotBodyText) {
  ExpectTexts({
      {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
       "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author Me}}Body}",
       "Body"},
      {"{\\rtf1 A{\\*\\generator Writer 1.0;}{\\*\\unknown {nested} text}B}", "AB"},
      {"{\\rtf1 A{\\pict\\pngblip 89504e470d0a}B{\\object{\\objdata 0102}}C}", "ABC"},
      {"{\\rtf1{\\header H}{\\footer F}{\\headerl H}{\\footerr F}Text}", "Text"},
      {"{\\rtf1 Note{\\footnote in a footnote} here}", "Note here"},
      {"{\\rtf1 See {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt the link}}.}",
       "See the link."},
      {"{\\rtf1 {\\field{\\fldinst PAGE}{\\fldrslt 7}}}", "7"},
      {"{\\rtf1 A\\bin5 {}}\\ B}", "AB"},
      {"{\\rtf1 A{\\pict\\bin4 }}}}}B}", "AB"},
      {"{\\rtf1 A\\bin-5 B}", "AB"},
      {"{\\rtf1 A{\\*\\ud{\\u20320?}}B}", "AB"},
      {"{\\rtf1 {\\upr{ansi}{\\*\\ud{unicode}}}}", "ansi"},
  });
}

// Blanks and line ends may come before the opening brace, as the first test shows, but a byte
// order mark or a letter may not. The word must be exactly rtf in lower case.
TEST(RtfReader, RefusesWhatIsNoRichTextDocument) {
  for (const std::string document :
       {"", " ", "plain text", "\\rtf1 A", "{rtf1 A}", "{\\rtfx A}", "{\\rt", "{\\RTF1 A}",
        "\xef\xbb\xbf{\\rtf1 A}", "x{\\rtf1 A}"}) {
    EXPECT_EQ(ReadRtf(document), std::nullopt) << document;
  }
}

TEST(RtfReader, ReadsWhatABrokenDocumentHolds) {
  ExpectTexts({
      {"{\\rtf1", ""},
      {"{\\rtf1 AB", "AB"},
      {"{\\rtf1 AB\\par CD", "AB\r\nCD"},
      {"{\\rtf1 A{\\b B{\\i C", "ABC"},
      {"{\\rtf1 A}B}C", "A"},  // the outermost group ends the document
      {"{\\rtf1 A}}}}", "A"},
      {"{\\rtf1 A\\", "A"},
      {"{\\rtf1 A\\'", "A"},
      {"{\\rtf1 A\\'4", "A\x04"},
      {"{\\rtf1 A\\u", "A"},
      {"{\\rtf1 A\\u-", "A-"},
      {"{\\rtf1 A\\u20320", Gbk("A你")},
      {"{\\rtf1 A\\bin", "A"},
      {"{\\rtf1 A\\bin999 B}", "A"},
      {"{\\rtf1 A{\\*", "A"},
      {"{\\rtf1 A\\u99999999999999999999999999 BC}", "A?C"},
      {"{\\rtf1 A\\u-99999999999999999999999999 BC}", "A?C"},
      {"{\\rtf1 A\\uc99999999999999999999 \\u20320 skipped\\par all{B}C}", Gbk("A你BC")},
      {"{\\rtf1 A\\bin99999999999999999999999 B}", "A"},
      {"{\\rtf1 A\\ansicpg99999999999999999 \\'e9B}", "A?B"},
      {"{\\rtf1 A\\f99999999999999999 \\fcharset-5 B}", "AB"},
      {"{\\rtf1 A\\" + std::string(100000, 'a') + " B}", "AB"},
  });
}

TEST(RtfReader, FollowsDeepNestingWithoutRecursion) {
  // A reader that called itself for each brace would need 2500000 nested calls, far beyond a usual
  // stack.
  for (const std::size_t depth : {100000u, 2500000u}) {
    const std::string open(depth, '{');
    const std::string close(depth, '}');
    EXPECT_EQ(ReadRtf("{\\rtf1 A" + open + "B" + close + "C}"), "ABC") << depth;
    // The same depth with no group closed: the end of input has to finish them all.
    EXPECT_EQ(ReadRtf("{\\rtf1 A" + open + "B"), "AB") << depth;
    // Inside a skipped group the braces must be counted too, or D would be lost or C would show up
    // as text.
    EXPECT_EQ(ReadRtf("{\\rtf1 A{\\*" + open + "B" + close + "C}D}"), "AD") << depth;
  }
}

TEST(RtfReader, SurvivesEveryTruncationAndGarbage) {
  std::ostringstream written;
  // A document from the writer holding every byte value, so the cuts below also fall inside
  // escapes and characters.
  ASSERT_TRUE(WriteRtf(Gbk("你好\r\nA{\\}\tB\r\n") + test::AllByteValues(), written));
  const std::string documents[] = {
      written.str(),
      "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset134 S;}}{\\*\\x y}\\uc2\\u20320\\'c4"
      "\\'e3\\f0\\'ba\\'c3{\\pict\\bin3 abc}\\cell\\row\\par}",
  };
  for (const std::string& document : documents) {
    for (std::size_t length = 0; length <= document.size(); ++length) {
      const std::string_view prefix = std::string_view(document).substr(0, length);
      const std::optional<std::string> text = ReadRtf(prefix);
      // Five bytes are "{\rtf", the shortest opening accepted; from there on every prefix is a
      // document.
      EXPECT_EQ(text.has_value(), length >= 5) << prefix;
    }
  }
  std::mt19937 random(7);
  // Control words stand here without a number, so a "-" or "9999999999" drawn next becomes their
  // parameter.
  const std::string pieces[] = {"{",
                                "}",
                                "\\",
                                "\\'",
                                "\\u",
                                "\\uc",
                                "\\*",
                                "\\bin",
                                "\\par",
                                "-",
                                "9999999999",
                                "\\'c4",
                                " ",
                                "\r\n",
                                "x",
                                "\xc4",
                                std::string(1, '\0')};
  for (int round = 0; round < 2000; ++round) {
    // The digit ends the control word. After "{\rtf" alone a random letter would lengthen the word
    // and the document would rightly be refused.
    std::string document = "{\\rtf1";
    const int count = static_cast<int>(random() % 100);
    for (int i = 0; i < count; ++i) {
      if (random() % 4 == 0) {
        document.push_back(static_cast<char>(random() % 256));
      } else {
        document += pieces[random() % std::size(pieces)];
      }
    }
    // The text of a random document is not known in advance, so the test asks just that reading
    // ends with a result.
    EXPECT_TRUE(ReadRtf(document).has_value()) << document;
  }
}

}  // namespace
}  // namespace tarsimo::textedit
