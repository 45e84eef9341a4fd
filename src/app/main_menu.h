#pragma once
// The menu bar above the receive view, where the choices beyond the window's own controls
// live. Its menus start empty; the window fills them, one line an entry:
// - AddCommand: an entry that runs a handler inside the default handler's guard, as
//   the window's buttons run theirs;
// - AddMirror: a checkable entry that stands for one of the window's check boxes,
//   kept in step with it both ways; checking it sets the box, which runs the box's
//   own handler;
// - AddChoice: a checkable entry, unchecked, whose checked state is a choice of the
//   window that no check box holds.
// The menus open with Alt and their letter; no entry takes a key of its own, so the
// window's keys stay as they are.

#include <QMenuBar>
#include <functional>

class QAction;
class QCheckBox;
class QMenu;

namespace tarsimo::app {

class MainMenu : public QMenuBar {
  Q_OBJECT

 public:
  explicit MainMenu(QWidget* parent = nullptr);

  QMenu* const File;
  QMenu* const View;
  QMenu* const Port;
  QMenu* const Send;
  QMenu* const Help;

  static QAction* AddCommand(QMenu* menu, const QString& text, std::function<void()> handler);
  // The entry bears the box's caption.
  static QAction* AddMirror(QMenu* menu, QCheckBox* box);
  static QAction* AddChoice(QMenu* menu, const QString& text);
};

}  // namespace tarsimo::app
