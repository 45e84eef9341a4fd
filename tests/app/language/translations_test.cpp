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
#include <vector>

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
                {QStringLiteral("-locations"), QStringLiteral("absolute"), QStringLiteral("-I"),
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

// "src/app/file.cpp:12  namespace::Class: "text"", as lupdate found it.
QString Name(const TsKey& key, const TsMessage& found) {
  return QStringLiteral("  ") +
         QDir(QStringLiteral(TARSIMO_SOURCE_DIR))
             .relativeFilePath(found.places.value(0, QStringLiteral("?"))) +
         QStringLiteral("  ") + key.first + QStringLiteral(": \"") + key.second + u'"';
}

// How to mend a translation that is missing or wrong.
constexpr const char* kHowToTranslate =
    "To fix it: run scripts/update_translations.sh (it adds the new texts to "
    "translations/tarsimo_en.ts as unfinished and lists them), write each one's English "
    "into its <translation> element there and remove its type=\"unfinished\", keeping "
    "every %1, %2 ... and one & before the keyboard letter; see README, Translations.";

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
  EXPECT_TRUE(listed.warnings.isEmpty())
      << listed.warnings.join(u'\n').toStdString()
      << "\nlupdate cannot tell the class of these texts. Two shapes of code mislead it: a "
         "forward declaration 'template <class T>' in a header (write 'template <typename "
         "T>'), and Class::tr() inside a free function (write "
         "QCoreApplication::translate(\"namespace::Class\", ...)).";

  QString error;
  const TsCatalogue english = ReadTs(kEnglish, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  QStringList untranslated;
  QStringList mismatched;
  for (const auto& [key, source] : listed.catalogue) {
    const auto found = english.find(key);
    if (found == english.end() || !found->second.finished) {
      untranslated << Name(key, source);
      continue;
    }
    const QString& translation = found->second.translation;
    if (Placeholders(key.second) != Placeholders(translation) ||
        Accelerators(key.second) != Accelerators(translation))
      mismatched << Name(key, source) + QStringLiteral(" -> \"") + translation + u'"';
  }
  EXPECT_TRUE(untranslated.isEmpty()) << "These texts of the sources have no finished English in "
                                         "translations/tarsimo_en.ts:\n"
                                      << untranslated.join(u'\n').toStdString() << '\n'
                                      << kHowToTranslate;
  EXPECT_TRUE(mismatched.isEmpty())
      << "The English of these texts has other placeholders (%1 ...) or another number "
         "of keyboard letters (&) than the Chinese:\n"
      << mismatched.join(u'\n').toStdString() << '\n'
      << kHowToTranslate;
}

// A string literal of a C++ source, with its escapes read, and the line it starts on.
struct Literal {
  QString text;
  int line = 0;
};

// The string literals of a C++ source that hold a Chinese character; comments and
// character literals are skipped.
std::vector<Literal> ChineseLiterals(const QString& code) {
  std::vector<Literal> literals;
  const qsizetype n = code.size();
  int line = 1;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = code[i];
    if (c == u'\n') {
      ++line;
    } else if (c == u'/' && i + 1 < n && code[i + 1] == u'/') {
      while (i + 1 < n && code[i + 1] != u'\n')
        ++i;
    } else if (c == u'/' && i + 1 < n && code[i + 1] == u'*') {
      const qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
      const qsizetype last = end < 0 ? n - 1 : end + 1;
      line += static_cast<int>(QStringView(code).mid(i, last - i + 1).count(u'\n'));
      i = last;
    } else if (c == u'\'' || c == u'"') {
      Literal literal{QString(), line};
      for (++i; i < n && code[i] != c; ++i) {
        if (code[i] == u'\\' && i + 1 < n) {
          ++i;
          literal.text += code[i] == u'n' ? QChar(u'\n') : code[i];
        } else {
          literal.text += code[i];
        }
      }
      // Han characters only: a symbol such as "€" may stand in a table of the program.
      const bool chinese = std::any_of(literal.text.begin(), literal.text.end(), [](QChar t) {
        return t.unicode() >= 0x3400 && t.unicode() <= 0x9FFF;
      });
      if (c == u'"' && chinese) literals.push_back(literal);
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
    // A literal is part of a text that lupdate lists from this file (a text may be
    // written as several literals in a row).
    const QString here = QDir::cleanPath(path) + u':';
    for (const Literal& literal : ChineseLiterals(QString::fromUtf8(file.readAll()))) {
      const bool listedText =
          std::any_of(listed.catalogue.begin(), listed.catalogue.end(), [&](const auto& entry) {
            return entry.first.second.contains(literal.text) &&
                   std::any_of(entry.second.places.begin(), entry.second.places.end(),
                               [&](const QString& place) { return place.startsWith(here); });
          });
      if (!listedText)
        outside << QStringLiteral("  src/%1:%2  \"%3\"")
                       .arg(QDir(kSources).relativeFilePath(path))
                       .arg(literal.line)
                       .arg(literal.text);
    }
  }
  EXPECT_TRUE(outside.isEmpty())
      << "These Chinese texts of the sources stand outside tr() and QT_TRANSLATE_NOOP, so "
         "the English window would show them in Chinese:\n"
      << outside.join(u'\n').toStdString()
      << "\nHand each to tr() (or QT_TRANSLATE_NOOP in a table, translated where it is "
         "shown). "
      << kHowToTranslate;
}

}  // namespace
}  // namespace tarsimo::app::testing
