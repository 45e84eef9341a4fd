#pragma once
// The plot window (视图 → 绘图): the curves of the numbers in the received lines, a
// legend that hides and shows each series, and the plot's commands.
//
// Principles of operation
// - The window takes the feed's pending samples into its store once per screen
//   refresh while it is shown and not paused, and redraws only when something came.
//   Paused or closed, it takes nothing; the feed keeps the samples meanwhile (up to
//   the samples held per series), and the next take shows them.
// - The x axis is the arrival time in seconds since the plot started, or the sample
//   number (the line's number among the lines that held a number). y follows the
//   shown series' values, or the limits typed.
// - Clearing empties the store and starts time and sample numbers again; the series
//   and their colours stay.

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/encoding.h"
#include "plot/plot_feed.h"
#include "plot/sample_store.h"
#include "plot/window/plot_look.h"
#include "plot/window/plot_surface.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace tarsimo::plot {

class PlotWindow : public QWidget {
  Q_OBJECT

 public:
  using SurfaceFactory = std::function<std::unique_ptr<PlotSurface>(QWidget* parent)>;

  // Without a factory the plot is drawn with QPainter (painter_surface.h).
  explicit PlotWindow(std::shared_ptr<PlotFeed> feed, QWidget* parent = nullptr,
                      SurfaceFactory factory = {});
  ~PlotWindow() override;

  void SetXAxis(XAxis axis);
  XAxis Axis() const { return look_.axis; }
  // Samples held per series, 1 to kMaxSamplesHeld.
  void SetSamplesHeld(std::size_t samples);
  std::size_t SamplesHeld() const { return store_.Capacity(); }
  // The encoding the series' names are read in (the views' encoding).
  void SetEncoding(Encoding encoding);
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }
  void Clear();
  // What the store holds, and the picture of the curves. Each file is written whole
  // or not at all (a file there before stays as it was); on failure false, with the
  // system's reason in *error.
  bool ExportCsv(const QString& path, QString* error = nullptr) const;
  bool ExportPng(const QString& path, QString* error = nullptr);

  const SampleStore& Store() const { return store_; }
  PlotSurface& Surface() { return *surface_; }
  // Takes the pending samples now, as the next refresh would.
  void Take();

 signals:
  // The x axis or the samples held changed (the choices the window keeps).
  void ChoicesChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildControls();
  void RefreshLegend();
  void RefreshSkipped();
  void ReadYLimits();
  void Redraw();
  void RunTimer();
  void AskCsv();
  void AskPng();
  // Asks for a file name, `name` in the folder chosen last, and writes it.
  void AskExport(const QString& title, const QString& name,
                 const std::function<bool(const QString&, QString*)>& write);

  std::shared_ptr<PlotFeed> feed_;
  SampleStore store_;
  PlotLook look_;
  Encoding encoding_ = Encoding::kGb18030;
  bool paused_ = false;
  std::uint64_t drawnVersion_ = ~std::uint64_t{0};
  QTimer refresh_;
  std::unique_ptr<PlotSurface> surface_;
  QComboBox* axisBox_ = nullptr;
  QCheckBox* autoYBox_ = nullptr;
  QLineEdit* yMinEdit_ = nullptr;
  QLineEdit* yMaxEdit_ = nullptr;
  QSpinBox* samplesBox_ = nullptr;
  QPushButton* pauseButton_ = nullptr;
  QLabel* skippedLabel_ = nullptr;
  QWidget* legend_ = nullptr;
  QVBoxLayout* legendLayout_ = nullptr;
  std::vector<QCheckBox*> legendBoxes_;
  QString exportFolder_;
};

}  // namespace tarsimo::plot
