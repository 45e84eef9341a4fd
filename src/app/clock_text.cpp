/*
 * Builds the clock's text from the locale's own formats, adjusted so that the month is numeric,
 * seconds show and the time zone does not.
 */
#include "app/clock_text.h"

namespace tarsimo::app {

namespace {

// `format` without its unquoted time zone fields ("t", "tt" ...) and the blanks
// that set them off.
QString WithoutTimeZone(const QString& format) {
  QString out;
  bool quoted = false;
  for (QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    // "HH:mm:ss t" loses its t here, and simplified() then trims the blank left behind, giving
    // "HH:mm:ss"; a t inside quotes stays.
    if (!quoted && c == u't') continue;
    out += c;
  }
  return out.simplified();
}

}  // namespace

QString ClockDateFormat(const QLocale& locale) {
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  if (format.contains(QStringLiteral("MMM"))) return QStringLiteral("yyyy-MM-dd");
  return format;
}

QString ClockTimeFormat(const QLocale& locale) {
  QString format = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
  if (!format.contains(u's')) format = QStringLiteral("HH:mm:ss");
  return format;
}

QString ClockText(const QDateTime& now, const QLocale& locale) {
  const QString date = locale.toString(now.date(), ClockDateFormat(locale));
  const QTime time = now.time();
  // Milliseconds do not count: 00:00:00.500 still gives the date alone.
  if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) return date;
  return date + u' ' + locale.toString(time, ClockTimeFormat(locale));
}

}  // namespace tarsimo::app
