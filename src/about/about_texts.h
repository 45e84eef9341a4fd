#pragma once
// The about box's fixed texts, in Unicode (the box converts them to code page 936
// where a byte text needs them).

#include <QString>
#include <QStringList>

namespace tarsimo::about {

inline constexpr const char* kPublisherUrl = "https://tarsimo.org/";

QString VersionText();    // "版本号：V1.18"
QString PublisherText();  // the publisher line under the licence note
QString LicenceText();    // the licence note on the first page
// The twelve lines of the second page: the contact block, then the version history.
QStringList InformationLines();

}  // namespace tarsimo::about
