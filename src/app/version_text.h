#pragma once
// The program's version as the status bar and the system information show it.

#include <QString>

namespace tarsimo::app {

inline QString VersionText() {
  return QStringLiteral("版本号：V1.18");
}

}  // namespace tarsimo::app
