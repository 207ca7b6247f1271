#pragma once
// The one crossing between the system's 8-bit text and Qt's strings.
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

QString ToQString(std::string_view bytes);
// Characters outside the code page become '?'.
std::string FromQString(const QString& text);
// The same, or nothing when a character is outside the code page: for names of files, which
// must never be used garbled.
std::optional<std::string> FromQStringExact(const QString& text);
// The characters of `text` that the code page does not have, each once, in the order met, at most
// `limit` of them. A rich-text box's picture placeholders and paragraph and line separators are
// not counted: they are no text.
std::vector<char32_t> CharsOutsideCodePage(const QString& text, std::size_t limit = 16);

}  // namespace quilm
