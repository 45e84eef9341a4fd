// What file permissions allow the settings file, as an unprivileged user (root passes
// every permission check, so as root the writes run as nobody): a file the user may
// not write is refused and kept byte for byte; a file the user may write in a folder
// where no file can be made is written in place.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "settings/ini_file.h"
#include "support/file_helpers.h"
#include "support/unprivileged.h"

namespace tarsimo::settings {
namespace {

using tarsimo::testing::GiveToUnprivilegedUser;
using tarsimo::testing::RunAsUnprivileged;
using tarsimo::testing::TheUnprivilegedUser;
using testing::NamesIn;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

const std::string kOld =
    "; shared bench\r\n[Form]\r\nTop=1\r\nLeft=2\r\n[Mine]\r\nnote = kept \r\n";

struct FileState {
  ino_t inode;
  mode_t mode;
  uid_t owner;
  nlink_t links;
};
FileState StateOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_ino, st.st_mode & 07777, st.st_uid, st.st_nlink};
}

// The writes a close makes, as the unprivileged user: "ok" or the error's message.
std::string WriteAsUser(const std::string& path, rlim_t sizeLimit = RLIM_INFINITY) {
  const auto result = RunAsUnprivileged([&] {
    if (sizeLimit != RLIM_INFINITY) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{sizeLimit, sizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    try {
      IniFile ini(path);
      ini.WriteInteger("Form", "Top", 100);
      ini.WriteString("Form", "Caption", std::string(sizeLimit == RLIM_INFINITY ? 7 : 4000, 'c'));
      ini.WriteBool("parameter", "InitMax", false);
      return std::string("ok");
    } catch (const EIniWriteError& e) {
      return std::string(e.what());
    }
  });
  return result.value_or("the unprivileged user could not run");
}

class IniPermissionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(top.ok());
    // The unprivileged user must reach into the test's own temporary folder.
    ASSERT_EQ(::chmod(top.path().c_str(), 0755), 0);
  }
  void TearDown() override {
    if (!lockedFolder.empty()) ::chmod(lockedFolder.c_str(), 0755);
  }

  // A folder of the user's own with the settings file in it, its mode `fileMode`.
  std::string UsersFolderWithFile(mode_t fileMode) {
    const std::string folder = top / "own";
    EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
    EXPECT_TRUE(GiveToUnprivilegedUser(folder));
    const std::string path = folder + "/Tarsimo.INI";
    WriteBytes(path, kOld);
    EXPECT_TRUE(GiveToUnprivilegedUser(path));
    EXPECT_EQ(::chmod(path.c_str(), fileMode), 0);
    return path;
  }
  // A folder the user may not write, holding a settings file that is the user's own.
  std::string SharedFolderWithUsersFile() {
    const std::string folder = top / "shared";
    EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/Tarsimo.INI";
    WriteBytes(path, kOld);
    EXPECT_TRUE(GiveToUnprivilegedUser(path));
    EXPECT_EQ(::chmod(path.c_str(), 0644), 0);
    // Run by root the folder is root's; run by the user it is theirs, closed to writes.
    if (::geteuid() != 0) {
      EXPECT_EQ(::chmod(folder.c_str(), 0555), 0);
      lockedFolder = folder;
    }
    return path;
  }

  TempFolder top;
  std::string lockedFolder;
};

TEST_F(IniPermissionTest, AFileTheUserMayNotWriteIsRefusedAndKeptByteForByte) {
  const std::string path = UsersFolderWithFile(0444);
  const FileState before = StateOf(path);
  EXPECT_EQ(WriteAsUser(path), "Unable to write to " + path);
  EXPECT_EQ(ReadBytes(path), kOld);
  const FileState after = StateOf(path);
  EXPECT_EQ(after.inode, before.inode);
  EXPECT_EQ(after.mode, 0444u);
  EXPECT_EQ(after.owner, TheUnprivilegedUser().uid);
  EXPECT_EQ(NamesIn(top / "own"), std::vector<std::string>{"Tarsimo.INI"});
}

TEST_F(IniPermissionTest, AWritableFileInAFolderClosedToWritesIsWrittenInPlace) {
  const std::string path = SharedFolderWithUsersFile();
  const FileState before = StateOf(path);
  EXPECT_EQ(WriteAsUser(path), "ok");
  EXPECT_EQ(ReadBytes(path),
            "; shared bench\r\n[Form]\r\nTop=100\r\nLeft=2\r\nCaption=ccccccc\r\n[Mine]\r\n"
            "note = kept \r\n[parameter]\r\nInitMax=0\r\n");
  const FileState after = StateOf(path);
  EXPECT_EQ(after.inode, before.inode);
  EXPECT_EQ(after.mode, 0644u);
  EXPECT_EQ(after.owner, before.owner);
  EXPECT_EQ(NamesIn(top / "shared"), std::vector<std::string>{"Tarsimo.INI"});

  // A shorter text leaves nothing of the longer one behind.
  const auto shorter = RunAsUnprivileged([&] {
    IniFile(path).WriteString("Form", "Caption", "");
    return std::string("ok");
  });
  EXPECT_EQ(shorter, "ok");
  EXPECT_EQ(ReadBytes(path),
            "; shared bench\r\n[Form]\r\nTop=100\r\nLeft=2\r\nCaption=\r\n[Mine]\r\n"
            "note = kept \r\n[parameter]\r\nInitMax=0\r\n");
}

TEST_F(IniPermissionTest, AnInPlaceWriteThatFindsNoRoomLeavesTheOldTextWhole) {
  const std::string path = SharedFolderWithUsersFile();
  // The first write fits; the long caption goes past the file size limit.
  EXPECT_EQ(WriteAsUser(path, 1024), "Unable to write to " + path);
  EXPECT_EQ(ReadBytes(path),
            "; shared bench\r\n[Form]\r\nTop=100\r\nLeft=2\r\n[Mine]\r\nnote = kept \r\n");
  EXPECT_EQ(NamesIn(top / "shared"), std::vector<std::string>{"Tarsimo.INI"});
}

// A close's one write goes the same ways as the writes key by key.
TEST_F(IniPermissionTest, OneWriteOfManyKeysIsRefusedOrWrittenInPlaceAsEachKeyWould) {
  auto updateAsUser = [](const std::string& path) {
    return RunAsUnprivileged([&] {
             try {
               IniFile(path).Update([](IniDocument& ini) {
                 ini.WriteInteger("Form", "Top", 100);
                 ini.WriteString("Form", "Caption", "ccccccc");
                 ini.WriteBool("parameter", "InitMax", false);
               });
               return std::string("ok");
             } catch (const EIniWriteError& e) {
               return std::string(e.what());
             }
           })
        .value_or("the unprivileged user could not run");
  };
  const std::string readOnly = UsersFolderWithFile(0444);
  EXPECT_EQ(updateAsUser(readOnly), "Unable to write to " + readOnly);
  EXPECT_EQ(ReadBytes(readOnly), kOld);

  const std::string shared = SharedFolderWithUsersFile();
  const FileState before = StateOf(shared);
  EXPECT_EQ(updateAsUser(shared), "ok");
  EXPECT_EQ(ReadBytes(shared),
            "; shared bench\r\n[Form]\r\nTop=100\r\nLeft=2\r\nCaption=ccccccc\r\n[Mine]\r\n"
            "note = kept \r\n[parameter]\r\nInitMax=0\r\n");
  EXPECT_EQ(StateOf(shared).inode, before.inode);
  EXPECT_EQ(NamesIn(top / "shared"), std::vector<std::string>{"Tarsimo.INI"});
}

// A folder open to everyone's new files but to no one's replacing another's (as /tmp).
TEST_F(IniPermissionTest, AnotherUsersWritableFileInAStickyFolderIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  const std::string folder = top / "sticky";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
  const std::string path = folder + "/Tarsimo.INI";
  WriteBytes(path, kOld);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const FileState before = StateOf(path);
  EXPECT_EQ(WriteAsUser(path), "ok");
  EXPECT_EQ(ReadBytes(path),
            "; shared bench\r\n[Form]\r\nTop=100\r\nLeft=2\r\nCaption=ccccccc\r\n[Mine]\r\n"
            "note = kept \r\n[parameter]\r\nInitMax=0\r\n");
  EXPECT_EQ(StateOf(path).inode, before.inode);
  EXPECT_EQ(StateOf(path).owner, 0u);
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"Tarsimo.INI"});
}

}  // namespace
}  // namespace tarsimo::settings
