#include "app/main_menu.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

#include "common/error_display.h"

namespace tarsimo::app {

namespace {

QMenu* NewMenu(QMenuBar* bar, const char* name, const QString& title) {
  QMenu* menu = bar->addMenu(title);
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

}  // namespace

MainMenu::MainMenu(QWidget* parent)
    : QMenuBar(parent),
      File(NewMenu(this, "FileMenu", tr("文件(&F)"))),
      View(NewMenu(this, "ViewMenu", tr("视图(&V)"))),
      Port(NewMenu(this, "PortMenu", tr("端口(&P)"))),
      Send(NewMenu(this, "SendMenu", tr("发送(&S)"))),
      Help(NewMenu(this, "HelpMenu", tr("帮助(&H)"))) {
  // The bar stays in the window on every desktop, also where menus could move into
  // a global bar, so the window looks the same everywhere.
  setNativeMenuBar(false);
}

QAction* MainMenu::AddCommand(QMenu* menu, const QString& text, std::function<void()> handler) {
  QAction* action = menu->addAction(text);
  connect(action, &QAction::triggered, menu, Guarded(std::move(handler)));
  return action;
}

QAction* MainMenu::AddMirror(QMenu* menu, QCheckBox* box) {
  QAction* action = menu->addAction(box->text());
  action->setCheckable(true);
  action->setChecked(box->isChecked());
  // A box set from code (the settings, a handler) shows in the entry too; the entry
  // changes the box only when the user chooses it, so the two never echo.
  connect(box, &QCheckBox::toggled, action, &QAction::setChecked);
  connect(action, &QAction::triggered, box, &QCheckBox::setChecked);
  return action;
}

QAction* MainMenu::AddChoice(QMenu* menu, const QString& text) {
  QAction* action = menu->addAction(text);
  action->setCheckable(true);
  return action;
}

}  // namespace tarsimo::app
