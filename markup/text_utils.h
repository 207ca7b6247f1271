#pragma once
// Small string services every part of the client shares.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// Source with every occurrence of find (compared without regard to case) replaced. The search
// goes on behind each inserted replacement, so text a replacement brought in is never searched
// again. Gives up (returning what it has so far) after 15 seconds on the clock. An empty find
// returns source.
std::string ReplaceText(std::string_view source, std::string_view find, std::string_view replacement);
// The same, in place: a text without a match is left as it is, without a copy.
void ReplaceTextIn(std::string& text, std::string_view find, std::string_view replacement);

// Tags that become codes, replaced in one pass over a text. Every tag starts with "<", ends with
// ">" and holds neither in between, and every code starts with the escape byte and holds no "<":
// then two tags never overlap and a code never completes a tag, so one pass gives exactly what a
// case-blind replacement per tag, in the order they were added, gives. A table whose entries
// break that shape is replaced one entry after the other.
class TagTable {
 public:
  void Add(std::string_view tag, std::string_view code);
  void ReplaceIn(std::string& t) const;
  // The same for a text the caller keeps: the result is built straight from it.
  std::string Replaced(std::string_view t) const;

 private:
  // A tag of up to this many characters is told by its bytes, A to Z lower-cased, in two words,
  // so a candidate is compared with each tag of its length in two comparisons.
  static constexpr std::size_t kKeyed = 16;
  using Key = std::array<std::uint64_t, 2>;
  static Key KeyOf(std::string_view tag);
  static bool Plain(const Key& key);  // no byte from 128 on
  struct Entry {
    std::string tag;
    std::string code;
    Key key;  // for tags of up to kKeyed characters
  };
  // The replaced text in `out`; false (and `out` untouched) when no tag is in `t`.
  bool ReplaceInto(std::string_view t, std::string& out) const;

  std::vector<Entry> entries_;
  std::vector<std::size_t> order_;          // entry indices by tag length
  std::vector<std::size_t> firstOfLength_;  // where each length starts in order_
  // The tags' second characters, in either case.
  std::array<bool, 256> second_{};
  // For each such second character, the third characters that follow it in a tag, in either case.
  std::array<std::bitset<256>, 256> third_{};
  std::size_t longest_ = 0;
  std::size_t growth_ = 0;  // the most a code is longer than its tag
  bool empty_ = false;      // the table holds the tag "<>"
  bool shaped_ = true;
};

// Every byte c becomes 255 - c; applying it twice gives the text back. The preferences file
// keeps personal strings in this form.
std::string Inv(std::string_view text);

}  // namespace quilm
