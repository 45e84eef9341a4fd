/*
 * Checks that saving the view writes a complete RTF document or, when the save fails, leaves the
 * folder as it was. Each test works in its own temporary folder and looks at the result on disk.
 * The exception type tells a file that cannot be created from a write that breaks off.
 */
#include "receive/save_view.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>

#include "textedit/model/byte_text_model.h"

namespace tarsimo::receive {
namespace {

using tarsimo::testing::FileSizeLimit;

// A file that does not open fails the test without stopping it, and the caller gets empty bytes.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

TEST(SaveView, WritesRichTextReplacingAnExistingFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("view.txt"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Any part of this text left in the file would show up as "older" in the check below.
    old.write("an older and much longer file than the document that replaces it");
  }
  textedit::ByteTextModel view;
  view.SetText("AB\r\nCD");
  SaveViewAsRtf(view, path);
  const QByteArray saved = ReadAll(path);
  EXPECT_TRUE(saved.startsWith("{\\rtf1"));
  // The CR LF becomes a paragraph mark, and the last line gets one too although the view ends
  // without a break.
  EXPECT_TRUE(saved.contains("AB\\par"));
  EXPECT_TRUE(saved.contains("CD\\par"));
  EXPECT_FALSE(saved.contains("older"));
  EXPECT_TRUE(saved.trimmed().endsWith('}'));
  EXPECT_EQ(view.Text(), "AB\r\nCD");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("view.txt")})
      << "no temporary file left behind";
}

TEST(SaveView, EmptyViewGivesADocument) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("empty.rtf"));
  textedit::ByteTextModel view;
  SaveViewAsRtf(view, path);
  const QByteArray saved = ReadAll(path);
  EXPECT_TRUE(saved.startsWith("{\\rtf1"));
  // An empty view must give no paragraph mark. The pattern rejects a letter after \par, so that
  // \pard does not count as one.
  EXPECT_FALSE(
      QString::fromLatin1(saved).contains(QRegularExpression(QStringLiteral("\\\\par(?![a-z])"))))
      << saved.toStdString();
}

TEST(SaveView, FileThatCannotBeCreated) {
  QTemporaryDir dir;
  textedit::ByteTextModel view;
  view.SetText("AB");
  const QString inMissingFolder = dir.filePath(QStringLiteral("missing/view.txt"));
  try {
    SaveViewAsRtf(view, inMissingFolder);
    FAIL() << "no error";
  } catch (const EFileCreateError& e) {
    // Only the fixed start is compared, because the rest is the operating system's own wording.
    const std::string expectedStart =
        "Cannot create file \"" + inMissingFolder.toStdString() + "\". ";
    EXPECT_EQ(std::string(e.what()).substr(0, expectedStart.size()), expectedStart);
    EXPECT_GT(std::string(e.what()).size(), expectedStart.size()) << "the system's reason follows";
  }
  EXPECT_THROW(SaveViewAsRtf(view, dir.path()), EFileCreateError) << "a folder";
  EXPECT_FALSE(QFile::exists(inMissingFolder));
}

TEST(SaveView, FailedWriteLeavesTheOldFileAndNoHalfWrittenOne) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("kept.rtf"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
  }
  textedit::ByteTextModel view;
  // A file size limit makes every write past 4 KiB fail, as a full disk would: in the
  // middle of a large document, and in the last block, which reaches the disk only
  // when the file is committed.
  for (const std::size_t size : {std::size_t{200000}, std::size_t{5000}}) {
    SCOPED_TRACE(size);
    view.SetText(std::string(size, 'x'));
    FileSizeLimit limit(4096);
    EXPECT_THROW(SaveViewAsRtf(view, path), ESaveStreamError);
  }
  view.SetText(std::string(200000, 'x'));
  // By now the save has failed at both sizes, and this read runs outside the scope of the limit.
  EXPECT_EQ(ReadAll(path), QByteArray("old content"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.rtf")});
  // The loop has already required a save of this size to throw; here the message text is compared.
  try {
    FileSizeLimit limit(4096);
    SaveViewAsRtf(view, path);
  } catch (const ESaveStreamError& e) {
    EXPECT_STREQ(e.what(), "Failed to Save Stream");
  }
}

}  // namespace
}  // namespace tarsimo::receive
