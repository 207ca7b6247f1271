#pragma once
// Whiteboard strokes as tests write them: "|" stands for the separator byte 01.
#include <string>

#include "activities/rules/stroke_text.h"

namespace quilm::test {

inline std::string S(std::string text) {
  for (char& c : text)
    if (c == '|') c = kListSep;
  return text;
}

}  // namespace quilm::test
