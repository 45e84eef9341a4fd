#pragma once
// The main window's status bar: four panels side by side, 200, 120 and 120 pixels
// wide, the last one reaching to the right end of the bar. Each writer sets a
// panel's whole text. A panel shows its first text at once and later ones at most
// once a frame (a counter written at every arrival repaints about 60 times a
// second); PanelText is always the text last written.

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class QLabel;

namespace tarsimo {
class FramePacer;
}

namespace tarsimo::app {

class TStatusBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelCount = 4;
  static constexpr int kHeight = 19;

  explicit TStatusBar(QWidget* parent = nullptr);
  ~TStatusBar() override;

  QString PanelText(int index) const;
  void SetPanelText(int index, const QString& text);
  // The panel's text as `prefix` followed by `value` in decimal, no grouping.
  void SetPanelNumber(int index, const QString& prefix, std::int32_t value);

  QLabel* Panel(int index) const { return panels_.at(static_cast<std::size_t>(index)); }

 private:
  void ShowTexts();

  std::array<QLabel*, kPanelCount> panels_{};
  std::array<QString, kPanelCount> texts_{};
  std::unique_ptr<FramePacer> pacer_;
};

}  // namespace tarsimo::app
