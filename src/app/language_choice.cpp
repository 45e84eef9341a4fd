/*
 * Builds an exclusive pair of menu entries whose clicks end in Choose(), which stores the pick and
 * leaves the language in use as it is.
 */
#include "language_choice.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <string>

#include "common/error_display.h"
#include "settings/added_settings.h"
#include "ui_language.h"

namespace tarsimo::app {

LanguageChoice::LanguageChoice(settings::AddedSettings& store, QMenu& helpMenu)
    : QObject(&helpMenu),
      setting_(store.DeclareString(kLanguageKey, UiLanguageValue(UiLanguage::Chinese))),
      group_(new QActionGroup(this)) {
  // Both languages name the menu, so that a reader of either finds it.
  QMenu* menu = helpMenu.addMenu(tr("语言 / &Language"));
  menu->setObjectName(QStringLiteral("LanguageMenu"));
  // Each language by its own name.
  const struct {
    UiLanguage language;
    QString text;
    const char* objectName;
  } entries[] = {
      {UiLanguage::Chinese, tr("中文"), "LanguageChinese"},
      {UiLanguage::English, tr("English"), "LanguageEnglish"},
  };
  for (const auto& entry : entries) {
    QAction* action = menu->addAction(entry.text);
    action->setObjectName(QString::fromLatin1(entry.objectName));
    action->setCheckable(true);
    action->setChecked(entry.language == InstalledUiLanguage());
    group_->addAction(action);
    connect(action, &QAction::triggered, this,
            [this, language = entry.language] { Choose(language); });
  }
}

UiLanguage LanguageChoice::Chosen() const {
  return UiLanguageFromValue(setting_.Value());
}

void LanguageChoice::Choose(UiLanguage language) {
  // Index 1 is English by the order of entries in the constructor, so the two must change
  // together. setChecked() emits toggled, not triggered, so Choose() is not entered again.
  group_->actions().at(language == UiLanguage::English ? 1 : 0)->setChecked(true);
  if (language == Chosen()) return;
  setting_.Set(UiLanguageValue(language));
  // Running in Chinese, picking English stores it and shows the message; picking Chinese again
  // stores that silently, as the next start then changes nothing.
  if (language != InstalledUiLanguage()) ShowSystemMessage(tr("界面语言将在下次启动时改变。"));
}

}  // namespace tarsimo::app
