#pragma once
// Reading unrtf's plain-text output: its stock configuration prints no character
// beyond ASCII, so the tests give it one that prints them as numeric references
// (&#N; for each UTF-16 unit), and decode those.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace tarsimo::textedit::test {

// Writes that configuration into `folder`, for `unrtf -P folder`.
inline void WriteUnicodeTextConfiguration(const QString& folder) {
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile stock("/usr/share/unrtf/text.conf");
  ASSERT_TRUE(stock.open(QIODevice::ReadOnly));
  QFile ours(folder + "/text.conf");
  ASSERT_TRUE(ours.open(QIODevice::WriteOnly));
  ours.write(stock.readAll() + "\nunisymbol_print\n\t&#%;\n");
}

// The text after unrtf's header.
inline QString UnrtfBody(const QByteArray& output) {
  const QString all = QString::fromUtf8(output);
  const QString rule = "-----------------\n";
  const qsizetype start = all.indexOf(rule);
  EXPECT_GE(start, 0) << all.toStdString();
  return all.mid(start + rule.size());
}

// `text` with each numeric reference replaced by its UTF-16 unit, in one pass: the
// two halves of a character beyond the Basic Multilingual Plane come as two.
inline QString DecodeReferences(const QString& text) {
  static const QRegularExpression reference("&#(\\d+);");
  QString decoded;
  qsizetype at = 0;
  for (const QRegularExpressionMatch& m : reference.globalMatch(text)) {
    decoded += text.mid(at, m.capturedStart() - at);
    decoded += QChar(static_cast<char16_t>(m.captured(1).toUInt()));
    at = m.capturedEnd();
  }
  return decoded + text.mid(at);
}

}  // namespace tarsimo::textedit::test
