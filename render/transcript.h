#pragma once
// Putting display text into the rich-text transcripts: the renderer, the chat display's
// append and the raw-data feed (trimming a shown transcript and the word under the mouse are in
// render/transcript_box.h). The chat display's boxes
// are the ones the installed MainLink (render/main_link.h) names.
#include <string>

namespace quilm {

class RichTextBox;

// How much of a text one call of the renderer reads. Positions are 16-bit: a call reads at most
// `maxText` characters and stops behind position `readLimit`. A fuzzing target sets smaller
// ones, so that short inputs reach them.
struct RenderLimits {
  int maxText = 32767;
  int readLimit = 32000;
};

// Renders display text into `target`. `box` is the scratch box: text that sets no font of its
// own is written in the scratch box's font. Box and target may be the same box, which is then
// written in directly.
void Render(std::string text, RichTextBox& box, RichTextBox& target, const RenderLimits& limits = {});

// Shows display text in the chat display (the full-screen view while it is shown).
void AddChat(const std::string& text);

// While one is open, the chat display's lines are rendered at once but written together when
// the last batch closes (or at Flush), into whichever box shows the chat then: a read of many
// received lines lays the transcript out and scrolls it once, not once a line. Nothing in
// between may rely on seeing those lines in the transcript.
class ChatBatch {
 public:
  ChatBatch();
  ~ChatBatch();
  ChatBatch(const ChatBatch&) = delete;
  ChatBatch& operator=(const ChatBatch&) = delete;
  static void Flush();
};

// How many bytes the renderer has looked at to find where codes, tags, line breaks and smileys
// start since the program started: each byte of a text about once, however many codes it holds.
long RenderedBytesScannedForTests();

// Appends text to the raw-data window.
void RawAdd(const std::string& text);

}  // namespace quilm
