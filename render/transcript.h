#pragma once
// Putting display text into the rich-text transcripts: the renderer, the chat display's
// append, trimming, the word under the mouse, and the raw-data feed. The chat display's boxes
// are the ones the installed MainLink (render/main_link.h) names.
#include <string>

namespace quilm {

class RichTextBox;

// Renders display text from `box` (the scratch box) into `target`; box and target may be the
// same box.
void Render(std::string text, RichTextBox& box, RichTextBox& target);

// Shows display text in the chat display (the full-screen view while it is shown).
void AddChat(const std::string& text);

// Cuts the first 5000 characters of a transcript.
void TrimTX(RichTextBox& box);

// The word at a point (twips, relative to the box); `end` receives the position that ends it.
std::string WordAt(RichTextBox& box, float x, float y, long& end);

// Appends text to the raw-data window.
void RawAdd(const std::string& text);

}  // namespace quilm
