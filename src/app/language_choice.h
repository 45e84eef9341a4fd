#pragma once
// 帮助 → 语言 / Language: 中文 or English, stored in the section of added choices
// (ui_language.h). The entries show the choice that the next start applies; choosing
// another one says that it applies at the next start.

#include <QObject>
#include <string>

class QActionGroup;
class QMenu;

namespace tarsimo::settings {
class AddedSettings;
template <typename T>
class AddedSetting;
}  // namespace tarsimo::settings

namespace tarsimo::app {

enum class UiLanguage;

class LanguageChoice : public QObject {
  Q_OBJECT

 public:
  LanguageChoice(settings::AddedSettings& store, QMenu& helpMenu);

  UiLanguage Chosen() const;
  void Choose(UiLanguage language);

 private:
  settings::AddedSetting<std::string>& setting_;
  QActionGroup* group_;
};

}  // namespace tarsimo::app
