// Documents saved from a UTF-8 or Latin-1 view, read back by two real readers,
// unrtf and LibreOffice (Debian packages unrtf and libreoffice-writer-nogui), as
// the text the view shows.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <fstream>

#include "common/codec.h"
#include "textedit/rtf/rtf_writer.h"
#include "unrtf_output.h"

namespace tarsimo::textedit {
namespace {

// The name is the stem of both the saved .rtf and the converted .txt, so it must differ between
// documents.
struct Document {
  const char* name;
  Encoding encoding;
  std::string bytes;
};

const Document kDocuments[] = {
    {"utf8", Encoding::kUtf8,
     "Hello \xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C {braces} \\\r\n"
     "caf\xC3\xA9 \xC3\x80 \xC3\xBF \xD0\x96 \xCE\xB1 \xE2\x82\xAC \xE2\x80\xA6\r\n"
     "\xF0\x9F\x98\x80 astral \xF0\xA0\x80\x80\r\n"
     "\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3 end"},
    {"latin1", Encoding::kLatin1, "caf\xE9 \xC0 \xFF \xA9 \xB0 \xD7\r\nplain line"},
};

// Tabs are compared as spaces: the readers differ in how they write them.
QString Normalized(QString text) {
  // Trimming also removes the line break a reader may add at the end, so blanks at either end of a
  // document are not compared.
  return text.replace('\t', ' ').trimmed();
}

// The text a reader should give: the view's characters, lines ended by LF.
QString Expected(const Document& d) {
  return Normalized(FromBytes(d.encoding, d.bytes).replace("\r\n", "\n"));
}

class UnicodeReaders : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  // The stream closes on return, so the file is complete before a reader is started on it.
  QString Save(const Document& d) {
    const QString path = dir_.filePath(QString::fromLatin1(d.name) + ".rtf");
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    EXPECT_TRUE(WriteRtf(d.bytes, out, d.encoding));
    return path;
  }

  // Waits up to two minutes. A program that cannot start, runs too long or exits with an error
  // fails the test, but whatever output there is still goes back to the caller.
  static QByteArray Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
  }

  // Made anew for each test and deleted with its contents afterwards.
  QTemporaryDir dir_;
};

TEST_F(UnicodeReaders, UnrtfReadsTheSameText) {
  ASSERT_FALSE(QStandardPaths::findExecutable("unrtf").isEmpty())
      << "unrtf is missing: run scripts/setup.sh";
  const QString config = dir_.filePath("unrtf");
  // A failed ASSERT inside the helper only leaves the helper; this wrapper makes it end the test
  // too.
  ASSERT_NO_FATAL_FAILURE(test::WriteUnicodeTextConfiguration(config));
  for (const Document& d : kDocuments) {
    // The header is cut off first, then the references are decoded. A character such as U+1F600
    // arrives as two references, one for each surrogate, which join again in the QString.
    const QString decoded =
        test::DecodeReferences(test::UnrtfBody(Run("unrtf", {"-P", config, "--text", Save(d)})));
    EXPECT_EQ(Normalized(decoded).toStdString(), Expected(d).toStdString()) << d.name;
  }
}

TEST_F(UnicodeReaders, LibreOfficeReadsTheSameText) {
  ASSERT_FALSE(QStandardPaths::findExecutable("soffice").isEmpty())
      << "LibreOffice is missing: run scripts/setup.sh";
  // A profile of its own inside the temporary folder keeps the run apart from the user's settings
  // and from a LibreOffice that is already open.
  QStringList arguments = {
      "-env:UserInstallation=" + QUrl::fromLocalFile(dir_.filePath("profile")).toString(),
      "--headless",
      "--convert-to",
      "txt:Text (encoded):UTF8",
      "--outdir",
      dir_.filePath("txt")};
  // All documents go into one command, so the slow start of the program is paid once.
  for (const Document& d : kDocuments)
    arguments << Save(d);
  Run("soffice", arguments);
  for (const Document& d : kDocuments) {
    QFile text(dir_.filePath("txt/") + QString::fromLatin1(d.name) + ".txt");
    ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << d.name;
    QString read = QString::fromUtf8(text.readAll());
    // A byte order mark at the start is no part of the text and would make the comparison fail.
    if (read.startsWith(QChar(0xFEFF))) read.remove(0, 1);
    EXPECT_EQ(Normalized(read).toStdString(), Expected(d).toStdString()) << d.name;
  }
}

}  // namespace
}  // namespace tarsimo::textedit
