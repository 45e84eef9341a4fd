// Our saved documents read by a real reader, unrtf (Debian package unrtf).
//
// unrtf decodes the \'hh escapes through code page 936, but its stock plain-text
// output has no way to print a character beyond ASCII (it prints stray bytes
// instead). Given an output configuration that prints such characters as numeric
// references, it shows every Chinese character of the document, so the test checks the
// line structure and the ASCII text with the stock configuration, and the Chinese text
// with that one.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <fstream>

#include "test_text.h"
#include "textedit/rtf/rtf_writer.h"
#include "unrtf_output.h"

namespace tarsimo::textedit {
namespace {

using test::Gbk;

class Unrtf : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_FALSE(QStandardPaths::findExecutable("unrtf").isEmpty())
        << "unrtf is missing: run scripts/setup.sh";
  }

  QString Save(std::string_view text) {
    const QString path = dir_.filePath("saved.rtf");
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    EXPECT_TRUE(WriteRtf(text, out));
    return path;
  }

  // The body of unrtf's plain-text output: the lines after its header.
  static QStringList Body(const QByteArray& output) { return test::UnrtfBody(output).split('\n'); }

  QByteArray RunUnrtf(const QStringList& arguments) {
    QProcess unrtf;
    unrtf.start("unrtf", arguments);
    EXPECT_TRUE(unrtf.waitForFinished(30000));
    EXPECT_EQ(unrtf.exitCode(), 0) << unrtf.readAllStandardError().toStdString();
    return unrtf.readAllStandardOutput();
  }

  QTemporaryDir dir_;
};

const std::string kAscii =
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

TEST_F(Unrtf, FindsTheLinesAndTheAsciiText) {
  const std::string longLine = std::string(400, 'x') + "|end of the long line";
  const QString path = Save(Gbk("Hello, world\r\n你好，世界\r\n\r\n") + kAscii + "\r\n" + longLine +
                            "\r\nlast line\r\n");
  const QStringList lines = Body(RunUnrtf({"--text", path}));
  ASSERT_EQ(lines.size(), 8) << lines.join('\n').toStdString();
  EXPECT_EQ(lines[0], "Hello, world");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3].toStdString(), kAscii);
  EXPECT_EQ(lines[4].toStdString(), longLine);  // the document's own line ends are no breaks
  EXPECT_EQ(lines[5], "last line");
  EXPECT_EQ(lines[6], "");  // the final line break
  EXPECT_EQ(lines[7], "");

  const QStringList withoutFinalBreak = Body(RunUnrtf({"--text", Save("AB\r\nCD")}));
  EXPECT_EQ(withoutFinalBreak, QStringList({"AB", "CD", ""}));
  EXPECT_EQ(Body(RunUnrtf({"--text", Save("")})), QStringList({""}));
}

TEST_F(Unrtf, FindsTheChineseText) {
  const QString text = QString::fromUtf8(
      "你好，世界\r\n中文 mixed ASCII 123 “引号” 《书名》\r\n全角ＡＢＣ１２３ 繁體 乾隆 °±×÷");
  const QString path = Save(ToCp936(text));
  const QString config = dir_.filePath("unrtf");
  ASSERT_NO_FATAL_FAILURE(test::WriteUnicodeTextConfiguration(config));
  const QStringList lines = Body(RunUnrtf({"-P", config, "--text", path}));
  QStringList decoded;
  for (const QString& line : lines)
    decoded << test::DecodeReferences(line);
  EXPECT_EQ(decoded.join('\n').trimmed(), QString(text).replace("\r\n", "\n"));
}

}  // namespace
}  // namespace tarsimo::textedit
