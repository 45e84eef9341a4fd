#pragma once
// A label that reports a left-button click (press and release inside it), for the
// about box's publisher line.

#include <QLabel>

namespace tarsimo::about {

class ClickLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool pressed_ = false;
};

}  // namespace tarsimo::about
