// 视图 → 绘图: the plot window over the numbers of the received lines (plot/). The
// port's worker feeds the plot, so the view's state (display mode, 停止显示, a full
// or cleared view) does not matter to it; it reads its series' names in the views'
// encoding. The window is made at the first use and follows the port from then on,
// also while it is closed; closing only hides it.
// Its x axis and the samples it holds are kept in the section of added choices as
// PlotXAxis=0/1 (seconds, sample number) and PlotSamples=<samples per series>.

#include <QMenu>

#include "app/commmain.h"
#include "app/main_menu.h"
#include "plot/plot_feed.h"
#include "plot/window/plot_window.h"
#include "port/receive_fanout.h"
#include "settings/added_settings.h"

namespace tarsimo::app {

port::ReceiveFanout& TMainForm::ReceiveTakers() {
  if (!receiveTakers_) {
    receiveTakers_ = std::make_shared<port::ReceiveFanout>();
    ComPort1->SetReceiveSink(receiveTakers_);
  }
  return *receiveTakers_;
}

void TMainForm::AddPlotEntry(QMenu* menu) {
  // Made now, so that the takers know from the port's first byte where a line ends.
  ReceiveTakers();
  plotAxisSetting_ = &addedChoices_->DeclareInteger("PlotXAxis", 0);
  plotSamplesSetting_ =
      &addedChoices_->DeclareInteger("PlotSamples", static_cast<int>(plot::kDefaultSamplesHeld));
  MainMenu::AddCommand(menu, tr("绘图(&P)…"), [this] {
    PlotClick();
  })->setObjectName(QStringLiteral("PlotAction"));
}

void TMainForm::PlotClick() {
  if (!plotWindow_) {
    const std::size_t samples = static_cast<std::size_t>(std::clamp<std::int32_t>(
        plotSamplesSetting_->Value(), 1, static_cast<std::int32_t>(plot::kMaxSamplesHeld)));
    auto feed = std::make_shared<plot::PlotFeed>(samples);
    plotWindow_ = new plot::PlotWindow(feed, this);
    plotWindow_->SetSamplesHeld(samples);
    plotWindow_->SetEncoding(ViewEncoding());
    plotWindow_->SetXAxis(plotAxisSetting_->Value() == 1 ? plot::XAxis::Sample
                                                         : plot::XAxis::Seconds);
    connect(plotWindow_, &plot::PlotWindow::ChoicesChanged, this, [this] {
      plotAxisSetting_->Set(plotWindow_->Axis() == plot::XAxis::Sample ? 1 : 0);
      plotSamplesSetting_->Set(static_cast<std::int32_t>(plotWindow_->SamplesHeld()));
    });
    ReceiveTakers().Add(std::move(feed));
  }
  plotWindow_->show();
  plotWindow_->raise();
  plotWindow_->activateWindow();
}

}  // namespace tarsimo::app
