/*
 * Maps the dialog's check boxes to bits of four option words and rebuilds the words on OK; it also
 * holds the number field conversions, range checks and room-host presets. Boxes are read with
 * BoxCheckedFor at loading, which also keeps CarriedAtOpening; WordsOnOk joins those carried bits,
 * the live words' bits under the kLive masks, and the checked boxes. Field checks only report
 * messages, replacement text and whether the focus returns.
 */
#include "prefs/rules/option_words.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/numbers.h"
#include "core/strings.h"

namespace quilm {

namespace {

// The bits each word takes from the live word at OK, and those it carries from the opening.
constexpr long kLiveA = 0x4000;
constexpr long kLiveC = 0x2000;
constexpr long kLiveD = 0x01A8;
// The carried masks are applied when the dialog opens, so the carried words hold only these bits.
constexpr long kCarriedA = 0x4010;
constexpr long kCarriedB = 0x0030;
constexpr long kCarriedC = 0x0110;

long& WordRef(OptionWords& w, int word) {
  // Word 0 is a, 1 b, 2 c; any other number, 3 included, selects d.
  switch (word) {
    case 0:
      return w.a;
    case 1:
      return w.b;
    case 2:
      return w.c;
    default:
      return w.d;
  }
}

long WordOf(OptionWords w, int word) {
  return WordRef(w, word);
}

}  // namespace

const std::vector<OptionBox>& OptionBoxes() {
  // Each entry is a word, a bit mask and a control name; an entry marked true is inverted, its box
  // showing checked while the bit is clear.
  static const std::vector<OptionBox> boxes = {
      {0, 0x0001, "PM"},   {0, 0x0002, "Mve"},        {0, 0x0004, "CUD"},       {0, 0x0008, "FBW"},
      {0, 0x0020, "BTS"},  {0, 0x0040, "OvC"},        {0, 0x0080, "AUL"},       {0, 0x0100, "IUI"},
      {0, 0x0200, "OCP"},  {0, 0x0400, "IBM"},        {0, 0x0800, "MF0"},       {0, 0x1000, "MF1"},
      {0, 0x2000, "UCE"},  {1, 0x0001, "AIG"},        {1, 0x0002, "Smile"},     {1, 0x0004, "IRF"},
      {1, 0x0008, "IRFN"}, {1, 0x0040, "IWS"},        {1, 0x0080, "PPB"},       {1, 0x0100, "URB"},
      {1, 0x0200, "IGG"},  {1, 0x0400, "PMO"},        {1, 0x0800, "AAW"},       {1, 0x1000, "IGF"},
      {1, 0x2000, "SURL"}, {1, 0x4000, "RemP", true}, {2, 0x0001, "FWW", true}, {2, 0x0002, "XFnN"},
      {2, 0x0004, "PS"},   {2, 0x0008, "XFnS"},       {2, 0x0020, "KFSW"},      {2, 0x0040, "IBStl"},
      {2, 0x0080, "DVC"},  {2, 0x0200, "PSWF"},       {2, 0x0800, "IGST"},      {2, 0x1000, "URLB"},
      {2, 0x4000, "PST"},  {3, 0x0001, "OBPM"},       {3, 0x0002, "FPB"},       {3, 0x0004, "PTF"},
      {3, 0x0010, "IGR"},  {3, 0x0040, "TimS"},
  };
  return boxes;
}

CarriedBits CarriedAtOpening(const OptionWords& words) {
  return {words.a & kCarriedA, words.b & kCarriedB, words.c & kCarriedC};
}

bool BoxCheckedFor(const OptionBox& box, const OptionWords& words) {
  // For RemP, with 0x4000 set in word b, the box shows unchecked.
  return ((WordOf(words, box.word) & box.mask) != 0) != box.inverted;
}

OptionWords WordsOnOk(const CarriedBits& carried, const OptionWords& live,
                      const std::function<bool(std::string_view control)>& checked) {
  OptionWords out;
  // The proxy window may have changed its bit while the dialog was open.
  out.a = (carried.a & ~kLiveA) | (live.a & kLiveA);
  out.b = carried.b;
  out.c = carried.c | (live.c & kLiveC);
  out.d = live.d & kLiveD;
  for (const OptionBox& box : OptionBoxes())
    if (checked(box.control) != box.inverted) WordRef(out, box.word) |= box.mask;
  return out;
}

std::string FieldText(double value) {
  return NumText(value);
}

long WholeField(std::string_view text) {
  return CLng(Val(text));
}

std::string KBText(long bytes) {
  return NumText(static_cast<double>(bytes) / 1024.0);
}

long BytesFromKB(std::string_view text) {
  // "1.5" gives 1536 bytes; results beyond 32 bits are clamped.
  const double bytes = std::nearbyint(Val(text) * 1024.0);
  return static_cast<long>(std::clamp(bytes, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

void FontRange(int& fontMin, int& fontMax) {
  if (fontMin < 6) fontMin = 6;
  if (fontMax > 255) fontMax = 255;
  // Min 300 with max 200 makes max 301, then both are capped to 255; min 3 with max 4 becomes 6
  // and 7.
  if (fontMin > fontMax) fontMax = fontMin + 1;
  fontMin = std::min(fontMin, 255);
  fontMax = std::min(fontMax, 255);
}

int ByteValue(long value) {
  return static_cast<int>(std::clamp<long>(value, 0, 255));
}

int WordValue(long value) {
  return static_cast<int>(std::clamp<long>(value, -32768, 32767));
}

FieldVerdict CheckFloodLines(std::string_view text) {
  FieldVerdict v;
  const long n = WholeField(text);
  if (n < 2 || n > 255) {
    v.messages.push_back("Auto-ignore count must be between 2 and 255.");
    v.focusBack = true;
  }
  return v;
}

FieldVerdict CheckRepeatLines(std::string_view text) {
  FieldVerdict v;
  if (WholeField(text) < 2) {
    v.messages.push_back("Anything lower than 2 is not permitted!");
    v.focusBack = true;
  }
  return v;
}

FieldVerdict CheckPingMins(std::string_view text) {
  FieldVerdict v;
  const long n = WholeField(text);
  if (n < 1 || n > 255) {
    // The text is replaced but the focus is not sent back, so leaving the field still succeeds.
    v.text = "15";
    v.messages.push_back("The server can be pinged every 1 to 255 minutes.");
  }
  return v;
}

FieldVerdict CheckTrnSize(std::string_view text) {
  FieldVerdict v;
  if (Val(text) < 10) {
    v.messages.push_back("Transcript buffers cannot be below 10k");
    v.text = "10";
    v.focusBack = true;
  }
  return v;
}

FieldVerdict CheckTrnCut(std::string_view text, std::string_view trnSizeText) {
  FieldVerdict v;
  std::string now(text);
  if (Val(now) < 2) {
    v.messages.push_back("Cutoff cannot be below 2k");
    now = "2";
    v.text = now;
    v.focusBack = true;
  }
  // The comparison uses the replaced text: "1" with a buffer of "1" becomes "2" and then also
  // fails this test, giving two messages.
  if (Val(now) > Val(trnSizeText)) {
    v.messages.push_back("Cutoff cannot be larger then the buffer");
    v.focusBack = true;
  }
  return v;
}

std::vector<std::string> RoomHostPresets(const std::string& roomDirectoryHost, const std::string& chatWebHost,
                                         const std::string& chatServerBase) {
  std::vector<std::string> presets{roomDirectoryHost, chatWebHost};
  const int dot = InStr(chatServerBase, ".");
  // "abc.def" gives "abc1.def" to "abc8.def"; a base with no dot gets the digit at its end.
  const std::string head = dot > 0 ? Left(chatServerBase, dot - 1) : chatServerBase;
  const std::string tail = dot > 0 ? Mid(chatServerBase, dot) : std::string();
  for (int i = 1; i <= 8; ++i) presets.push_back(head + std::to_string(i) + tail);
  return presets;
}

}  // namespace quilm
