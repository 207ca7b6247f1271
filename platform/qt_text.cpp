/*
 * Converts between 8-bit code-page text and QString at one byte per character, and lists the
 * characters of a QString that the code page lacks. Surrogate pairs are joined into one code point
 * before each lookup. FromQStringExact checks a conversion by converting the result back and
 * comparing.
 */
#include "platform/qt_text.h"

#include <algorithm>

#include "core/cp1252.h"

namespace quilm {

QString ToQString(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes)
    out.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c)))));
  return out;
}

std::string FromQString(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (auto it = text.cbegin(); it != text.cend(); ++it) {
    char32_t cp = it->unicode();
    // The pair is joined and its low half skipped, so a character beyond 16 bits becomes one byte,
    // not two.
    if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(*it, *(it + 1));
      ++it;
    }
    out += static_cast<char>(UnicodeToCp1252(cp));
  }
  return out;
}

std::optional<std::string> FromQStringExact(const QString& text) {
  std::string out = FromQString(text);
  // Any character that became '?' or otherwise changed makes the round trip differ, while a '?'
  // already in the text comes back as itself.
  if (ToQString(out) != text) return std::nullopt;
  return out;
}

std::vector<char32_t> CharsOutsideCodePage(const QString& text, std::size_t limit) {
  std::vector<char32_t> out;
  for (auto it = text.cbegin(); it != text.cend() && out.size() < limit; ++it) {
    char32_t cp = it->unicode();
    if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(*it, *(it + 1));
      ++it;
    }
    if (cp == QChar::ObjectReplacementCharacter || cp == QChar::ParagraphSeparator ||
        cp == QChar::LineSeparator)
      continue;
    // A real '?' maps to itself, so only other characters that map to '?' count as missing.
    if (UnicodeToCp1252(cp) == '?' && cp != '?' && std::find(out.begin(), out.end(), cp) == out.end())
      out.push_back(cp);
  }
  return out;
}

}  // namespace quilm
