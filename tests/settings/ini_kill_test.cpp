// A program killed at any moment while it writes the settings file never leaves a
// torn, empty or mixed file: the file is always the whole result of some number of
// completed writes, every write the program finished is in it, and every line the
// writes do not touch is intact.

#include <gtest/gtest.h>
#include <poll.h>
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

// How long one write of the file takes on this machine now.
std::chrono::microseconds TimeOfAWrite(WriteFn write, const std::string& path) {
  constexpr int kTimed = 5;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kTimed; ++i)
    write(path, "Mirror", 0);
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start) /
         kTimed;
}

// Reads the writer's reports, one byte per completed write, until `wanted` have come,
// the writer is gone or `limit` has passed; returns how many came.
int AwaitReports(int fd, int wanted, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int got = 0;
  while (got < wanted) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char byte = 0;
    if (::read(fd, &byte, 1) != 1) break;
    ++got;
  }
  return got;
}

// The reports still in the pipe of a writer that is gone.
int RemainingReports(int fd) {
  int got = 0;
  char buffer[256];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    got += static_cast<int>(n);
  return got;
}

class IniKill : public ::testing::TestWithParam<WriteFn> {};

TEST_P(IniKill, AKillDuringWritesNeverTearsTheFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tarsimo.INI";
  WriteBytes(path, FileWith(0, 0));
  const WriteFn write = GetParam();
  // Each kill falls within the few writes that follow the writer's first complete
  // pair of writes in its round, wherever a write of this machine is at the moment.
  const std::chrono::microseconds writeTime = TimeOfAWrite(write, path);
  std::mt19937 random(12345);
  std::uniform_int_distribution<long long> delayMicros(0, 3 * writeTime.count());
  std::int64_t counter = 0;
  int leftovers = 0;

  for (int round = 0; round < kKills; ++round) {
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(reports[0]);
      const auto report = [&] {
        if (::write(reports[1], "w", 1) != 1) ::_exit(4);
      };
      try {
        // Continues from what the file holds: Counter first, then Mirror. Reports
        // each write once it is done.
        write(path, "Mirror", counter);
        report();
        for (std::int64_t next = counter + 1;; ++next) {
          write(path, "Counter", next);
          report();
          write(path, "Mirror", next);
          report();
        }
      } catch (...) {
        ::_exit(3);
      }
    }
    ::close(reports[1]);
    // The first write, then the first pair of this round, however long they take.
    const int awaited = AwaitReports(reports[0], 3, std::chrono::seconds(60));
    if (awaited == 3) std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const int done = awaited + RemainingReports(reports[0]) - 1;  // after the first
    ::close(reports[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    ASSERT_EQ(awaited, 3) << "round " << round << ": the writer completed no pair of writes";

    const IniFile ini(path);
    const std::int64_t newCounter = ini.ReadInteger("parameter", "Counter", -1);
    const std::int64_t newMirror = ini.ReadInteger("parameter", "Mirror", -1);
    ASSERT_GE(newCounter, counter) << "round " << round;
    ASSERT_TRUE(newMirror == newCounter || newMirror == newCounter - 1)
        << "round " << round << ": Counter " << newCounter << ", Mirror " << newMirror;
    ASSERT_EQ(ReadBytes(path), FileWith(newCounter, newMirror)) << "round " << round;
    // Each write adds one to Counter or to Mirror: the file holds every write that
    // was reported done, and at most the one the kill cut short besides.
    const std::int64_t writes = newCounter + newMirror - 2 * counter;
    ASSERT_TRUE(writes == done || writes == done + 1)
        << "round " << round << ": " << done << " writes done, the file shows " << writes;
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
  std::printf(
      "Counter reached %lld in %d kills; %d temporary files were left by kills; a write took "
      "%lld us\n",
      static_cast<long long>(counter), kKills, leftovers,
      static_cast<long long>(writeTime.count()));
}

INSTANTIATE_TEST_SUITE_P(TemporaryKinds, IniKill,
                         ::testing::Values(&WriteWithIniFile, &WriteWithNamedTemporary),
                         [](const ::testing::TestParamInfo<WriteFn>& param) {
                           return param.index == 0 ? std::string("UnnamedTemporary")
                                                   : std::string("NamedTemporary");
                         });

}  // namespace
}  // namespace tarsimo::settings
