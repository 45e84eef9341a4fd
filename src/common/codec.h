#pragma once
// Conversion between the program's byte strings (code page 936) and Unicode. Used
// only at the edges: drawing, clipboard, input method, file names.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace tarsimo {

// Bytes in code page 936 to Unicode. Bytes that form no character become U+FFFD.
QString FromCp936(std::string_view bytes);

// Unicode to code page 936. Characters outside the code page become "?".
std::string ToCp936(QStringView text);

}  // namespace tarsimo
