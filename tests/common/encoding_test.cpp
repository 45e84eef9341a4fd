// The encodings' characters: which UTF-8 sequences are well formed, how wide a
// character is drawn, the names kept in the settings file, and the conversion to
// and from Unicode at the edges.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "common/char_width.h"
#include "common/codec.h"
#include "common/encoding.h"

namespace tarsimo {
namespace {

// Always asks at position 0 and passes the real byte count, so a sequence cut short, such as E4
// B8, is judged against the end of its string. The result 0 stands for both plain ASCII and
// malformed bytes.
std::size_t LengthOf(const std::string& bytes) {
  return utf8::SequenceLength(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                              0);
}

TEST(Utf8, TakesOnlyWellFormedSequences) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t length;
  };
  // The rejected rows sit just past the limits of the second byte: E0 9F BF would decode to
  // U+07FF, which fits in two bytes, ED A0 80 to the surrogate U+D800, and F4 90 80 80 to
  // U+110000.
  const std::vector<Case> cases = {
      {"ASCII is no sequence", "A", 0},
      {"two bytes", "\xC3\xA9", 2},
      {"three bytes", "\xE4\xB8\xAD", 3},
      {"four bytes", "\xF0\x9F\x98\x80", 4},
      {"the highest code point", "\xF4\x8F\xBF\xBF", 4},
      {"a continuation byte alone", "\x80", 0},
      {"overlong two bytes", "\xC0\xAF", 0},
      {"overlong two bytes, C1", "\xC1\xBF", 0},
      {"overlong three bytes", "\xE0\x9F\xBF", 0},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0},
      {"a surrogate", "\xED\xA0\x80", 0},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"no lead byte above F4", "\xF5\x80\x80\x80", 0},
      {"cut off", "\xE4\xB8", 0},
      {"a second byte that is no continuation", "\xE4\x41\xAD", 0},
      {"a third byte that is no continuation", "\xE4\xB8\x41", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LengthOf(c.bytes), c.length) << c.name;
  const auto* s = reinterpret_cast<const unsigned char*>("\xF0\x9F\x98\x80\xE4\xB8\xAD");
  EXPECT_EQ(utf8::CodePoint(s, 4), U'\U0001F600');
  EXPECT_EQ(utf8::CodePoint(s + 4, 3), U'中');
}

TEST(Encoding, CharactersStartWhereEachEncodingSays) {
  // One byte string is read three ways. In UTF-8, D6 opens a two-byte sequence but D0 is no
  // continuation, so the step is a single byte; offset 3 is where E4 B8 AD begins.
  const auto* text = reinterpret_cast<const unsigned char*>("\xD6\xD0\x80\xE4\xB8\xAD");
  EXPECT_EQ(CharLengthAt(Encoding::kGb18030, text, 6, 0), 2u);  // 中 in code page 936
  EXPECT_EQ(CharLengthAt(Encoding::kUtf8, text, 6, 0), 1u);     // D6 D0 is malformed
  EXPECT_EQ(CharLengthAt(Encoding::kUtf8, text, 6, 3), 3u);
  EXPECT_EQ(CharLengthAt(Encoding::kLatin1, text, 6, 3), 1u);
}

TEST(Encoding, NamesReadBackInAnyCase) {
  for (Encoding e : {Encoding::kGb18030, Encoding::kUtf8, Encoding::kLatin1})
    EXPECT_EQ(ParseEncodingName(EncodingName(e)), e);
  EXPECT_EQ(ParseEncodingName("utf-8"), Encoding::kUtf8);
  // Only letter case is forgiven: without its hyphen the name is unknown, and like the empty one
  // it gives no encoding.
  EXPECT_EQ(ParseEncodingName("UTF8"), std::nullopt);
  EXPECT_EQ(ParseEncodingName(""), std::nullopt);
}

TEST(CharWidth, EastAsianWideAndFullwidthTakeTwoCells) {
  for (char32_t c : {U'中', U'あ', U'한', U'Ａ', U'，', U'\U0001F600', U'\U00020000'})
    EXPECT_TRUE(IsDoubleWidth(c)) << std::hex << static_cast<unsigned>(c);
  // Greek, Cyrillic, the euro sign and the ellipsis stay narrow, though East Asian fonts may draw
  // them wide. Halfwidth katakana is narrow too, and a combining accent is checked only for not
  // being double.
  for (char32_t c : {U'A', U'é', U'Ж', U'α', U'€', U'…', U'ｱ', U'\u0301'})
    EXPECT_FALSE(IsDoubleWidth(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(Codec, EachEncodingConvertsAndMarksWhatItCannotExpress) {
  // The emoji is two UTF-16 units in the QString, yet must give one "?" and not two.
  const QString text = QStringLiteral("Aé中\U0001F600");
  EXPECT_EQ(ToBytes(Encoding::kUtf8, text), "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(ToBytes(Encoding::kLatin1, text), "A\xE9??");  // one "?" per character
  EXPECT_EQ(ToBytes(Encoding::kGb18030, text), ToCp936(text));
  EXPECT_EQ(FromBytes(Encoding::kUtf8, "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), text);
  // Byte 0x80 is the control character U+0080 in Latin-1, but the euro sign under kGb18030 below.
  EXPECT_EQ(FromBytes(Encoding::kLatin1, "A\xE9\x80"), QStringLiteral("Aé\u0080"));
  EXPECT_EQ(FromBytes(Encoding::kGb18030, "\xD6\xD0\x80"), QStringLiteral("中€"));
  EXPECT_EQ(FromBytes(Encoding::kUtf8, "A\xFF"), QStringLiteral("A\uFFFD"));
}

}  // namespace
}  // namespace tarsimo
