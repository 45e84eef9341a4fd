// The English translation against the program's sources: Qt's lupdate lists every
// text that the sources hand to the translation, and each must have a finished
// English translation in translations/tarsimo_en.ts that keeps its placeholders and
// its keyboard letter. A Chinese text written outside the translation would stay
// Chinese in the English window, so every Chinese literal of the sources must be
// part of a listed text.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>

#include "ts_catalogue.h"

namespace tarsimo::app::testing {
namespace {

const QString kSources = QStringLiteral(TARSIMO_SOURCE_DIR "/src");
const QString kEnglish = QStringLiteral(TARSIMO_SOURCE_DIR "/translations/tarsimo_en.ts");

// What lupdate finds in the sources now, and what it warned about.
struct Listed {
  TsCatalogue catalogue;
  QStringList warnings;
  QString failure;
};

Listed RunLupdate() {
  Listed listed;
  QTemporaryDir dir;
  const QString fresh = dir.filePath(QStringLiteral("fresh.ts"));
  QProcess lupdate;
  lupdate.start(QStringLiteral(TARSIMO_LUPDATE),
                {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-I"),
                 kSources, kSources, QStringLiteral("-ts"), fresh});
  if (!lupdate.waitForFinished(300'000) || lupdate.exitCode() != 0) {
    listed.failure = QStringLiteral("lupdate failed: ") + lupdate.errorString() +
                     QString::fromUtf8(lupdate.readAllStandardError());
    return listed;
  }
  for (const QString& line : QString::fromUtf8(lupdate.readAllStandardError()).split(u'\n'))
    if (line.contains(QStringLiteral("unknown namespace/class"))) listed.warnings << line;
  listed.catalogue = ReadTs(fresh, &listed.failure);
  return listed;
}

const Listed& Sources() {
  static const Listed listed = RunLupdate();
  return listed;
}

QString Name(const TsKey& key) {
  return key.first + QStringLiteral(": \"") + key.second + u'"';
}

std::multiset<QString> Placeholders(const QString& text) {
  static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
  std::multiset<QString> found;
  for (const auto& match : placeholder.globalMatch(text))
    found.insert(match.captured());
  return found;
}

int Accelerators(QString text) {
  text.remove(QStringLiteral("&&"));
  return static_cast<int>(text.count(u'&'));
}

TEST(Translations, EveryListedTextHasAFinishedEnglishTranslation) {
  const Listed& listed = Sources();
  ASSERT_TRUE(listed.failure.isEmpty()) << listed.failure.toStdString();
  ASSERT_FALSE(listed.catalogue.empty());
  // A text whose class lupdate cannot tell is listed under another name than the one
  // the program looks it up by.
  EXPECT_TRUE(listed.warnings.isEmpty()) << listed.warnings.join(u'\n').toStdString();

  QString error;
  const TsCatalogue english = ReadTs(kEnglish, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  QStringList untranslated;
  QStringList mismatched;
  for (const auto& [key, unused] : listed.catalogue) {
    const auto found = english.find(key);
    if (found == english.end() || !found->second.finished) {
      untranslated << Name(key);
      continue;
    }
    const QString& translation = found->second.translation;
    if (Placeholders(key.second) != Placeholders(translation) ||
        Accelerators(key.second) != Accelerators(translation))
      mismatched << Name(key) + QStringLiteral(" -> \"") + translation + u'"';
  }
  EXPECT_TRUE(untranslated.isEmpty())
      << "no finished English translation in translations/tarsimo_en.ts (README, "
         "Translations):\n"
      << untranslated.join(u'\n').toStdString();
  EXPECT_TRUE(mismatched.isEmpty()) << "placeholders or keyboard letters differ:\n"
                                    << mismatched.join(u'\n').toStdString();
}

// The string literals of a C++ source that hold a Chinese character, with their
// escapes read; comments and character literals are skipped.
QStringList ChineseLiterals(const QString& code) {
  QStringList literals;
  const qsizetype n = code.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = code[i];
    if (c == u'/' && i + 1 < n && code[i + 1] == u'/') {
      while (i < n && code[i] != u'\n')
        ++i;
    } else if (c == u'/' && i + 1 < n && code[i + 1] == u'*') {
      const qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 1;
    } else if (c == u'\'' || c == u'"') {
      QString text;
      for (++i; i < n && code[i] != c; ++i) {
        if (code[i] == u'\\' && i + 1 < n) {
          ++i;
          text += code[i] == u'n' ? QChar(u'\n') : code[i];
        } else {
          text += code[i];
        }
      }
      // Han characters only: a symbol such as "€" may stand in a table of the program.
      const bool chinese = std::any_of(text.begin(), text.end(), [](QChar t) {
        return t.unicode() >= 0x3400 && t.unicode() <= 0x9FFF;
      });
      if (c == u'"' && chinese) literals << text;
    }
  }
  return literals;
}

TEST(Translations, EveryChineseLiteralOfTheSourcesIsTranslated) {
  const Listed& listed = Sources();
  ASSERT_TRUE(listed.failure.isEmpty()) << listed.failure.toStdString();
  QStringList outside;
  QDirIterator files(kSources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    for (const QString& literal : ChineseLiterals(QString::fromUtf8(file.readAll()))) {
      const bool listedText =
          std::any_of(listed.catalogue.begin(), listed.catalogue.end(),
                      [&](const auto& entry) { return entry.first.second.contains(literal); });
      if (!listedText)
        outside << QDir(kSources).relativeFilePath(path) + QStringLiteral(": \"") + literal + u'"';
    }
  }
  EXPECT_TRUE(outside.isEmpty()) << "written outside tr() or QT_TRANSLATE_NOOP:\n"
                                 << outside.join(u'\n').toStdString();
}

}  // namespace
}  // namespace tarsimo::app::testing
