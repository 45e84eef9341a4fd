#pragma once
// The about box's place until the box itself is built: an empty modal dialog, so
// that the window can create it hidden at start-up and show it on "系统信息".

#include <QDialog>

namespace tarsimo::app {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);
};

}  // namespace tarsimo::app
