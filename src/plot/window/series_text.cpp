#include "plot/window/series_text.h"

#include <QCoreApplication>

#include "common/codec.h"

namespace tarsimo::plot {

QString SeriesText(const SeriesName& series, Encoding encoding) {
  if (!series.name.empty()) return FromBytes(encoding, series.name);
  // Columns count from 0, so column 0 reads "列 1".
  return QCoreApplication::translate("tarsimo::plot::PlotWindow", "列 %1").arg(series.column + 1);
}

std::string SeriesUtf8(const SeriesName& series, Encoding encoding) {
  return SeriesText(series, encoding).toStdString();
}

}  // namespace tarsimo::plot
