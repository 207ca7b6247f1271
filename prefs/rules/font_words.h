#pragma once
// The font changer's pure rules: the command words it sends, its size field and its font list
// search.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// "FD" (chat font) or "FB" (list font) + name + "@" + size in decimal. The main window splits
// the word at its last "@", so a name holding "@" reaches it whole.
std::string FontWord(std::string_view word, std::string_view name, int size);

// The size field rewritten as the number it starts with ("12pt" gives "12", "" gives "0").
std::string SizeFieldText(std::string_view text);
// The size a pair takes from the field: rounded to a whole number; nothing when it does not fit
// 16 bits (the pair keeps its size).
std::optional<int> PairSize(std::string_view text);

// The first entry of `fonts` equal to `name` without regard to case; -1 when none is.
int FindFont(const std::vector<std::string>& fonts, std::string_view name);

}  // namespace quilm
