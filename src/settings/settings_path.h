#pragma once
// Where the settings file lives: beside the executable, named after it.
//
// The executable's path with everything from the last "." of its file name on
// replaced by ".INI"; a file name without "." gets ".INI" appended. Only the file
// name counts: a "." in a folder name is no extension ("/opt/v1.2/tarsimo" gives
// "/opt/v1.2/tarsimo.INI"). A file name starting with its only "." ("/x/.term")
// is all extension and gives "/x/.INI". On Windows "\" separates folders too.

#include <string>
#include <string_view>

namespace tarsimo::settings {

std::string SettingsPathFor(std::string_view executablePath);

// The settings path of the running program, from
// QCoreApplication::applicationFilePath() (an existing QCoreApplication is needed),
// in the file system's 8-bit encoding.
std::string ApplicationSettingsPath();

}  // namespace tarsimo::settings
