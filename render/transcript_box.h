#pragma once
// What is done to a shown transcript box besides writing into it: trimming it to its size, and
// finding the word under the mouse.
#include <string>

namespace quilm {

class RichTextBox;

// Cuts the first 5000 characters of a transcript.
void TrimTX(RichTextBox& box);
// Cuts 5000 characters at a time, as TrimTX does, while the transcript's rich text is `limit`
// characters or longer, in one cut.
void TrimTX(RichTextBox& box, long limit);

// The word at a point (twips, relative to the box); `end` receives the position that ends it.
std::string WordAt(RichTextBox& box, float x, float y, long& end);

}  // namespace quilm
