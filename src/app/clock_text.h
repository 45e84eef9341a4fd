#pragma once
// The status bar's clock: the date in the user's short date format, one blank, the
// time in the user's long time format; at exactly 00:00:00 the date alone.
//
// Where the locale has no numeric short date (the C locale spells the month's name)
// the date is written yyyy-MM-dd. The long time format is taken without its time
// zone, which the clock does not show.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tarsimo::app {

QString ClockText(const QDateTime& now, const QLocale& locale);

// The date and time formats ClockText uses for `locale`.
QString ClockDateFormat(const QLocale& locale);
QString ClockTimeFormat(const QLocale& locale);

}  // namespace tarsimo::app
