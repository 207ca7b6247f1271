#pragma once
// DDE over the inter-program link. A DdeSource answers conversations under an
// "application|topic" name (the program's main window); a DdeLink is the destination side a
// text box carries (link topic, item and mode), through which executes, requests and pokes go
// to a source of another program. Only programs of the same user take part.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quilm {

// The error a source or a link reports for a message it cannot read.
constexpr int kDdeBadFormat = 1;

class DdeSource {
 public:
  DdeSource(std::string application, std::string topic);
  ~DdeSource();  // ends every conversation
  DdeSource(const DdeSource&) = delete;
  DdeSource& operator=(const DdeSource&) = delete;

  std::string Name() const;  // "application|topic"
  int ConversationCount() const;
  // Tells every notify link on `item` that it changed (their LinkNotify event).
  void NotifyItemChanged(const std::string& item);
  // Ends every conversation (each one's LinkClose follows).
  void CloseConversations();

  // A destination opens a conversation; setting cancel refuses it.
  std::function<void(bool& cancel)> onLinkOpen;
  // A conversation ended (the destination closed it, or its program went away).
  std::function<void()> onLinkClose;
  std::function<void(int error)> onLinkError;
  // An execute; setting cancel refuses it (the destination's LinkExecute then fails).
  std::function<void(const std::string& command, bool& cancel)> onLinkExecute;
  // The value of an item for a request; nullopt refuses it.
  std::function<std::optional<std::string>(const std::string& item)> onLinkRequest;
  // A poke of a value into an item; false refuses it.
  std::function<bool(const std::string& item, const std::string& value)> onLinkPoke;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

class DdeLink {
 public:
  enum Mode { kNone = 0, kAutomatic = 1, kManual = 2, kNotify = 3 };

  DdeLink();
  ~DdeLink();  // ends the link without raising events
  DdeLink(const DdeLink&) = delete;
  DdeLink& operator=(const DdeLink&) = delete;

  // "application|topic" of the source to link to.
  const std::string& LinkTopic() const { return topic_; }
  void setLinkTopic(std::string topic) { topic_ = std::move(topic); }
  const std::string& LinkItem() const { return item_; }
  void setLinkItem(std::string item) { item_ = std::move(item); }

  int LinkMode() const { return mode_; }
  // 0 ends the link. 2 (manual) and 3 (notify, on LinkItem) link to the source named by
  // LinkTopic; false when no source answered or it refused, and the mode stays 0. Automatic
  // links (1) are not offered. Setting a new mode while linked ends the old link first.
  bool setLinkMode(int mode);

  // False when there is no link, the source refused, or it did not answer in time.
  bool LinkExecute(const std::string& command);
  // Copies the source's value of LinkItem into `value`.
  bool LinkRequest(std::string& value);
  // Sends `value` to the source's LinkItem.
  bool LinkPoke(const std::string& value);

  std::function<void(bool& cancel)> onLinkOpen;  // the link is up; cancel ends it at once
  std::function<void()> onLinkClose;
  std::function<void(int error)> onLinkError;
  std::function<void()> onLinkNotify;

  struct Impl;

 private:
  void Ended(bool raise);

  std::string topic_;
  std::string item_;
  int mode_ = kNone;
  std::shared_ptr<Impl> impl_;
};

}  // namespace quilm
