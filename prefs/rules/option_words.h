#pragma once
// The preferences dialog's pure rules: which box edits which bit of the four option words, the
// bits it carries for other windows, the words it builds on OK, the value fields as shown and
// read back, the checks made when a number field is left, and the room-data server presets.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// One check box (or option button) of the dialog and the bit it edits. `word` is 0 to 3 for
// OptA to OptD; an inverted box is checked when its bit is clear.
struct OptionBox {
  int word;
  long mask;
  std::string_view control;
  bool inverted = false;
};

// Every box of the four words, in the order the dialog sets them when it opens ("MF0" before
// "MF1", so that both gender bits select "Female").
const std::vector<OptionBox>& OptionBoxes();

struct OptionWords {
  long a = 0, b = 0, c = 0, d = 0;
  friend bool operator==(const OptionWords&, const OptionWords&) = default;
};

// The bits carried through the dialog for other windows, taken when it opens: OptA's sound and
// proxy bits, OptB's blend and beep bits, OptC's two blender bits.
struct CarriedBits {
  long a = 0, b = 0, c = 0;
};
CarriedBits CarriedAtOpening(const OptionWords& words);

// Whether a box shows checked for the stored words.
bool BoxCheckedFor(const OptionBox& box, const OptionWords& words);

// The words OK builds from the boxes (`checked` answers for a control name), the carried bits
// and the live words of now: OptA's proxy bit, OptC's typing-notice bit and OptD's link,
// account and recent-users bits are taken live; every bit without a box or carrier comes out
// clear.
OptionWords WordsOnOk(const CarriedBits& carried, const OptionWords& live,
                      const std::function<bool(std::string_view control)>& checked);

// --- Value fields ---

// A number as a field shows it: no leading blank, "." as the decimal point.
std::string FieldText(double value);
// A whole-number field read back: its leading number rounded half to even.
long WholeField(std::string_view text);
// A transcript size in bytes as its field shows it in KB ("64", "62.5").
std::string KBText(long bytes);
// A KB field read back in bytes, rounded, kept within 32 bits.
long BytesFromKB(std::string_view text);

// The font-range rule: a minimum below 6 becomes 6, a maximum above 255 becomes 255, and a
// maximum below the minimum becomes the minimum + 1. Both end within one byte, the size the
// preferences file keeps them in.
void FontRange(int& fontMin, int& fontMax);

// Values the preferences file keeps in one byte or 16 bits, brought within them.
int ByteValue(long value);
int WordValue(long value);

// --- Checks when a number field loses the focus ---

// What a check does: the messages it shows (in order), the text it puts into the field, and
// whether it gives the field the focus back (the dialog's OK stops there too).
struct FieldVerdict {
  std::vector<std::string> messages;
  std::optional<std::string> text;
  bool focusBack = false;
  bool Accepted() const { return messages.empty(); }
};

FieldVerdict CheckFloodLines(std::string_view text);   // AIGV: 2 to 255
FieldVerdict CheckRepeatLines(std::string_view text);  // AIGLC: 2 or more
FieldVerdict CheckPingMins(std::string_view text);     // PSV: 1 to 255, else "15"
FieldVerdict CheckTrnSize(std::string_view text);      // TRSZ: 10 KB or more
// TRCO: 2 KB or more, and not above the buffer size in `trnSizeText`.
FieldVerdict CheckTrnCut(std::string_view text, std::string_view trnSizeText);

// The room-data server box's ten presets: the room directory's host, the chat web host, then
// eight numbered chat hosts made from `chatServerBase` (the digits 1 to 8 added to its first
// label).
std::vector<std::string> RoomHostPresets(const std::string& roomDirectoryHost, const std::string& chatWebHost,
                                         const std::string& chatServerBase);

// The room-data server field keeps at most 255 characters.
inline constexpr int kRoomHostMax = 255;

}  // namespace quilm
