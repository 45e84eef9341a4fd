// Writes that cannot be done: the error, the old file intact, no temporary file left.
// Tests run as root, so permission bits stop nothing; the failures are provoked by
// paths that cannot be files and by a file size limit that makes the write fail.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <string>
#include <system_error>

#include "settings/atomic_file.h"
#include "settings/ini_file.h"
#include "support/file_helpers.h"

namespace tarsimo::settings {
namespace {

using testing::NamesIn;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Provokes failing and competing writes in a fresh temporary folder, then checks the error, the
// bytes of the file and the names left beside it. Writes under a size limit and writers that
// compete run in forked children, which report by exit status alone, since a test failure recorded
// in a child would not reach the parent. The parent waits for its children before it looks at the
// folder. The lock test uses a thread instead, so that it can put a time limit on the write.
TEST(IniWriteFailure, APathThatCannotBeAFileGivesUnableToWrite) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  WriteBytes(folder / "plain.txt", "x");
  // Opening a FIFO for writing normally blocks until a reader comes, so this path also shows that
  // the write returns at all.
  ASSERT_EQ(::mkfifo((folder / "fifo.INI").c_str(), 0644), 0);
  std::filesystem::create_directory(folder / "dir.INI");
  // The two links name each other, so resolving either one never reaches a file.
  std::filesystem::create_symlink("loop2", folder / "loop1");
  std::filesystem::create_symlink("loop1", folder / "loop2");
  // Taken once the fixtures exist, so the later comparison shows only what the writes added or
  // removed.
  const auto before = NamesIn(folder.path());

  for (const std::string& path :
       {folder / "no/such/folder/Tarsimo.INI", folder / "dir.INI", folder / "dir.INI/",
        folder / "fifo.INI", folder / "plain.txt/Tarsimo.INI", folder / "loop1", std::string()}) {
    // Stands outside the try block: constructing an IniFile on a bad path must not throw, only the
    // write may.
    IniFile ini(path);
    try {
      ini.WriteInteger("Form", "Top", 1);
      ADD_FAILURE() << "no error for " << path;
    } catch (const EIniWriteError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
      EXPECT_TRUE(e.reason()) << path;
    }
  }
  EXPECT_EQ(NamesIn(folder.path()), before);
  EXPECT_TRUE(NamesIn(folder / "dir.INI").empty());
  EXPECT_EQ(ReadBytes(folder / "plain.txt"), "x");
}

// Runs `write` in a child process whose file size limit is `limit` bytes; the exit
// status tells whether it failed as it should (0), succeeded (1) or failed otherwise (2).
template <typename Write>
int ExitStatusOfLimitedWrite(rlim_t limit, Write write) {
  const pid_t child = ::fork();
  if (child == 0) {
    // By default SIGXFSZ kills the process; once it is ignored, a write past the limit fails with
    // an error that the code under test can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    // Stays 2 when something other than a std::system_error is thrown.
    int status = 2;
    try {
      write();
      status = 1;
    } catch (const std::system_error&) {
      status = 0;
    } catch (...) {
    }
    ::_exit(status);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  // A child ended by a signal has no exit status and gives -1, which matches none of the three
  // outcomes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(IniWriteFailure, AWriteFailingHalfWayLeavesTheOldFileAndNoTemporary) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tarsimo.INI";
  // 8 + 7 + 2 + 200 + 2 = 219 bytes, well under the limit of 1024, whereas the new value of 4000
  // bytes cannot fit.
  const std::string old = "[Form]\r\nTop=1\r\n; " + std::string(200, 'c') + "\r\n";
  WriteBytes(path, old);
  const std::string longValue(4000, 'v');

  EXPECT_EQ(ExitStatusOfLimitedWrite(1024,
                                     [&] {
                                       try {
                                         IniFile(path).WriteString("Form", "Caption", longValue);
                                       } catch (const EIniWriteError& e) {
                                         // The right side is a std::string, so this compares the
                                         // characters and not the pointers.
                                         if (e.what() != "Unable to write to " + path) throw;
                                         // Passes the reason on as the exception type that the
                                         // helper counts as the expected failure.
                                         throw std::system_error(e.reason());
                                       }
                                     }),
            0);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Tarsimo.INI"});

  // The same limit with a temporary file that has a name, which the failed update itself must
  // remove from the folder.
  EXPECT_EQ(ExitStatusOfLimitedWrite(1024,
                                     [&] {
                                       UpdateFileAtomically(
                                           path, [&](auto&) { return longValue; },
                                           TempFileKind::kNamedOnly);
                                     }),
            0);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Tarsimo.INI"});
}

// Setting a key keeps the rest of the file, so a writer working from a stale text would drop the
// other's keys. The children use the prefixes A and B, 60 keys each, and all 120 must survive.
TEST(IniWriteFailure, TwoProgramsWritingAtOnceLoseNoKey) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tarsimo.INI";
  constexpr int kKeys = 60;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    if (children[c] == 0) {
      int status = 0;
      try {
        IniFile ini(path);
        for (int k = 0; k < kKeys; ++k)
          ini.WriteInteger("parameter", (c ? "B" : "A") + std::to_string(k), k);
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
  }
  for (pid_t child : children) {
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const IniFile ini(path);
  for (int k = 0; k < kKeys; ++k) {
    // The default -1 is never written, so a lost key cannot pass for a stored value.
    EXPECT_EQ(ini.ReadInteger("parameter", "A" + std::to_string(k), -1), k);
    EXPECT_EQ(ini.ReadInteger("parameter", "B" + std::to_string(k), -1), k);
  }
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Tarsimo.INI"});
}

TEST(IniWriteFailure, AHungHolderOfTheFolderLockDelaysButNeverBlocksAWrite) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tarsimo.INI";
  // flock locks belong to the open file description, so this one also conflicts with another
  // descriptor that the same process opens on the folder.
  const int held = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  auto write =
      std::async(std::launch::async, [&] { IniFile(path).WriteInteger("Form", "Top", 7); });
  ASSERT_EQ(write.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  // Rethrows whatever the write threw. The lock is released only afterwards, so the write has
  // finished while it was still held.
  write.get();
  ::close(held);
  EXPECT_EQ(ReadBytes(path), "[Form]\r\nTop=7\r\n");
}

}  // namespace
}  // namespace tarsimo::settings
