/*
 * Turns the text after the main window's command words into values with the 1-based string
 * helpers, and builds the "RM" answer; the functions share no state.
 */
#include "mainwin/rules/command_words.h"

#include <cmath>
#include <limits>

#include "core/numbers.h"
#include "core/strings.h"

namespace quilm {

FontChoice ParseFontCommand(std::string_view argument, std::string_view defName, int defSize) {
  FontChoice f;
  std::string sizeText;
  // The last "@": a face name may hold one itself.
  const int at = InStrRev(argument, "@");
  // InStrRev is 1-based and 0 when absent: for "Arial@12", at is 6, the name is "Arial" and the
  // size text "12".
  if (at > 0) {
    f.name = Trim(Left(argument, at - 1));
    sizeText = Mid(argument, at + 1);
  } else {
    sizeText = std::string(argument);
  }
  if (f.name.empty()) f.name = std::string(defName);
  const double size = Val(sizeText);
  f.size = size == 0 ? defSize : CLng(size);
  return f;
}

int PmSlotArgument(std::string_view argument) {
  const double v = Val(argument);
  if (v < 0 || v > 9) return -1;
  return CLng(v);
}

int LinkHandleArgument(std::string_view argument) {
  // Rounded before the range test, so the test sees the value returned; the negated comparison
  // also sends a NaN to 0.
  const double v = std::nearbyint(Val(argument));
  if (!(v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()))
    return 0;
  return static_cast<int>(v);
}

bool VoiceTalkPressed(std::string_view text) {
  return Val(Right(text, 1)) != 0;
}

std::string CookieFirstPart(std::string_view cookie) {
  // The added ";" makes InStr always find one: "a=1;b=2" gives 4, keeping "a=1".
  const std::string withEnd = std::string(cookie) + ";";
  return Left(withEnd, InStr(withEnd, ";") - 1);
}

std::string RoomMessage(std::string_view room, std::string_view topic,
                        const std::vector<std::string>& users) {
  std::string out = "RM";
  out.append(room);
  out += '\x01';
  out.append(topic);
  out += '\x01';
  for (const std::string& user : users) {
    out += user;
    // Every user, the last included, is followed by a comma.
    out += ',';
  }
  return out;
}

}  // namespace quilm
