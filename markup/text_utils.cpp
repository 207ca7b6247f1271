#include "markup/text_utils.h"

#include "core/clock.h"
#include "core/strings.h"

namespace quilm {

std::string ReplaceText(std::string_view source, std::string_view find, std::string_view replacement) {
  if (find.empty()) return std::string(source);
  // Most texts hold no match at all (a line without "<" for a tag): when the first character
  // of `find` is nowhere in the text, in either case, the text comes back at once.
  const auto first = LowerByte(static_cast<unsigned char>(find[0]));
  const auto firstUpper = UpperByte(first);
  if (source.find(static_cast<char>(first)) == std::string_view::npos &&
      (firstUpper == first || source.find(static_cast<char>(firstUpper)) == std::string_view::npos))
    return std::string(source);
  const double start = Timer();
  // Nothing before the search position ever changes again, so one pass over the source, with
  // the lower-cased copy for the search, gives the same result as splicing the text in place.
  const std::string lowSource = LCase(source);
  const std::string lowFind = LCase(find);
  std::string out;
  out.reserve(source.size());
  std::size_t from = 0;
  std::size_t made = 0;
  while (true) {
    const std::size_t at = lowSource.find(lowFind, from);
    if (at == std::string::npos) break;
    out.append(source.substr(from, at - from));
    out.append(replacement);
    from = at + find.size();
    ++made;
    if (made >= source.size() || Interval(start, Timer()) > 15.0) break;
  }
  out.append(source.substr(from));
  return out;
}

std::string Inv(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  return out;
}

}  // namespace quilm
