#pragma once
// A filled circle of a fixed size, the port-state lamp.

#include <QColor>
#include <QWidget>

namespace tarsimo::app {

class TShape : public QWidget {
  Q_OBJECT

 public:
  explicit TShape(QWidget* parent = nullptr);

  QColor BrushColor() const { return brush_; }
  void SetBrushColor(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor brush_{Qt::white};
};

}  // namespace tarsimo::app
