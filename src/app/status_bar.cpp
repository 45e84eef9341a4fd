#include "app/status_bar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tarsimo::app {

namespace {
constexpr int kFixedWidths[] = {200, 120, 120};
}

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < kPanelCount; ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setIndent(2);
    if (i < kPanelCount - 1) {
      panel->setFixedWidth(kFixedWidths[i]);
      layout->addWidget(panel);
    } else {
      panel->setMinimumWidth(0);
      layout->addWidget(panel, 1);
    }
    panels_[static_cast<std::size_t>(i)] = panel;
  }
}

QString TStatusBar::PanelText(int index) const {
  return Panel(index)->text();
}

void TStatusBar::SetPanelText(int index, const QString& text) {
  Panel(index)->setText(text);
}

void TStatusBar::SetPanelNumber(int index, const QString& prefix, std::int32_t value) {
  SetPanelText(index, prefix + QString::number(value));
}

}  // namespace tarsimo::app
