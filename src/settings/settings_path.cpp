#include "settings/settings_path.h"

#include <QCoreApplication>
#include <QFile>

namespace tarsimo::settings {

std::string SettingsPathFor(std::string_view executablePath) {
#ifdef _WIN32
  constexpr std::string_view kSeparators = "/\\";
#else
  constexpr std::string_view kSeparators = "/";
#endif
  const std::size_t lastSeparator = executablePath.find_last_of(kSeparators);
  const std::size_t nameStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
  const std::size_t dot = executablePath.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && dot >= nameStart;
  std::string path(executablePath.substr(0, hasExtension ? dot : executablePath.size()));
  path += ".INI";
  return path;
}

std::string ApplicationSettingsPath() {
  return SettingsPathFor(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
}

}  // namespace tarsimo::settings
