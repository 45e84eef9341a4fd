#pragma once
// The program's version as the status bar and the system information show it.

#include <QCoreApplication>
#include <QString>

namespace tarsimo::app {

inline QString VersionText() {
  return QCoreApplication::translate("tarsimo::app::TMainForm", "版本号：V1.18");
}

}  // namespace tarsimo::app
