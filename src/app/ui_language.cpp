/*
 * Turns the stored value into a language and keeps at most one QTranslator installed for it.
 * Whether that translator exists is the only record of the language in use: none means Chinese.
 */
#include "ui_language.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

#include "settings/added_settings.h"
#include "settings/ini_document.h"

namespace tarsimo::app {
namespace {

constexpr const char* kEnglishValue = "en";
constexpr const char* kChineseValue = "zh";
// Built from translations/tarsimo_en.ts and embedded in the program.
constexpr const char* kEnglishCatalogue = ":/i18n/tarsimo_en.qm";

std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

}  // namespace

std::string UiLanguageValue(UiLanguage language) {
  return language == UiLanguage::English ? kEnglishValue : kChineseValue;
}

UiLanguage UiLanguageFromValue(const std::string& value) {
  // The match is exact: "EN" gives Chinese too.
  return value == kEnglishValue ? UiLanguage::English : UiLanguage::Chinese;
}

UiLanguage StoredUiLanguage(const settings::IniDocument& ini) {
  return UiLanguageFromValue(ini.ReadString(settings::kAddedSection, kLanguageKey, kChineseValue));
}

void InstallUiLanguage(UiLanguage language) {
  std::unique_ptr<QTranslator>& installed = Installed();
  // The old translator leaves the application before it is destroyed, also when the same language
  // is chosen again.
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  if (language == UiLanguage::Chinese) return;
  auto translator = std::make_unique<QTranslator>();
  // When the catalogue does not load, nothing is installed, and InstalledUiLanguage then answers
  // Chinese.
  if (!translator->load(QString::fromLatin1(kEnglishCatalogue))) return;
  QCoreApplication::installTranslator(translator.get());
  installed = std::move(translator);
}

UiLanguage InstalledUiLanguage() {
  return Installed() ? UiLanguage::English : UiLanguage::Chinese;
}

}  // namespace tarsimo::app
