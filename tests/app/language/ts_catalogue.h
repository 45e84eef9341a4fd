#pragma once
// A translation file (.ts, as Qt's lupdate writes it) read into memory: every
// message by its context and source text, with its translation and whether the
// translation is finished.

#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <map>
#include <utility>

namespace tarsimo::app::testing {

struct TsMessage {
  QString translation;
  bool finished = false;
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
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"source") {
      source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      const QString type = xml.attributes().value(QStringLiteral("type")).toString();
      TsMessage message;
      message.translation = xml.readElementText();
      message.finished = type.isEmpty() && !message.translation.isEmpty();
      catalogue[{context, source}] = message;
    }
  }
  if (xml.hasError() && error) *error = xml.errorString();
  return catalogue;
}

}  // namespace tarsimo::app::testing
