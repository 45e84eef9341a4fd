#include "app/status_bar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "common/frame_pacer.h"

namespace tarsimo::app {

namespace {
constexpr int kFixedWidths[] = {200, 120, 120};

// A panel whose size never depends on its text, so that a new text (the counters,
// many times a second) costs the layout no measuring of it. Its one line of plain
// text is drawn where QLabel draws it (left, after the indent, centred in height),
// without the layout of a text that might wrap at every paint.
class FixedSizePanel : public QLabel {
 public:
  FixedSizePanel(QWidget* parent, int width) : QLabel(parent), width_(width) {}
  QSize sizeHint() const override { return {width_, TStatusBar::kHeight}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    const QString shown = text();
    if (textFormat() == Qt::RichText || Qt::mightBeRichText(shown) ||
        shown.contains(QLatin1Char('\n')) || wordWrap() || indent() < 0 || !isEnabled() ||
        alignment() != kAlignment || layoutDirection() != Qt::LeftToRight)
      return QLabel::paintEvent(e);
    QPainter painter(this);
    drawFrame(&painter);
    const QRect r = contentsRect().adjusted(margin() + indent(), margin(), -margin(), -margin());
    const QFontMetricsF metrics(font());
    const double top = r.y() + (r.height() - (metrics.ascent() + metrics.descent())) / 2;
    painter.setClipRect(r);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QPointF(r.x(), top + metrics.ascent()), shown);
  }

 private:
  static constexpr Qt::Alignment kAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  int width_;
};
}  // namespace

TStatusBar::TStatusBar(QWidget* parent)
    : QWidget(parent), pacer_(std::make_unique<FramePacer>([this] { ShowTexts(); })) {
  setFixedHeight(kHeight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < kPanelCount; ++i) {
    const bool fixed = i < kPanelCount - 1;
    auto* panel = new FixedSizePanel(this, fixed ? kFixedWidths[i] : 0);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setIndent(2);
    // Of a fixed height too: a widget of fixed size tells no layout of a new text.
    panel->setFixedHeight(kHeight);
    if (fixed) {
      panel->setFixedWidth(kFixedWidths[i]);
      layout->addWidget(panel);
    } else {
      panel->setMinimumWidth(0);
      layout->addWidget(panel, 1);
    }
    panels_[static_cast<std::size_t>(i)] = panel;
  }
}

TStatusBar::~TStatusBar() = default;

QString TStatusBar::PanelText(int index) const {
  return texts_.at(static_cast<std::size_t>(index));
}

void TStatusBar::SetPanelText(int index, const QString& text) {
  QString& kept = texts_.at(static_cast<std::size_t>(index));
  if (kept == text) return;
  kept = text;
  // A panel's first text shows at once: only later ones can come many times a second.
  QLabel* panel = panels_.at(static_cast<std::size_t>(index));
  if (panel->text().isEmpty()) return panel->setText(text);
  pacer_->Request();
}

void TStatusBar::ShowTexts() {
  for (std::size_t i = 0; i < panels_.size(); ++i)
    panels_[i]->setText(texts_[i]);
}

void TStatusBar::SetPanelNumber(int index, const QString& prefix, std::int32_t value) {
  SetPanelText(index, prefix + QString::number(value));
}

}  // namespace tarsimo::app
