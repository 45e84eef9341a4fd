// Saving the view onto files that a replacement would change: a file in a folder the
// user may not write, a file with other names, another user's file, a file the user
// may not write. Each keeps its inode, owner, mode and links; a file of one name that
// the user owns in the user's folder is still replaced atomically. Root passes every
// permission check, so as root the saves run as nobody where permissions matter.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "receive/save_view.h"
#include "support/unprivileged.h"
#include "textedit/model/byte_text_model.h"

namespace tarsimo::receive {
namespace {

using tarsimo::testing::GiveToUnprivilegedUser;
using tarsimo::testing::RunAsUnprivileged;
using tarsimo::testing::TheUnprivilegedUser;

const QByteArray kOld = "an older text than the document that replaces it";

struct FileState {
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  nlink_t links = 0;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return {st.st_ino, st.st_mode & 07777, st.st_uid, st.st_nlink};
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Saves a view holding AB CR LF CD as the unprivileged user: "ok" or the message.
std::string SaveAsUser(const QString& path) {
  return RunAsUnprivileged([&] {
           textedit::ByteTextModel view;
           view.SetText("AB\r\nCD");
           try {
             SaveViewAsRtf(view, path);
             return std::string("ok");
           } catch (const std::exception& e) {
             return std::string(e.what());
           }
         })
      .value_or("the unprivileged user could not run");
}

bool IsTheSavedDocument(const QByteArray& bytes) {
  return bytes.startsWith("{\\rtf1") && bytes.contains("AB\\par") && bytes.contains("CD\\par");
}

class SaveViewPermissionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(top.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
  }
  void TearDown() override {
    for (const QString& folder : locked)
      ::chmod(QFile::encodeName(folder).constData(), 0755);
  }

  // A folder, the user's own and open to them unless `closed`, holding view.txt with
  // the old text and `mode`, the user's file unless `othersFile`.
  QString FileIn(const QString& name, bool closed, mode_t mode, bool othersFile = false) {
    const QString folder = top.filePath(name);
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/view.txt";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kOld);
    file.close();
    EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    if (!othersFile) {
      EXPECT_TRUE(GiveToUnprivilegedUser(path.toStdString()));
    }
    // Run by root a closed folder stays root's; run by the user it is closed to them.
    if (!closed) {
      EXPECT_TRUE(GiveToUnprivilegedUser(folder.toStdString()));
    } else if (::geteuid() != 0) {
      EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
      locked << folder;
    }
    return path;
  }

  static QStringList Names(const QString& path) {
    return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
  }

  QTemporaryDir top;
  QStringList locked;
};

TEST_F(SaveViewPermissionTest, AFileInAFolderClosedToTheUserIsWrittenInPlace) {
  const QString path = FileIn("closed", true, 0640);
  const FileState before = StateOf(path);
  EXPECT_EQ(SaveAsUser(path), "ok");
  EXPECT_TRUE(IsTheSavedDocument(ReadAll(path))) << ReadAll(path).toStdString();
  EXPECT_EQ(StateOf(path), before);
  EXPECT_EQ(Names(path), QStringList{"view.txt"});
}

TEST_F(SaveViewPermissionTest, AFileWithOtherNamesIsWrittenInPlaceAndEveryNameShowsIt) {
  const QString path = FileIn("linked", false, 0640);
  const QString other = top.filePath("linked/other name.txt");
  ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
  const FileState before = StateOf(path);
  ASSERT_EQ(before.links, 2u);
  EXPECT_EQ(SaveAsUser(path), "ok");
  EXPECT_TRUE(IsTheSavedDocument(ReadAll(path)));
  EXPECT_EQ(ReadAll(other), ReadAll(path));
  EXPECT_EQ(StateOf(path), before);
  EXPECT_EQ(Names(path), (QStringList{"other name.txt", "view.txt"}));
}

TEST_F(SaveViewPermissionTest, AUsersOwnFileIsReplacedKeepingOwnerAndMode) {
  const QString path = FileIn("own", false, 0640);
  const FileState before = StateOf(path);
  EXPECT_EQ(SaveAsUser(path), "ok");
  EXPECT_TRUE(IsTheSavedDocument(ReadAll(path)));
  const FileState after = StateOf(path);
  EXPECT_NE(after.inode, before.inode) << "replaced atomically";
  EXPECT_EQ(after.mode, 0640u);
  EXPECT_EQ(after.owner, TheUnprivilegedUser().uid);
  EXPECT_EQ(after.links, 1u);
  EXPECT_EQ(Names(path), QStringList{"view.txt"}) << "no temporary file left";
}

TEST_F(SaveViewPermissionTest, AnotherUsersFileSavedByRootIsReplacedKeepingItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const QString path = FileIn("root saves", false, 0604);
  const FileState before = StateOf(path);
  ASSERT_EQ(before.owner, TheUnprivilegedUser().uid);
  textedit::ByteTextModel view;
  view.SetText("AB\r\nCD");
  SaveViewAsRtf(view, path);
  EXPECT_TRUE(IsTheSavedDocument(ReadAll(path)));
  const FileState after = StateOf(path);
  EXPECT_NE(after.inode, before.inode) << "replaced atomically";
  EXPECT_EQ(after.owner, before.owner);
  EXPECT_EQ(after.mode, 0604u);
}

TEST_F(SaveViewPermissionTest, AnotherUsersWritableFileIsWrittenInPlaceKeepingItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  const QString path = FileIn("others", false, 0666, true);
  const FileState before = StateOf(path);
  ASSERT_EQ(before.owner, 0u);
  EXPECT_EQ(SaveAsUser(path), "ok");
  EXPECT_TRUE(IsTheSavedDocument(ReadAll(path)));
  EXPECT_EQ(StateOf(path), before);
  EXPECT_EQ(Names(path), QStringList{"view.txt"});
}

TEST_F(SaveViewPermissionTest, AFileTheUserMayNotWriteIsRefusedAndKept) {
  const QString path = FileIn("read only", false, 0444);
  const FileState before = StateOf(path);
  EXPECT_EQ(SaveAsUser(path),
            "Cannot create file \"" + path.toStdString() + "\". Permission denied");
  EXPECT_EQ(ReadAll(path), kOld);
  EXPECT_EQ(StateOf(path), before);
}

}  // namespace
}  // namespace tarsimo::receive
