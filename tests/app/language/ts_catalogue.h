#pragma once
// A translation file (.ts, as Qt's lupdate writes it) read into memory: every
// message by its context and source text, with its translation and whether the
// translation is finished, and where in the sources it stands when lupdate wrote
// the places.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <map>
#include <utility>

namespace tarsimo::app::testing {

struct TsMessage {
  QString translation;
  bool finished = false;
  QStringList places;  // "/path/of/file.cpp:12" each
};

using TsKey = std::pair<QString, QString>;  // context, source
using TsCatalogue = std::map<TsKey, TsMessage>;

// Empty when the file cannot be read; `error` then says why.
inline TsCatalogue ReadTs(const QString& path, QString* error = nullptr) {
  TsCatalogue catalogue;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return catalogue;
  }
  QXmlStreamReader xml(&file);
  QString context;
  QString source;
  QStringList places;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"message") {
      places.clear();
    } else if (xml.name() == u"location") {
      const QString sourceFile = xml.attributes().value(QStringLiteral("filename")).toString();
      places << QDir::cleanPath(QFileInfo(path).dir().absoluteFilePath(sourceFile)) + u':' +
                    xml.attributes().value(QStringLiteral("line")).toString();
    } else if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"source") {
      source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      const QString type = xml.attributes().value(QStringLiteral("type")).toString();
      TsMessage message;
      message.translation = xml.readElementText();
      message.finished = type.isEmpty() && !message.translation.isEmpty();
      message.places = places;
      catalogue[{context, source}] = message;
    }
  }
  if (xml.hasError() && error) *error = xml.errorString();
  return catalogue;
}

}  // namespace tarsimo::app::testing
