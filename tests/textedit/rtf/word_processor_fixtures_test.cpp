// Documents written by a real word processor (LibreOffice; see fixtures/make_fixtures.sh).
#include <gtest/gtest.h>

#include <QFile>

#include "test_text.h"
#include "textedit/rtf/rtf_reader.h"

namespace tarsimo::textedit {
namespace {

using test::Gbk;

std::string FixtureBytes(const std::string& name) {
  QFile file(QString(TARSIMO_RTF_FIXTURES "/") + QString::fromStdString(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll().toStdString();
}

TEST(WordProcessorDocuments, ReadAsTheTextTheyShow) {
  const std::string ourText =
      Gbk("Hello, world\r\n你好，世界\r\n\r\nBraces {x} and back\\slash\r\nTab\there\r\nlast");
  const struct {
    std::string fixture;
    std::string text;
  } cases[] = {
      // Lines of a plain text file, Chinese and Latin-1 letters among them.
      {"plain_lines.rtf", Gbk("Hello, world\r\n你好，世界\r\n\r\nBraces {x} and back\\slash\r\n"
                              "Tab\there\r\nCafé naïve\r\n中文 mixed ASCII 123")},
      // Bold, colour and a table of two rows.
      {"formatted.rtf", Gbk("Bold 粗体 and red 红色 text\r\nA1\t单元\r\nB1\tB2\r\nEnd 结束")},
      // Our own saved document, and the same after the word processor saved it again.
      {"written_by_us.rtf", ourText},
      {"resaved_by_libreoffice.rtf", ourText},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadRtf(FixtureBytes(c.fixture)), c.text) << c.fixture;
  }
}

}  // namespace
}  // namespace tarsimo::textedit
