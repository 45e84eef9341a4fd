#pragma once
// Conversion between the program's byte strings and Unicode. Used only at the edges:
// drawing, clipboard, input method, file names. The window's own texts are code page
// 936; the views' text is in the encoding they are set to.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

#include "common/encoding.h"

namespace tarsimo {

// Bytes in code page 936 to Unicode. Bytes that form no character become U+FFFD.
QString FromCp936(std::string_view bytes);

// Unicode to code page 936. Characters outside the code page become "?".
std::string ToCp936(QStringView text);

// The same for any encoding (GB18030 is code page 936 as above). Bytes that form no
// character become U+FFFD; characters the encoding cannot express become "?", one
// for each.
QString FromBytes(Encoding encoding, std::string_view bytes);
std::string ToBytes(Encoding encoding, QStringView text);

}  // namespace tarsimo
