// Where the settings file lives.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "settings/settings_path.h"

namespace tarsimo::settings {
namespace {

TEST(SettingsPath, ExtensionReplacedOrAppended) {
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

TEST(SettingsPath, OfTheRunningProgramIsBesideItsExecutable) {
  int argc = 1;
  char name[] = "settings_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  const std::string exe = std::filesystem::canonical("/proc/self/exe").string();
  EXPECT_EQ(ApplicationSettingsPath(), SettingsPathFor(exe));
}

}  // namespace
}  // namespace tarsimo::settings
