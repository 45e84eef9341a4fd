// The advice under a failed opening, worded from given facts: the device, its
// owner, group and mode, the user and the groups the user has now and once logged
// in again; the holder of a device; and the lock files the holder is read from.
#include "port/open_hints.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "port/device_facts.h"

namespace tarsimo::port {
namespace {

// Builds the facts for user ann. The owner is ann or root, hasGroup is what the running process
// has now, and listed is what a new login would give; the two differ after usermod until the user
// logs in again.
DeviceAccess Facts(mode_t permissions, const char* group, bool owner, bool hasGroup, bool listed) {
  DeviceAccess a;
  a.devicePath = "/dev/ttyUSB0";
  a.known = true;
  a.ownerName = owner ? "ann" : "root";
  a.groupName = group;
  a.mode = S_IFCHR | permissions;
  a.userIsOwner = owner;
  a.groupIsRoot = std::string(group) == "root";
  a.userName = "ann";
  a.processHasGroup = hasGroup;
  a.userListedInGroup = listed;
  return a;
}

TEST(PermissionHint, NamesTheDeviceAndTellsWhatToDo) {
  struct Case {
    const char* what;
    DeviceAccess facts;
    const char* hint;
  };
  // Shared by the three cases below, which all have owner root, group dialout and mode 0660, so
  // that only the advice differs.
  const std::string reason = "无权打开 /dev/ttyUSB0（属主 root，属组 dialout，权限 crw-rw----）。";
  const Case cases[] = {
      {"not in the group", Facts(0660, "dialout", false, false, false),
       "请把当前用户加入 dialout 组（sudo usermod -aG dialout ann），然后重新登录。"},
      {"added to the group, not logged in again", Facts(0660, "dialout", false, false, true),
       "当前用户 ann 已在 dialout 组中，但本次登录还未生效：请重新登录。"},
      {"the mode is not the cause", Facts(0660, "dialout", false, true, true),
       "权限位已允许当前用户读写，是别的访问控制（如 ACL 或安全模块）拒绝了打开。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PermissionHint(c.facts), reason + c.hint);
  }

  // Owner, group and mode vary here, so each text is given whole. The group needs both read and
  // write: 0640 and 0620 each lack one and still get the chmod advice. For an owner the owner bits
  // decide, so 0400 leads to u+rw and the group is not brought up.
  const Case others[] = {
      {"group without rights, not in it", Facts(0600, "tty", false, false, false),
       "无权打开 /dev/ttyUSB0（属主 root，属组 tty，权限 crw-------）。请给属组读写权限（sudo "
       "chmod g+rw /dev/ttyUSB0），并把当前用户加入 tty 组（sudo usermod -aG tty ann），然后重新登"
       "录。"},
      {"group without rights, listed in it", Facts(0640, "tty", false, false, true),
       "无权打开 /dev/ttyUSB0（属主 root，属组 tty，权限 crw-r-----）。请给属组读写权限（sudo "
       "chmod "
       "g+rw /dev/ttyUSB0），然后重新登录，让 tty 组生效。"},
      {"group without rights, in it", Facts(0620, "tty", false, true, true),
       "无权打开 /dev/ttyUSB0（属主 root，属组 tty，权限 crw--w----）。请给属组读写权限（sudo "
       "chmod "
       "g+rw /dev/ttyUSB0）。"},
      {"the root group is never to be joined", Facts(0660, "root", false, false, false),
       "无权打开 /dev/ttyUSB0（属主 root，属组 root，权限 "
       "crw-rw----）。请让管理员把设备交给一个专用"
       "的组（如 dialout，可用 udev 规则）并给该组读写权限。"},
      {"the user owns it", Facts(0400, "dialout", true, false, false),
       "无权打开 /dev/ttyUSB0（属主 ann，属组 dialout，权限 cr--------）。请给属主读写权限（chmod "
       "u+rw /dev/ttyUSB0）。"},
  };
  for (const Case& c : others) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PermissionHint(c.facts), c.hint);
  }

  // With nothing but the path filled in, the hint leaves out owner, group and mode and gives
  // general advice.
  DeviceAccess unknown;
  unknown.devicePath = "/dev/serial/by-id/x";
  EXPECT_EQ(PermissionHint(unknown),
            "无权打开 /dev/serial/by-id/x。请检查设备及其所在文件夹的权限。");
}

TEST(PermissionHint, ModeIsShownAsLsShowsIt) {
  // The first letter comes from the file type and the rest from the permission bits. Special bits
  // share the execute place: 01777 ends in a small t because others may execute, while 06640 shows
  // a capital S twice because neither owner nor group may.
  const std::pair<mode_t, const char*> cases[] = {
      {S_IFCHR | 0660, "crw-rw----"},  {S_IFCHR | 0, "c---------"},
      {S_IFREG | 0644, "-rw-r--r--"},  {S_IFDIR | 01777, "drwxrwxrwt"},
      {S_IFREG | 06640, "-rwSr-S---"}, {S_IFBLK | 0755, "brwxr-xr-x"},
  };
  for (const auto& [mode, text] : cases)
    EXPECT_EQ(ModeText(mode), text) << text;
}

TEST(HolderHint, NamesTheProcessAndItsProgramWhereKnown) {
  EXPECT_EQ(HolderHint("/dev/ttyUSB0", {1234, "minicom"}),
            "/dev/ttyUSB0 正被进程 1234（minicom）使用。");
  // An empty program name drops the brackets as well, not just the text inside them.
  EXPECT_EQ(HolderHint("/dev/ttyUSB0", {1234, ""}), "/dev/ttyUSB0 正被进程 1234 使用。");
  // Names are inserted as they are, never read as further placeholders.
  EXPECT_EQ(HolderHint("/tmp/%2", {7, "%1"}), "/tmp/%2 正被进程 7（%1）使用。");
}

TEST(LockFiles, AreNamedAndReadAsSerialProgramsWriteThem) {
  // A leading /dev/ is removed and the slashes that remain become underscores. A path outside /dev
  // keeps its first slash, so /tmp/link gives _tmp_link after the two dots.
  EXPECT_EQ(LockFileName("/dev/ttyUSB0"), "LCK..ttyUSB0");
  EXPECT_EQ(LockFileName("/dev/pts/3"), "LCK..pts_3");
  EXPECT_EQ(LockFileName("/tmp/link"), "LCK.._tmp_link");

  // The number must fill the first line apart from leading spaces: 12ab gives nothing rather than
  // 12, while 77 needs no line end. Zero and negative numbers are refused, as they cannot be the
  // id of a holding process.
  const std::pair<std::string, std::optional<long>> contents[] = {
      {"1234\nport_probe\nhost\n", 1234},  // Qt's lock file
      {"      4321\n", 4321},              // the UUCP convention
      {"77", 77},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"abc\n", std::nullopt},
      {"12ab\n", std::nullopt},
      {"0\n", std::nullopt},
      {"-5\n", std::nullopt},
  };
  for (const auto& [text, pid] : contents)
    EXPECT_EQ(LockFilePid(text), pid) << text;
}

}  // namespace
}  // namespace tarsimo::port
