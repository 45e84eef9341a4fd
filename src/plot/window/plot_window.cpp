/*
 * Joins the feed, the sample store and the drawing surface in one window. A timer calls Take,
 * which moves pending samples into the store and redraws if the store's version has changed. The
 * controls change the look or the store and then hand both to the surface, through Redraw or
 * directly. Legend boxes, colours and hidden flags share one index, the series id, and grow
 * together in RefreshLegend.
 */
#include "plot/window/plot_window.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "plot/window/painter_surface.h"
#include "plot/window/series_text.h"
#include "plot/window/whole_file.h"

namespace tarsimo::plot {
namespace {

QIcon ColourIcon(const QColor& colour) {
  QPixmap swatch(16, 4);
  swatch.fill(colour);
  return QIcon(swatch);
}

}  // namespace

PlotWindow::PlotWindow(std::shared_ptr<PlotFeed> feed, QWidget* parent, SurfaceFactory factory)
    : QWidget(parent, Qt::Window), feed_(std::move(feed)) {
  setObjectName(QStringLiteral("PlotWindow"));
  setWindowTitle(tr("绘图"));
  // The surface must exist before BuildControls, which places its widget in the layout. As a
  // member it is destroyed before the QWidget base, so a surface that is itself a child widget has
  // left the child list by the time the base deletes its children.
  surface_ = factory ? factory(this) : std::make_unique<PainterSurface>(this);
  BuildControls();
  // The timer is only connected here; RunTimer starts it once the window is visible.
  connect(&refresh_, &QTimer::timeout, this, [this] { Take(); });
  resize(820, 480);
}

PlotWindow::~PlotWindow() = default;

void PlotWindow::BuildControls() {
  axisBox_ = new QComboBox(this);
  axisBox_->setObjectName(QStringLiteral("AxisBox"));
  axisBox_->addItem(tr("时间（秒）"));
  axisBox_->addItem(tr("样本序号"));
  // Connected after the items are added, because adding the first one already changes the current
  // index.
  connect(axisBox_, &QComboBox::currentIndexChanged, this,
          [this](int index) { SetXAxis(index == 1 ? XAxis::Sample : XAxis::Seconds); });

  autoYBox_ = new QCheckBox(tr("Y 自动"), this);
  autoYBox_->setObjectName(QStringLiteral("AutoYBox"));
  autoYBox_->setChecked(true);
  yMinEdit_ = new QLineEdit(QStringLiteral("0"), this);
  yMinEdit_->setObjectName(QStringLiteral("YMinEdit"));
  yMaxEdit_ = new QLineEdit(QStringLiteral("100"), this);
  yMaxEdit_->setObjectName(QStringLiteral("YMaxEdit"));
  for (QLineEdit* edit : {yMinEdit_, yMaxEdit_}) {
    edit->setMaximumWidth(90);
    edit->setEnabled(false);
    connect(edit, &QLineEdit::editingFinished, this, [this] { ReadYLimits(); });
  }
  // Unticking reads the fields at once, so their 0 and 100 replace the look's initial 0 and 1
  // without an edit.
  connect(autoYBox_, &QCheckBox::toggled, this, [this](bool on) {
    yMinEdit_->setEnabled(!on);
    yMaxEdit_->setEnabled(!on);
    ReadYLimits();
  });

  samplesBox_ = new QSpinBox(this);
  samplesBox_->setObjectName(QStringLiteral("SamplesBox"));
  samplesBox_->setRange(1, static_cast<int>(kMaxSamplesHeld));
  samplesBox_->setValue(static_cast<int>(kDefaultSamplesHeld));
  samplesBox_->setGroupSeparatorShown(true);
  samplesBox_->setToolTip(tr("每条曲线保留的样本数"));
  // Waits for the end of editing: typing 5000 digit by digit would otherwise pass through a
  // capacity of 5 and drop points on the way.
  connect(samplesBox_, &QSpinBox::editingFinished, this,
          [this] { SetSamplesHeld(static_cast<std::size_t>(samplesBox_->value())); });

  pauseButton_ = new QPushButton(tr("暂停"), this);
  pauseButton_->setObjectName(QStringLiteral("PauseButton"));
  pauseButton_->setCheckable(true);
  connect(pauseButton_, &QPushButton::toggled, this, [this](bool on) { SetPaused(on); });
  auto* clear = new QPushButton(tr("清除"), this);
  clear->setObjectName(QStringLiteral("ClearButton"));
  connect(clear, &QPushButton::clicked, this, [this] { Clear(); });
  auto* csv = new QPushButton(tr("导出 CSV…"), this);
  csv->setObjectName(QStringLiteral("CsvButton"));
  connect(csv, &QPushButton::clicked, this, [this] { AskCsv(); });
  auto* png = new QPushButton(tr("导出 PNG…"), this);
  png->setObjectName(QStringLiteral("PngButton"));
  connect(png, &QPushButton::clicked, this, [this] { AskPng(); });

  skippedLabel_ = new QLabel(this);
  skippedLabel_->setObjectName(QStringLiteral("SkippedLabel"));
  RefreshSkipped();

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(tr("X 轴："), this));
  bar->addWidget(axisBox_);
  bar->addSpacing(8);
  bar->addWidget(autoYBox_);
  bar->addWidget(new QLabel(tr("最小"), this));
  bar->addWidget(yMinEdit_);
  bar->addWidget(new QLabel(tr("最大"), this));
  bar->addWidget(yMaxEdit_);
  bar->addSpacing(8);
  bar->addWidget(new QLabel(tr("保留样本："), this));
  bar->addWidget(samplesBox_);
  bar->addStretch(1);
  bar->addWidget(pauseButton_);
  bar->addWidget(clear);
  bar->addWidget(csv);
  bar->addWidget(png);

  legend_ = new QWidget;
  legend_->setObjectName(QStringLiteral("Legend"));
  legendLayout_ = new QVBoxLayout(legend_);
  legendLayout_->setContentsMargins(4, 4, 4, 4);
  // The stretch stays the last item and holds the entries at the top; RefreshLegend inserts before
  // it.
  legendLayout_->addStretch(1);
  auto* legendArea = new QScrollArea(this);
  // The legend is made without a parent because the scroll area takes ownership of it here.
  legendArea->setWidget(legend_);
  legendArea->setWidgetResizable(true);
  legendArea->setFixedWidth(150);

  auto* middle = new QHBoxLayout;
  middle->addWidget(surface_->Widget(), 1);
  middle->addWidget(legendArea);

  auto* whole = new QVBoxLayout(this);
  whole->addLayout(bar);
  whole->addLayout(middle, 1);
  whole->addWidget(skippedLabel_);
}

// Setting the box to a new index emits its signal, which calls this method again. That inner call
// does the work, and the outer one then finds the axis already equal and returns, so
// ChoicesChanged is emitted once.
void PlotWindow::SetXAxis(XAxis axis) {
  axisBox_->setCurrentIndex(axis == XAxis::Sample ? 1 : 0);
  if (look_.axis == axis) return;
  look_.axis = axis;
  Redraw();
  emit ChoicesChanged();
}

// Clamps first and writes the result back to the box, so 0 shows as 1. The store and the feed get
// the same limit, so that samples waiting in the feed are held to the same number as those in the
// store.
void PlotWindow::SetSamplesHeld(std::size_t samples) {
  samples = std::clamp<std::size_t>(samples, 1, kMaxSamplesHeld);
  samplesBox_->setValue(static_cast<int>(samples));
  if (samples == store_.Capacity()) return;
  store_.SetCapacity(samples);
  feed_->SetRowsHeld(samples);
  Redraw();
  emit ChoicesChanged();
}

// Renames the entries that exist; later ones read encoding_ when RefreshLegend makes them. The
// loop is bounded by the boxes, since the store may hold series that have no box yet.
void PlotWindow::SetEncoding(Encoding encoding) {
  encoding_ = encoding;
  const std::vector<Series>& all = store_.AllSeries();
  for (std::size_t id = 0; id < legendBoxes_.size(); ++id)
    legendBoxes_[id]->setText(SeriesText(all[id].name, encoding));
}

// Setting the button re-enters this method through its toggled signal, and the comparison with
// paused_ stops the second pass. Resuming takes the waiting samples at once instead of after the
// next tick.
void PlotWindow::SetPaused(bool paused) {
  pauseButton_->setChecked(paused);
  if (paused_ == paused) return;
  paused_ = paused;
  pauseButton_->setText(paused ? tr("继续") : tr("暂停"));
  RunTimer();
  if (!paused) Take();
}

// The feed restarts before the store is emptied, so the batch taken next comes from after the
// restart. Adding that batch also brings the store the feed's current restart count. Redraw is
// called without a version check and so clears the picture while paused too.
void PlotWindow::Clear() {
  feed_->Restart();
  store_.Clear();
  store_.Add(feed_->Take());
  Redraw();
}

void PlotWindow::Take() {
  store_.Add(feed_->Take());
  // drawnVersion_ starts with all bits set and the store's version at 0, so the first take draws
  // even when no sample has come.
  if (store_.Version() != drawnVersion_) Redraw();
  // Run again after each take, because the last paint's duration may call for another interval.
  RunTimer();
}

void PlotWindow::Redraw() {
  drawnVersion_ = store_.Version();
  // Comes before Show, because it adds the colours and hidden flags of new series to the look that
  // is handed over.
  RefreshLegend();
  RefreshSkipped();
  surface_->Show(store_, look_);
}

// Adds boxes only for series that have none: with 2 boxes and 3 series, one is made, for id 2.
// Existing boxes are left alone, so a hidden series stays hidden when the plot is cleared.
void PlotWindow::RefreshLegend() {
  const std::vector<Series>& all = store_.AllSeries();
  while (legendBoxes_.size() < all.size()) {
    const std::size_t id = legendBoxes_.size();
    const QColor colour = SeriesColour(id);
    look_.colours.push_back(colour);
    look_.hidden.push_back(false);
    auto* box = new QCheckBox(SeriesText(all[id].name, encoding_), legend_);
    box->setObjectName(QStringLiteral("LegendEntry%1").arg(id));
    box->setIcon(ColourIcon(colour));
    box->setChecked(true);
    // The id is captured by value, since the loop variable is gone when the box is clicked. Hiding
    // does not change the store's version, so the surface is told directly.
    connect(box, &QCheckBox::toggled, this, [this, id](bool shown) {
      look_.hidden[id] = !shown;
      surface_->Show(store_, look_);
    });
    legendLayout_->insertWidget(legendLayout_->count() - 1, box);
    legendBoxes_.push_back(box);
  }
}

void PlotWindow::RefreshSkipped() {
  skippedLabel_->setText(tr("跳过 %1 行").arg(store_.Skipped()));
}

// Serves both the tick box and the two fields. Limits may be typed in either order, as
// VisibleRange sorts them, but equal or non-finite ones are refused. Usable limits are stored even
// while y is automatic, ready for when it is switched off.
void PlotWindow::ReadYLimits() {
  look_.autoY = autoYBox_->isChecked();
  bool minOk = false, maxOk = false;
  const double lo = yMinEdit_->text().trimmed().toDouble(&minOk);
  const double hi = yMaxEdit_->text().trimmed().toDouble(&maxOk);
  if (minOk && maxOk && std::isfinite(lo) && std::isfinite(hi) && lo != hi) {
    look_.yMin = lo;
    look_.yMax = hi;
  } else if (!look_.autoY) {
    // Limits that give no range are put back as they were.
    yMinEdit_->setText(QString::number(look_.yMin));
    yMaxEdit_->setText(QString::number(look_.yMax));
  }
  surface_->Show(store_, look_);
}

bool PlotWindow::ExportCsv(const QString& path, QString* error) const {
  // Every series in the store is written, including those hidden in the legend, with headers in
  // the encoding the legend uses.
  const std::string text =
      store_.Csv([this](const SeriesName& series) { return SeriesUtf8(series, encoding_); });
  return WriteWholeFile(path, QByteArrayView(text.data(), static_cast<qsizetype>(text.size())),
                        error);
}

bool PlotWindow::ExportPng(const QString& path, QString* error) {
  // Hands over the present store and look first, since grab renders the widget at once. The image
  // is encoded in memory, so a failure there returns before the target file is touched.
  surface_->Show(store_, look_);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!surface_->Widget()->grab().save(&buffer, "PNG")) {
    if (error) *error = tr("无法生成图片");
    return false;
  }
  return WriteWholeFile(path, png, error);
}

void PlotWindow::AskCsv() {
  AskExport(tr("导出 CSV"), QStringLiteral("plot.csv"),
            [this](const QString& path, QString* error) { return ExportCsv(path, error); });
}

void PlotWindow::AskPng() {
  AskExport(tr("导出 PNG"), QStringLiteral("plot.png"),
            [this](const QString& path, QString* error) { return ExportPng(path, error); });
}

void PlotWindow::AskExport(const QString& title, const QString& name,
                           const std::function<bool(const QString&, QString*)>& write) {
  // The suggested name also sets the filter: plot.csv gives "*.csv (*.csv)".
  const QString suffix = QFileInfo(name).suffix();
  const QString path = QFileDialog::getSaveFileName(this, title, QDir(exportFolder_).filePath(name),
                                                    QStringLiteral("*.%1 (*.%1)").arg(suffix),
                                                    nullptr, QFileDialog::DontUseNativeDialog);
  // An empty path means the dialog was cancelled. Otherwise the folder is remembered before
  // writing, so it is kept even if the write fails.
  if (path.isEmpty()) return;
  exportFolder_ = QFileInfo(path).absolutePath();
  QString error;
  if (!write(path, &error))
    QMessageBox::warning(this, windowTitle(),
                         tr("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), error));
}

// The one place that starts or stops the timer. It is called after whatever can change the answer:
// pausing, showing, hiding and each take.
void PlotWindow::RunTimer() {
  if (!isVisible() || paused_) {
    refresh_.stop();
    return;
  }
  const QScreen* shown = screen();
  // Falls back to 60 when there is no screen or its reported rate is not above 1, which also keeps
  // the division below from a zero rate.
  const double rate = shown && shown->refreshRate() > 1 ? shown->refreshRate() : 60.0;
  // At the screen's rate, or slower when painting takes long (very many points), so
  // that paints take at most a quarter of the time.
  const double interval = std::max(1000.0 / rate, 4 * surface_->LastPaintMilliseconds());
  // At 60 Hz a quick paint gives 17 ms and a 50 ms paint gives 200 ms; from 250 ms a paint on, the
  // interval stays at 1000 ms.
  const int milliseconds = std::min(1000, static_cast<int>(std::lround(interval)));
  // Starting a running timer begins its countdown again, so it is left alone unless the interval
  // differs.
  if (!refresh_.isActive() || refresh_.interval() != milliseconds) refresh_.start(milliseconds);
}

void PlotWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RunTimer();
  // Shows what gathered in the feed while the window was hidden without waiting for the first
  // tick.
  if (!paused_) Take();
}

void PlotWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // RunTimer checks isVisible itself, so the same call that starts the timer on showing stops it
  // here.
  RunTimer();
}

}  // namespace tarsimo::plot
