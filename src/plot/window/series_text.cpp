#include "plot/window/series_text.h"

#include <QCoreApplication>

#include "common/codec.h"

namespace tarsimo::plot {

QString NameText(std::string_view bytes) {
  return FromCp936(bytes);
}

QString SeriesText(const SeriesName& series) {
  if (!series.name.empty()) return NameText(series.name);
  return QCoreApplication::translate("tarsimo::plot::PlotWindow", "列 %1").arg(series.column + 1);
}

std::string SeriesBytes(const SeriesName& series) {
  if (!series.name.empty()) return series.name;
  return ToCp936(SeriesText(series));
}

}  // namespace tarsimo::plot
