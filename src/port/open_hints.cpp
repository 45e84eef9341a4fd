/*
 * Turns facts about a device that could not be opened into a sentence of explanation and advice.
 * PermissionHint states who owns the device and its mode, then appends what advice() picks by
 * walking the permission checks from owner to group to others. HolderHint names the process that
 * has the device in use. The functions work only on the facts passed in and query nothing
 * themselves.
 */
#include "port/open_hints.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QString>

namespace tarsimo::port {
namespace {

// The translation context of the hints.
class OpenHints {
  Q_DECLARE_TR_FUNCTIONS(tarsimo::port::OpenHints)
};

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

char typeLetter(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFCHR:
      return 'c';
    case S_IFBLK:
      return 'b';
    case S_IFDIR:
      return 'd';
    case S_IFLNK:
      return 'l';
    case S_IFIFO:
      return 'p';
    case S_IFSOCK:
      return 's';
    // Regular files land here too, shown as "-" as ls does.
    default:
      return '-';
  }
}

bool readWrite(mode_t mode, mode_t read, mode_t write) {
  return (mode & read) != 0 && (mode & write) != 0;
}

QString advice(const DeviceAccess& a) {
  const QString path = q(a.devicePath);
  const QString group = q(a.groupName);
  const QString user = q(a.userName);
  if (!a.known) return OpenHints::tr("请检查设备及其所在文件夹的权限。");
  // The owner's bits alone decide for the owner.
  if (a.userIsOwner) {
    // A mode such as 0466 gets this advice for the owner, although group and others may read and
    // write.
    if (!readWrite(a.mode, S_IRUSR, S_IWUSR))
      return OpenHints::tr("请给属主读写权限（chmod u+rw %1）。").arg(path);
    return OpenHints::tr(
        "权限位已允许当前用户读写，是别的访问控制（如 ACL 或安全模块）拒绝了打开。");
  }
  // Reading and writing must both be allowed; a group with 0640 does not count.
  const bool groupMay = readWrite(a.mode, S_IRGRP, S_IWGRP);
  if (readWrite(a.mode, S_IROTH, S_IWOTH) || (groupMay && a.processHasGroup))
    return OpenHints::tr(
        "权限位已允许当前用户读写，是别的访问控制（如 ACL 或安全模块）拒绝了打开。");
  // Joining the root group would open far more than the device.
  if (a.groupIsRoot)
    return OpenHints::tr(
        "请让管理员把设备交给一个专用的组（如 dialout，可用 udev 规则）并给该组读写权限。");
  // The process is not in the group here, as the check above has returned otherwise. Group rights
  // are therefore enough once membership takes effect.
  if (groupMay) {
    if (a.userListedInGroup)
      return OpenHints::tr("当前用户 %1 已在 %2 组中，但本次登录还未生效：请重新登录。")
          .arg(user, group);
    return OpenHints::tr("请把当前用户加入 %1 组（sudo usermod -aG %1 %2），然后重新登录。")
        .arg(group, user);
  }
  // From here on the group lacks read or write permission, so the mode has to change in each case;
  // what differs is whether membership or a new login is needed too.
  if (a.processHasGroup) return OpenHints::tr("请给属组读写权限（sudo chmod g+rw %1）。").arg(path);
  if (a.userListedInGroup)
    return OpenHints::tr("请给属组读写权限（sudo chmod g+rw %1），然后重新登录，让 %2 组生效。")
        .arg(path, group);
  return OpenHints::tr(
             "请给属组读写权限（sudo chmod g+rw %1），并把当前用户加入 %2 组（sudo usermod -aG %2 "
             "%3），然后重新登录。")
      .arg(path, group, user);
}

}  // namespace

std::string ModeText(mode_t mode) {
  std::string text(1, typeLetter(mode));
  const char letters[] = "rwxrwxrwx";
  // 0400 >> i runs from the owner's read bit (i = 0) to the others' execute bit (i = 8), in the
  // order of letters.
  for (int i = 0; i < 9; ++i)
    text += (mode & (0400 >> i)) ? letters[i] : '-';
  // The special bits share the execute places, so they are written last: 04755 gives "rwsr-xr-x"
  // after the type letter, and 04644 gives "rwSr--r--".
  if (mode & S_ISUID) text[3] = (mode & S_IXUSR) ? 's' : 'S';
  if (mode & S_ISGID) text[6] = (mode & S_IXGRP) ? 's' : 'S';
  if (mode & S_ISVTX) text[9] = (mode & S_IXOTH) ? 't' : 'T';
  return text;
}

std::string PermissionHint(const DeviceAccess& a) {
  // When the device could not be looked at, owner, group and mode are empty, so the short text
  // names only the path.
  const QString reason =
      a.known ? QCoreApplication::translate("tarsimo::port::OpenHints",
                                            "无权打开 %1（属主 %2，属组 %3，权限 %4）。")
                    .arg(q(a.devicePath), q(a.ownerName), q(a.groupName), q(ModeText(a.mode)))
              : QCoreApplication::translate("tarsimo::port::OpenHints", "无权打开 %1。")
                    .arg(q(a.devicePath));
  return (reason + advice(a)).toStdString();
}

std::string HolderHint(const std::string& devicePath, const DeviceHolder& holder) {
  const QString pid = QString::number(holder.pid);
  const QString text =
      holder.name.empty()
          ? QCoreApplication::translate("tarsimo::port::OpenHints", "%1 正被进程 %2 使用。")
                .arg(q(devicePath), pid)
          : QCoreApplication::translate("tarsimo::port::OpenHints", "%1 正被进程 %2（%3）使用。")
                .arg(q(devicePath), pid, q(holder.name));
  return text.toStdString();
}

}  // namespace tarsimo::port
