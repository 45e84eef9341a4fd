// Where the settings file lives.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "settings/settings_path.h"

namespace tarsimo::settings {
namespace {

// Checks where the settings file is looked for. Two table tests cover the pure functions:
// SettingsPathFor turns an executable's path into the INI path, and ChooseSettingsPath picks
// between that place and the user's configuration folder from facts passed in. The other two touch
// the real environment: one lets MakeUserSettingsFolder work in a temporary folder, the other
// compares the running program's path with what SettingsPathFor gives.
TEST(SettingsPath, ExtensionReplacedOrAppended) {
  // Only a dot after the last slash starts an extension, so the one in "v1.2" is left alone. A
  // leading dot counts too: ".term" becomes ".INI", whereas std::filesystem's replace_extension
  // would give ".term.INI".
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/tarsimo/tarsimo", "/opt/tarsimo/tarsimo.INI"},
      {"/opt/tarsimo/Term.exe", "/opt/tarsimo/Term.INI"},
      {"/opt/tarsimo/term.tar.gz", "/opt/tarsimo/term.tar.INI"},
      {"/opt/v1.2/tarsimo", "/opt/v1.2/tarsimo.INI"},
      {"/opt/v1.2/tarsimo.bin", "/opt/v1.2/tarsimo.INI"},
      {"/opt/tarsimo/term.", "/opt/tarsimo/term.INI"},
      {"/opt/tarsimo/.term", "/opt/tarsimo/.INI"},
      {"tarsimo", "tarsimo.INI"},
      {"./tarsimo", "./tarsimo.INI"},
      {"/opt/\xD6\xD5\xB6\xCB.exe", "/opt/\xD6\xD5\xB6\xCB.INI"},
  };
  for (auto [exe, ini] : cases)
    EXPECT_EQ(SettingsPathFor(exe), ini) << exe;
}

// An existing file beside the executable wins even if it is read-only or in a system place.
// Without one, the folder must be writable and not a system one.
TEST(SettingsPath, BesideTheExecutableWhenThereOrWritableElseTheUsersOwn) {
  const std::string beside = "/opt/tarsimo/tarsimo.INI";
  const std::string xdg = "/run/cfg/tarsimo/tarsimo.INI";
  const std::string home = "/home/u/.config/tarsimo/tarsimo.INI";
  struct Case {
    bool exists, writable, system;
    // Used only when it is an absolute path; unset, empty and relative values all lead to .config
    // under the home folder.
    std::optional<std::string> xdgConfigHome;
    std::string expected;
  };
  const Case cases[] = {
      {true, false, false, "/run/cfg", beside},  {false, true, false, "/run/cfg", beside},
      {true, true, true, std::nullopt, beside},  {true, false, true, "/run/cfg", beside},
      {false, false, false, "/run/cfg", xdg},    {false, true, true, "/run/cfg", xdg},
      {false, false, false, std::nullopt, home}, {false, true, true, std::nullopt, home},
      {false, false, false, "", home},           {false, false, false, "relative/cfg", home},
  };
  for (const Case& c : cases) {
    // Filled by position, with three bools in a row: the compiler would not notice two of them
    // swapped.
    const SettingsPlace place{beside, c.exists, c.writable, c.system, c.xdgConfigHome, "/home/u"};
    EXPECT_EQ(ChooseSettingsPath(place), c.expected)
        << "exists " << c.exists << " writable " << c.writable << " system " << c.system
        << " XDG_CONFIG_HOME " << c.xdgConfigHome.value_or("(unset)");
  }
}

TEST(SettingsPath, OnlyTheUsersOwnFileGetsItsFolderMade) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  const std::string root = QFile::encodeName(config.path()).toStdString();
  ASSERT_EQ(setenv("XDG_CONFIG_HOME", root.c_str(), 1), 0);
  // With XDG_CONFIG_HOME set to root, the user's own file is root/tarsimo/tarsimo.INI, so this
  // path must create nothing and the next one its folder.
  MakeUserSettingsFolder(root + "/other/tarsimo.INI");
  MakeUserSettingsFolder(root + "/tarsimo/tarsimo.INI");
  // The variable belongs to the whole process, so it is removed before the temporary folder it
  // names disappears.
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_FALSE(std::filesystem::exists(root + "/other"));
  EXPECT_TRUE(std::filesystem::is_directory(root + "/tarsimo"));
}

TEST(SettingsPath, OfTheRunningProgramIsBesideItsExecutable) {
  // QCoreApplication keeps references to argc and argv, so both must outlive app.
  int argc = 1;
  char name[] = "settings_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  // Follows the link to the real executable, so the comparison does not depend on how the test was
  // started.
  const std::string exe = std::filesystem::canonical("/proc/self/exe").string();
  EXPECT_EQ(ApplicationSettingsPath(), SettingsPathFor(exe));
}

}  // namespace
}  // namespace tarsimo::settings
