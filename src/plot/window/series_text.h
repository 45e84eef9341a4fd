#pragma once
// The texts of a series: its name as shown in the legend and written in a CSV
// header. Names are bytes as the device sent them; this is the one place that
// decodes them, in the encoding the views read (视图 → 编码). Splitting lines into
// names and numbers needs no decoding: in each of the encodings every byte of a
// character of several bytes is above the separators, marks and digits (GB18030
// trail bytes from 0x40, UTF-8's from 0x80).

#include <QString>
#include <string>

#include "common/encoding.h"
#include "plot/plot_feed.h"

namespace tarsimo::plot {

// The legend's text: the name, or "列 n" for a column without one.
QString SeriesText(const SeriesName& series, Encoding encoding);
// The same in UTF-8, for the CSV file.
std::string SeriesUtf8(const SeriesName& series, Encoding encoding);

}  // namespace tarsimo::plot
