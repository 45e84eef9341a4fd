#pragma once
// Writes a file whole or not at all: the bytes go to a temporary file beside it,
// which replaces it only once every byte is written, so a failure part way (a full
// disk) leaves a file that was there as it was, and no half-written file anywhere.

#include <QByteArrayView>
#include <QString>

namespace tarsimo::plot {

// False on failure, with the system's reason in *error.
bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error);

}  // namespace tarsimo::plot
