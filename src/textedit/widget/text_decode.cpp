/*
 * Turns bytes into a QString with exactly one QChar for each character, so that an index means the
 * same in both. Plain ASCII and Latin-1 take a direct path, UTF-8 is decoded sequence by sequence,
 * and everything else goes through code page 936. There the text is cut at bytes that form no
 * character, and the pieces between them are decoded whole where possible. CountCharacters steps
 * through the bytes by character length without decoding.
 */
#include "text_decode.h"

#include "common/codec.h"
#include "common/cp936.h"
#include "common/encoding.h"

namespace tarsimo::textedit {

namespace {

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// A piece without bytes that form no character, decoded by the codec when that
// gives one QChar per character, else character by character.
void AppendPiece(QString& out, std::string_view piece, std::size_t characters) {
  if (piece.empty()) return;
  const QString decoded = FromCp936(piece);
  // A different size means some character did not become one QChar, which would shift all offsets
  // after it, so the piece is redone one character at a time.
  if (static_cast<std::size_t>(decoded.size()) == characters) {
    out += decoded;
    return;
  }
  const unsigned char* data = Bytes(piece);
  for (std::size_t p = 0; p < piece.size();) {
    const std::size_t length = cp936::CharLengthAt(data, piece.size(), p);
    if (length == 1 && data[p] < 0x80) {
      out += QChar(data[p]);
    } else {
      const QString one = FromCp936(piece.substr(p, length));
      // Whatever the codec returns, nothing or several QChars, exactly one is appended.
      out += one.size() == 1 ? one.at(0) : QChar(QChar::ReplacementCharacter);
    }
    p += length;
  }
}

// UTF-8, character by character.
QString DecodeUtf8(std::string_view bytes) {
  const unsigned char* data = Bytes(bytes);
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t p = 0; p < bytes.size();) {
    const std::size_t length = utf8::SequenceLength(data, bytes.size(), p);
    // Without a sequence here, one byte is consumed and one QChar written, so the loop moves on
    // and resumes at the next byte.
    if (length == 0) {
      out += data[p] < 0x80 ? QChar(data[p]) : QChar(QChar::ReplacementCharacter);
      ++p;
      continue;
    }
    const char32_t c = utf8::CodePoint(data + p, length);
    // U+1F600 would need a surrogate pair, so its four bytes become a single U+FFFD.
    out += c <= 0xFFFF ? QChar(static_cast<char16_t>(c)) : QChar(QChar::ReplacementCharacter);
    p += length;
  }
  return out;
}

}  // namespace

QString DecodeOnePerCharacter(Encoding encoding, std::string_view bytes) {
  const unsigned char* data = Bytes(bytes);
  bool ascii = true;
  for (unsigned char b : bytes)
    ascii = ascii && b < 0x80;
  if (ascii || encoding == Encoding::kLatin1)
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (encoding == Encoding::kUtf8) return DecodeUtf8(bytes);

  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  std::size_t pieceStart = 0;
  std::size_t characters = 0;
  for (std::size_t p = 0; p < bytes.size();) {
    const std::size_t length = cp936::CharLengthAt(data, bytes.size(), p);
    // For 'A', a bad byte, 'B', the piece "A" is flushed with a count of 1, U+FFFD follows, and a
    // new piece starts at 'B'.
    if (length == 1 && !cp936::IsSingleByteCharacter(data[p])) {
      AppendPiece(out, bytes.substr(pieceStart, p - pieceStart), characters);
      out += QChar(QChar::ReplacementCharacter);
      pieceStart = p + 1;
      characters = 0;
    } else {
      ++characters;
    }
    p += length;
  }
  // The last piece has no bad byte after it to flush it; it may be empty.
  AppendPiece(out, bytes.substr(pieceStart), characters);
  return out;
}

std::size_t CountCharacters(Encoding encoding, std::string_view bytes) {
  const unsigned char* data = Bytes(bytes);
  std::size_t count = 0;
  // Each pass advances by one character and counts it, so empty input gives 0.
  for (std::size_t p = 0; p < bytes.size(); ++count)
    p += CharLengthAt(encoding, data, bytes.size(), p);
  return count;
}

}  // namespace tarsimo::textedit
