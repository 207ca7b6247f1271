#pragma once
// The one crossing between the system's 8-bit text and Qt's strings.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace quilm {

QString ToQString(std::string_view bytes);
// Characters outside the code page become '?'.
std::string FromQString(const QString& text);
// The same, or nothing when a character is outside the code page: for names of files, which
// must never be used garbled.
std::optional<std::string> FromQStringExact(const QString& text);

}  // namespace quilm
