#pragma once
// The language of the user interface: Chinese (the texts as written in the program)
// or English (the translation embedded in the program, translations/tarsimo_en.ts).
//
// Principles of operation
// - The choice is read from the section of added choices (Language=en; anything
//   else, or no key, is Chinese) when the main window is created, before any of its
//   texts is made, and applies to every text made from then on. A choice made in the
//   running program (帮助 → 语言 / Language) is stored at the close and applies at the
//   next start: the texts already shown stay as they are.
// - Chinese installs no translation at all, so every text is the program's own.

#include <QString>
#include <string>

namespace tarsimo::settings {
class IniDocument;
}

namespace tarsimo::app {

enum class UiLanguage { Chinese, English };

inline constexpr const char* kLanguageKey = "Language";

// The value stored for each language, and the language a stored value means.
std::string UiLanguageValue(UiLanguage language);
UiLanguage UiLanguageFromValue(const std::string& value);
UiLanguage StoredUiLanguage(const settings::IniDocument& ini);

// Makes `language` the one of every text translated from now on (for the whole
// application; a second call replaces the first).
void InstallUiLanguage(UiLanguage language);
UiLanguage InstalledUiLanguage();

}  // namespace tarsimo::app
