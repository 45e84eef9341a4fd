#pragma once
// A scroll bar that repaints only when what it shows changes. A view that grows by
// a few rows at a time changes the bar's range and value at every write, but the
// slider moves by a pixel only now and then; a plain QScrollBar repaints its whole
// height each time. While the user does not hold the slider, a moved slider is
// repainted at most kRepaintMs after the last repaint: the bar may trail the text by
// that much, its numbers never do. It is painted in bands (paint_bands.h): the
// style's fills of its full height would each wake the raster engine's pool threads.

#include <QImage>
#include <QRect>
#include <QScrollBar>

#include "common/frame_pacer.h"

namespace tarsimo::textedit {

class QuietScrollBar : public QScrollBar {
 public:
  static constexpr int kRepaintMs = 50;

  explicit QuietScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  // What a paint shows of the range and the value.
  struct Look {
    QRect slider;
    bool empty = false;  // nothing to scroll
    bool atMinimum = false;
    bool atMaximum = false;
    bool operator==(const Look&) const = default;
  };
  Look CurrentLook() const;
  void RepaintIfMoved();

  Look painted_;
  bool paintedOnce_ = false;
  bool paintingBand_ = false;
  QImage band_;
  FramePacer repaint_;
};

}  // namespace tarsimo::textedit
