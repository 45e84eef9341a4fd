// A program killed at any moment while it writes the settings file never leaves a
// torn, empty or mixed file: the file is always the whole result of some number of
// completed writes, and every line the writes do not touch is intact.

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "settings/atomic_file.h"
#include "settings/ini_file.h"
#include "settings/ini_text.h"
#include "support/file_helpers.h"

namespace tarsimo::settings {
namespace {

using testing::NamesIn;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

constexpr int kKills = 150;

// The file after the writes have set Counter to `counter` and Mirror to `mirror`.
std::string FileWith(std::int64_t counter, std::int64_t mirror) {
  std::string text =
      "; Tarsimo settings\r\n"
      "[Form]\r\nTop=100\r\nCaption=\xD6\xD5\xB6\xCB\r\n\r\n"
      "[Ports]\r\nCom1=/dev/pts/9\r\n"
      "[parameter]\r\nCounter=" +
      std::to_string(counter) + "\r\nMirror=" + std::to_string(mirror) + "\r\n";
  // A long tail makes each write take long enough to be cut in the middle.
  for (int i = 0; i < 3000; ++i)
    text += "; line " + std::to_string(i) + " kept as it is\r\n";
  return text;
}

using WriteFn = void (*)(const std::string& path, const char* key, std::int64_t value);

void WriteWithIniFile(const std::string& path, const char* key, std::int64_t value) {
  IniFile(path).WriteString("parameter", key, std::to_string(value));
}

void WriteWithNamedTemporary(const std::string& path, const char* key, std::int64_t value) {
  UpdateFileAtomically(
      path,
      [&](const std::optional<std::string>& current) {
        return WithIniValue(current.value_or(""), "parameter", key, std::to_string(value));
      },
      TempFileKind::kNamedOnly);
}

class IniKill : public ::testing::TestWithParam<WriteFn> {};

TEST_P(IniKill, AKillDuringWritesNeverTearsTheFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tarsimo.INI";
  WriteBytes(path, FileWith(0, 0));
  const WriteFn write = GetParam();
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicros(0, 3000);
  std::int64_t counter = 0;
  int leftovers = 0;

  for (int round = 0; round < kKills; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      try {
        // Continues from what the file holds: Counter first, then Mirror. Says when
        // the first write is done, so the kill falls among the writes, not before.
        write(path, "Mirror", counter);
        if (::write(ready[1], "r", 1) != 1) ::_exit(4);
        for (std::int64_t next = counter + 1;; ++next) {
          write(path, "Counter", next);
          write(path, "Mirror", next);
        }
      } catch (...) {
        ::_exit(3);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

    const IniFile ini(path);
    const std::int64_t newCounter = ini.ReadInteger("parameter", "Counter", -1);
    const std::int64_t newMirror = ini.ReadInteger("parameter", "Mirror", -1);
    ASSERT_GE(newCounter, counter) << "round " << round;
    ASSERT_TRUE(newMirror == newCounter || newMirror == newCounter - 1)
        << "round " << round << ": Counter " << newCounter << ", Mirror " << newMirror;
    ASSERT_EQ(ReadBytes(path), FileWith(newCounter, newMirror)) << "round " << round;
    counter = newCounter;

    // Whatever else a kill left in the folder is one temporary file, never taken for
    // the file, and the next write removes it.
    int leftNow = 0;
    for (const std::string& name : NamesIn(folder.path())) {
      if (name == "Tarsimo.INI") continue;
      EXPECT_TRUE(name.starts_with(".Tarsimo.INI.") && name.ends_with(".tmp")) << name;
      ++leftNow;
    }
    EXPECT_LE(leftNow, 1) << "round " << round;
    leftovers += leftNow;
  }
  write(path, "Mirror", counter);
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Tarsimo.INI"});
  EXPECT_GE(counter, kKills / 5) << "too few writes completed to test anything";
  std::printf("Counter reached %lld in %d kills; %d temporary files were left by kills\n",
              static_cast<long long>(counter), kKills, leftovers);
}

INSTANTIATE_TEST_SUITE_P(TemporaryKinds, IniKill,
                         ::testing::Values(&WriteWithIniFile, &WriteWithNamedTemporary),
                         [](const ::testing::TestParamInfo<WriteFn>& param) {
                           return param.index == 0 ? std::string("UnnamedTemporary")
                                                   : std::string("NamedTemporary");
                         });

}  // namespace
}  // namespace tarsimo::settings
