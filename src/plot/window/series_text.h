#pragma once
// The texts of a series: its name as shown in the legend and written in a CSV
// header. Names are bytes as the device sent them; this is the one place that
// decodes them (code page 936, as the receive view does).

#include <QString>
#include <string>
#include <string_view>

#include "plot/plot_feed.h"

namespace tarsimo::plot {

QString NameText(std::string_view bytes);
// The legend's text: the name, or "列 n" for a column without one.
QString SeriesText(const SeriesName& series);
// The same as bytes of the same encoding, for the CSV file.
std::string SeriesBytes(const SeriesName& series);

}  // namespace tarsimo::plot
