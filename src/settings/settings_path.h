#pragma once
// Where the settings file lives.
//
// Beside the executable, named after it: the executable's path with everything from
// the last "." of its file name on replaced by ".INI"; a file name without "." gets
// ".INI" appended. Only the file name counts: a "." in a folder name is no extension
// ("/opt/v1.2/tarsimo" gives "/opt/v1.2/tarsimo.INI"). A file name starting with its
// only "." ("/x/.term") is all extension and gives "/x/.INI". On Windows "\"
// separates folders too.
//
// The file beside the executable is used when it exists or when the user may write
// its folder (a copy unpacked into a folder of its own), unless that folder is
// /usr/bin or /usr/local/bin, which the administrator may write but which are no
// place for one user's file. Otherwise (an installed program) each user has the file
// $XDG_CONFIG_HOME/tarsimo/tarsimo.INI, ~/.config standing in for XDG_CONFIG_HOME
// when that is unset, empty or not an absolute path; its folder is made at the
// first close.

#include <optional>
#include <string>
#include <string_view>

namespace tarsimo::settings {

std::string SettingsPathFor(std::string_view executablePath);

// What the choice of the settings file looks at.
struct SettingsPlace {
  std::string besidePath;  // SettingsPathFor(the executable)
  bool besideExists = false;
  bool folderWritable = false;  // the user may write the executable's folder
  bool systemFolder = false;    // the executable's folder is /usr/bin or /usr/local/bin
  std::optional<std::string> xdgConfigHome;  // nothing when unset
  std::string home;                          // HOME
};

std::string ChooseSettingsPath(const SettingsPlace& place);

// The settings path of the running program, from
// QCoreApplication::applicationFilePath() (an existing QCoreApplication is needed)
// and the environment, in the file system's 8-bit encoding.
std::string ApplicationSettingsPath();

// Makes the folder of `path`, with its parents, when `path` is the user's own
// settings file of this environment; any other path is left alone, so that a
// missing folder stays a failure to write.
void MakeUserSettingsFolder(const std::string& path);

}  // namespace tarsimo::settings
