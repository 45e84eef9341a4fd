/*
 * Writes files into a temporary directory and checks the bytes LoadSendFile makes of them: line
 * ends turned into CR LF, rich text reduced to its plain text, and other bytes kept. The second
 * half covers paths that must be refused with EFileOpenError, among them special files and sizes
 * just past the limit, and then the largest size that still loads.
 */
#include "transmit/send_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <string>

#include "common/codec.h"

namespace tarsimo::transmit {
namespace {

using namespace std::string_literals;

class SendFileTest : public testing::Test {
 protected:
  // The QFile closes as it goes out of scope, so the bytes are on file before the caller loads the
  // path. A name used again starts empty, because WriteOnly truncates.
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
  // CR LF counts as one line end, but LF CR as two: the "\n\r" after D becomes "\r\n\r\n".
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
  // Font and colour tables give no text, and neither do the line breaks of the source itself. The
  // space after \b only ends that control word, the \' escapes give code page 936 bytes, and the
  // last \par leaves no line end behind.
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

// A sparse file of `size` bytes, all zero.
QString Sparse(const QString& path, qint64 size) {
  // ftruncate stretches the new file without writing data, so even a gigabyte takes next to no
  // disk space or time.
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  EXPECT_EQ(::ftruncate(file.handle(), size), 0);
  return path;
}

// A Unix domain socket bound at `path`; its descriptor stays open for the test.
int BoundSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // Zeroed first, so the name copied into sun_path is followed by a terminating zero.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return fd;
}

TEST_F(SendFileTest, FilesThatCannotBeOpened) {
  const QString missing = dir_.filePath(QStringLiteral("missing.txt"));
  // A FIFO without a writer would hold the open, /dev/zero would never end, and a
  // file over the limit is not read at all.
  const QString fifo = dir_.filePath(QStringLiteral("pipe.txt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString socket = dir_.filePath(QStringLiteral("s.txt"));
  const int socketFd = BoundSocket(socket);
  // 1 << 30 is 1073741824, the size the refusal has to name.
  const QString large = Sparse(dir_.filePath(QStringLiteral("large.txt")), qint64{1} << 30);
  const QString justOver = Sparse(dir_.filePath(QStringLiteral("over.txt")), kMaxSendFileBytes + 1);
  struct Case {
    QString path;
    std::string inReason;
  };
  // The expected reasons are converted with ToCp936 because the message carries its Chinese text
  // in code page 936.
  const Case cases[] = {
      {missing, ""},
      {dir_.path(), ""},
      {fifo, ToCp936(u"命名管道")},
      {QStringLiteral("/dev/zero"), ToCp936(u"设备")},
      {socket, ToCp936(u"套接字")},
      {large, "1073741824"},
      {justOver, std::to_string(kMaxSendFileBytes + 1) + ToCp936(u" 字节")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    try {
      LoadSendFile(c.path);
      FAIL() << "no error";
    } catch (const EFileOpenError& e) {
      const std::string start = "Cannot open file \"" + c.path.toStdString() + "\". ";
      const std::string message = e.what();
      EXPECT_EQ(message.substr(0, start.size()), start);
      EXPECT_GT(message.size(), start.size()) << "the reason follows";
      // The search begins after the fixed start, so a match within the quoted path does not count
      // as the reason.
      EXPECT_NE(message.find(c.inReason, start.size()), std::string::npos) << message;
    }
  }
  ::close(socketFd);
}

TEST_F(SendFileTest, AFileOfTheLimitIsLoaded) {
  const QString path = Sparse(dir_.filePath(QStringLiteral("limit.bin")), kMaxSendFileBytes);
  // Together with the refusal of one byte more, this pins the limit as inclusive.
  EXPECT_EQ(LoadSendFile(path), std::string(static_cast<std::size_t>(kMaxSendFileBytes), '\0'));
}

}  // namespace
}  // namespace tarsimo::transmit
