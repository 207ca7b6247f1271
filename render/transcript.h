#pragma once
// Putting display text into the rich-text transcripts: the renderer, the chat display's
// append, trimming, the word under the mouse, and the raw-data feed. The main window registers
// its boxes once at start-up; these procedures then work on whatever is registered.
#include <functional>
#include <string>

namespace quilm {

class RichTextBox;
class ListBox;

// The boxes the chat display writes into. Any pointer may be null (a window not built yet);
// a step that needs a missing box is skipped.
struct ChatDisplay {
  RichTextBox* scratch = nullptr;       // the main window's hidden box TmTX
  RichTextBox* transcript = nullptr;    // the main transcript TXT
  RichTextBox* fullView = nullptr;      // the full-screen view's CHT
  std::function<bool()> fullViewShown;  // the "Full screen view" menu item's check mark
  ListBox* links = nullptr;             // the link list URLs
  // The raw-data window: whether it is visible, and how text is appended to it.
  std::function<bool()> rawVisible;
  std::function<void(const std::string&)> rawAppend;
};

void SetChatDisplay(ChatDisplay display);
const ChatDisplay& TheChatDisplay();

// Renders display text from `box` (the scratch box) into `target`; box and target may be the
// same box.
void Render(std::string text, RichTextBox& box, RichTextBox& target);

// Shows one display-text line in the chat display (the full-screen view while it is shown).
void AddChat(const std::string& text);

// Cuts the first 5000 characters of a transcript.
void TrimTX(RichTextBox& box);

// The word at a point (twips, relative to the box); `end` receives the position that ends it.
std::string WordAt(RichTextBox& box, float x, float y, long& end);

// Appends text to the raw-data window.
void RawAdd(const std::string& text);

}  // namespace quilm
