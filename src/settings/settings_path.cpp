/*
 * Works out which settings file the running program uses and makes the per-user folder when that
 * file needs one. ApplicationSettingsPath gathers the facts from Qt, the file system and the
 * environment into a SettingsPlace, and ChooseSettingsPath decides from those facts alone, without
 * touching the disk. UserSettingsPath builds the per-user path for both the choice and
 * MakeUserSettingsFolder, so the two agree as long as the environment stays the same.
 */
#include "settings/settings_path.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tarsimo::settings {

namespace {

std::string UserSettingsPath(const std::optional<std::string>& xdgConfigHome,
                             const std::string& home) {
  // The empty test must come before front(), which is undefined on an empty string.
  const bool usable = xdgConfigHome && !xdgConfigHome->empty() && xdgConfigHome->front() == '/';
  const std::filesystem::path config =
      usable ? std::filesystem::path(*xdgConfigHome) : std::filesystem::path(home) / ".config";
  return (config / "tarsimo" / "tarsimo.INI").string();
}

std::optional<std::string> XdgConfigHome() {
  const char* value = std::getenv("XDG_CONFIG_HOME");
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string Home() {
  return QFile::encodeName(QDir::homePath()).toStdString();
}

// The folders that packages install programs into; the administrator may write them,
// but a settings file there would be every user's and owned by none.
bool IsSystemProgramFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // equivalent() compares the folders themselves, not their spelling, so a symbolic link to
  // /usr/bin matches too; a comparison that fails counts as no match.
  for (const char* system : {"/usr/bin", "/usr/local/bin"})
    if (std::filesystem::equivalent(folder, system, error)) return true;
  return false;
}

}  // namespace

std::string SettingsPathFor(std::string_view executablePath) {
#ifdef _WIN32
  constexpr std::string_view kSeparators = "/\\";
#else
  constexpr std::string_view kSeparators = "/";
#endif
  const std::size_t lastSeparator = executablePath.find_last_of(kSeparators);
  const std::size_t nameStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
  const std::size_t dot = executablePath.rfind('.');
  // For "/opt/a.b/run.x" nameStart is 9 and dot is 12, so the first 12 characters are kept, giving
  // "/opt/a.b/run.INI".
  const bool hasExtension = dot != std::string_view::npos && dot >= nameStart;
  std::string path(executablePath.substr(0, hasExtension ? dot : executablePath.size()));
  path += ".INI";
  return path;
}

std::string ChooseSettingsPath(const SettingsPlace& place) {
  if (place.besideExists || (place.folderWritable && !place.systemFolder)) return place.besidePath;
  return UserSettingsPath(place.xdgConfigHome, place.home);
}

std::string ApplicationSettingsPath() {
  const std::filesystem::path executable(
      QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
  SettingsPlace place;
  place.besidePath = SettingsPathFor(executable.string());
  std::error_code error;
  // symlink_status does not follow links, so even a dangling link beside the executable counts as
  // an existing file.
  place.besideExists =
      std::filesystem::exists(std::filesystem::symlink_status(place.besidePath, error));
  const std::filesystem::path folder = executable.parent_path();
  place.folderWritable = ::access(folder.c_str(), W_OK) == 0;
  place.systemFolder = IsSystemProgramFolder(folder);
  place.xdgConfigHome = XdgConfigHome();
  place.home = Home();
  return ChooseSettingsPath(place);
}

void MakeUserSettingsFolder(const std::string& path) {
  if (path != UserSettingsPath(XdgConfigHome(), Home())) return;
  std::error_code error;  // a folder that cannot be made fails the write, which reports it
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
}

}  // namespace tarsimo::settings
