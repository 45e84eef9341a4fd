#include "transmit/send_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace tarsimo::transmit {
namespace {

using namespace std::string_literals;

class SendFileTest : public testing::Test {
 protected:
  QString Write(const QString& name, const std::string& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(SendFileTest, PlainTextLineEndsBecomeCrLf) {
  struct Case {
    std::string file, text;
  };
  const Case cases[] = {
      {"A\nB", "A\r\nB"},
      {"A\rB\r", "A\r\nB\r\n"},
      {"A\r\nB\nC\rD\n\r", "A\r\nB\r\nC\r\nD\r\n\r\n"},
      {"\xC4\xE3\xBA\xC3\n", "\xC4\xE3\xBA\xC3\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(LoadSendFile(Write(QStringLiteral("plain.txt"), c.file)), c.text);
  }
}

TEST_F(SendFileTest, RichTextGivesItsPlainText) {
  const std::string document =
      "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
      "\\pard\\f0\\fs24 AB\\cf1\\b bold\\b0\\par\r\n"
      "\\'c4\\'e3 CD\\par\r\n}";
  EXPECT_EQ(LoadSendFile(Write(QStringLiteral("doc.rtf"), document)), "ABbold\r\n\xC4\xE3 CD");
}

TEST_F(SendFileTest, BinaryFileKeepsEveryByte) {
  std::string bytes;
  for (int b = 0; b < 256; ++b)
    bytes.push_back(static_cast<char>(b));
  // LF (0x0A) and CR (0x0D) stand alone here, so each becomes CR LF.
  std::string expectedAll;
  for (int b = 0; b < 256; ++b) {
    if (b == '\n' || b == '\r') {
      expectedAll += "\r\n";
    } else {
      expectedAll.push_back(static_cast<char>(b));
    }
  }
  EXPECT_EQ(LoadSendFile(Write(QStringLiteral("all.bin"), bytes)), expectedAll);
  EXPECT_EQ(LoadSendFile(Write(QStringLiteral("nul.bin"), "\x00\x00X\x00"s)), "\x00\x00X\x00"s);
}

TEST_F(SendFileTest, FilesThatCannotBeOpened) {
  const QString missing = dir_.filePath(QStringLiteral("missing.txt"));
  for (const QString& path : {missing, dir_.path()}) {
    SCOPED_TRACE(path.toStdString());
    try {
      LoadSendFile(path);
      FAIL() << "no error";
    } catch (const EFileOpenError& e) {
      const std::string start = "Cannot open file \"" + path.toStdString() + "\". ";
      const std::string message = e.what();
      EXPECT_EQ(message.substr(0, start.size()), start);
      EXPECT_GT(message.size(), start.size()) << "the system's reason follows";
    }
  }
}

}  // namespace
}  // namespace tarsimo::transmit
