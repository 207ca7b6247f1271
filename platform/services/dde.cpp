/*
 * Carries DDE-style conversations over the link hub, in both roles. A DdeSource registers its Impl
 * with the hub as an endpoint named application|topic. Each accepted kDdeOpen becomes a
 * Conversation whose requests are answered through the owner's handlers with a 1 or 0 status, and
 * NotifyItemChanged sends kDdeNotify to conversations that advised the item. A DdeLink finds a
 * process offering its topic, opens a conversation there and, in notify mode, advises its item;
 * later calls pass the hub's timeoutMs.
 */
#include "platform/services/dde.h"

#include <algorithm>
#include <vector>

#include "platform/services/link_hub.h"

namespace quilm {

using link::Connection;
using link::Frame;
using link::Hub;
using link::IntField;
using link::Op;

// ---- source ----

struct DdeSource::Impl : link::Endpoint {
  // The advised list keeps items in arrival order, repeats included.
  struct Conversation {
    std::shared_ptr<Connection> conn;
    std::vector<std::string> advised;
  };

  DdeSource* owner = nullptr;
  std::string name;
  std::vector<Conversation> conversations;
  // Handlers may destroy the source: whoever calls one checks this afterwards.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  std::string EndpointName() const override { return name; }

  // onLinkOpen may cancel or destroy the source; either way the opener gets status 0 and the
  // connection is closed without becoming a conversation. The handlers hold the connection weakly,
  // so its own callbacks do not keep it alive.
  void Open(const std::shared_ptr<Connection>& conn, const Frame& request) override {
    bool cancel = false;
    std::weak_ptr<bool> token = alive;
    if (auto open = owner->onLinkOpen) open(cancel);
    if (token.expired() || cancel) {
      conn->Reply(request, {IntField(0)});
      conn->Close();
      return;
    }
    conversations.push_back({conn, {}});
    std::weak_ptr<Connection> weak = conn;
    conn->onRequest = [this, weak](const Frame& frame) {
      if (auto c = weak.lock()) Handle(c, frame);
    };
    conn->onClosed = [this, weak] { Closed(weak); };
    conn->Reply(request, {IntField(1)});
  }

  // If the connection is already gone, lock yields null and nothing is erased, but onLinkClose is
  // still raised.
  void Closed(const std::weak_ptr<Connection>& weak) {
    auto conn = weak.lock();
    std::erase_if(conversations, [&](const Conversation& c) { return c.conn == conn; });
    if (auto close = owner->onLinkClose) close();
  }

  void Error(int number) {
    if (auto error = owner->onLinkError) error(number);
  }

  // Malformed frames and anything that is not a request raise kDdeBadFormat with no reply. An
  // unknown op gets status 0 and no error, while a known op missing its text fields breaks out to
  // the error and status 0 below.
  void Handle(const std::shared_ptr<Connection>& conn, const Frame& frame) {
    if (!frame.valid || frame.kind != link::Kind::kRequest) {
      Error(kDdeBadFormat);
      return;
    }
    const auto first = frame.Text(0);
    std::weak_ptr<bool> token = alive;
    switch (frame.op) {
      case Op::kDdeExecute: {
        if (!first) break;
        bool cancel = false;
        if (auto execute = owner->onLinkExecute) execute(*first, cancel);
        conn->Reply(frame, {IntField(cancel ? 0 : 1)});
        return;
      }
      case Op::kDdeRequest: {
        if (!first) break;
        std::optional<std::string> value;
        if (auto request = owner->onLinkRequest) value = request(*first);
        conn->Reply(frame, {IntField(value ? 1 : 0), value.value_or(std::string())});
        return;
      }
      case Op::kDdePoke: {
        const auto value = frame.Text(1);
        if (!first || !value) break;
        bool ok = false;
        if (auto poke = owner->onLinkPoke) ok = poke(*first, *value);
        conn->Reply(frame, {IntField(ok ? 1 : 0)});
        return;
      }
      // Always accepted; an item advised twice is stored twice, but any_of in NotifyItemChanged
      // still sends one notice per conversation.
      case Op::kDdeAdvise: {
        if (!first) break;
        for (Conversation& c : conversations)
          if (c.conn == conn) c.advised.push_back(*first);
        conn->Reply(frame, {IntField(1)});
        return;
      }
      default:
        conn->Reply(frame, {IntField(0)});
        return;
    }
    // A known request without its fields.
    Error(kDdeBadFormat);
    if (!token.expired()) conn->Reply(frame, {IntField(0)});
  }

  // The list is moved out and the member cleared, since a moved-from vector need not be empty.
  // Handlers are removed before Close, so closing runs neither Handle nor Closed.
  void Detach() {
    auto list = std::move(conversations);
    conversations.clear();
    for (Conversation& c : list) {
      c.conn->onRequest = nullptr;
      c.conn->onClosed = nullptr;
      c.conn->Close();
    }
  }
};

DdeSource::DdeSource(std::string application, std::string topic) : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->name = application + "|" + topic;
  Hub& hub = Hub::Get();
  hub.EnsureServing();
  hub.endpoints.push_back(impl_.get());
}

// Expiring alive first makes any handler still on the stack see the source as gone. Removing the
// endpoint stops the hub offering it, and Detach then closes conversations without onLinkClose.
DdeSource::~DdeSource() {
  *impl_->alive = false;
  impl_->alive.reset();
  std::erase(Hub::Get().endpoints, impl_.get());
  impl_->Detach();
}

std::string DdeSource::Name() const {
  return impl_->name;
}

int DdeSource::ConversationCount() const {
  return static_cast<int>(impl_->conversations.size());
}

void DdeSource::NotifyItemChanged(const std::string& item) {
  for (const Impl::Conversation& c : impl_->conversations) {
    const bool advised = std::any_of(c.advised.begin(), c.advised.end(),
                                     [&](const std::string& a) { return link::LinkNameEquals(a, item); });
    if (advised) c.conn->Notice(Op::kDdeNotify, {item});
  }
}

// Walks a copy, because a close may run Closed, which erases from conversations.
void DdeSource::CloseConversations() {
  auto list = impl_->conversations;
  for (Impl::Conversation& c : list) c.conn->Close();
}

// ---- destination ----

struct DdeLink::Impl {
  std::shared_ptr<Connection> conn;
};

DdeLink::DdeLink() : impl_(std::make_shared<Impl>()) {}

DdeLink::~DdeLink() {
  Ended(false);
}

// Takes the connection out and clears its handlers before Close, so its onClosed cannot re-enter
// Ended. onLinkClose is raised only when asked and a link was up, through a copy so the handler
// may replace it.
void DdeLink::Ended(bool raise) {
  auto conn = std::move(impl_->conn);
  impl_->conn.reset();
  const bool was = mode_ != kNone;
  mode_ = kNone;
  if (conn) {
    conn->onNotice = nullptr;
    conn->onClosed = nullptr;
    conn->Close();
  }
  if (raise && was && onLinkClose) {
    auto close = onLinkClose;
    close();
  }
}

// Setting the current mode returns true without reconnecting. Any other change first ends the old
// link, raising onLinkClose if set, so a bad mode or empty topic fails with the old link already
// gone. Pids are tried in ascending order, this process included when its hub serves: for peers 7
// and 3 and own pid 5, the order is 3, 5, 7.
bool DdeLink::setLinkMode(int mode) {
  if (mode == mode_) return true;
  if (mode_ != kNone) Ended(true);
  if (mode == kNone) return true;
  if ((mode != kManual && mode != kNotify) || topic_.empty()) return false;

  Hub& hub = Hub::Get();
  std::vector<int> pids = hub.PeerPids();
  if (hub.EnsureServing()) pids.push_back(hub.OwnPid());
  std::sort(pids.begin(), pids.end());
  std::shared_ptr<Connection> conn;
  for (int pid : pids) {
    bool offers = false;
    if (pid == hub.OwnPid()) {
      for (const link::Endpoint* e : hub.endpoints)
        offers = offers || link::LinkNameEquals(e->EndpointName(), topic_);
    }
    auto candidate = Connection::ConnectTo(pid);
    if (!candidate) continue;
    if (pid != hub.OwnPid()) {
      auto list = candidate->Call(Op::kList, {}, hub.timeoutMs);
      auto info = list && list->valid ? link::DecodeProgram(list->fields) : std::nullopt;
      if (info) {
        for (const std::string& e : info->endpoints) offers = offers || link::LinkNameEquals(e, topic_);
      }
    }
    if (!offers) {
      candidate->Close();
      continue;
    }
    auto reply = candidate->Call(Op::kDdeOpen, {topic_}, hub.timeoutMs);
    if (reply && reply->valid && reply->Int(0).value_or(0) == 1) {
      conn = candidate;
      break;
    }
    candidate->Close();
  }
  if (!conn) return false;
  // In notify mode the advise must be accepted, or the new connection is closed and the call
  // fails.
  if (mode == kNotify) {
    auto reply = conn->Call(Op::kDdeAdvise, {item_}, hub.timeoutMs);
    if (!reply || !reply->valid || reply->Int(0).value_or(0) != 1) {
      conn->Close();
      return false;
    }
  }

  impl_->conn = conn;
  mode_ = mode;
  std::weak_ptr<Impl> weakImpl = impl_;
  std::weak_ptr<Connection> weakConn = conn;
  conn->onNotice = [this, weakImpl](const Frame& frame) {
    if (weakImpl.expired()) return;
    if (!frame.valid) {
      if (auto error = onLinkError) error(kDdeBadFormat);
    } else if (frame.op == Op::kDdeNotify) {
      if (auto notify = onLinkNotify) notify();
    }
  };
  conn->onRequest = [this, weakImpl](const Frame&) {
    // A source asks nothing of its destination: whatever arrives is not understood.
    if (weakImpl.expired()) return;
    if (auto error = onLinkError) error(kDdeBadFormat);
  };
  // Ignores the close of any connection that is no longer this link's current one.
  conn->onClosed = [this, weakImpl, weakConn] {
    auto implNow = weakImpl.lock();
    if (!implNow || implNow->conn != weakConn.lock()) return;
    Ended(true);
  };

  bool cancel = false;
  // If onLinkOpen destroys the link, nothing here is touched again. A cancel ends the link
  // quietly, without onLinkClose, and the final test fails if the handler changed the mode itself.
  if (auto open = onLinkOpen) open(cancel);
  if (weakImpl.expired()) return false;
  if (cancel) {
    Ended(false);
    return false;
  }
  return mode_ == mode;
}

// True only for a valid reply whose first field is 1; without an open connection no call is made.
bool DdeLink::LinkExecute(const std::string& command) {
  auto conn = impl_->conn;
  if (!conn || !conn->IsOpen()) return false;
  auto reply = conn->Call(Op::kDdeExecute, {command}, Hub::Get().timeoutMs);
  return reply && reply->valid && reply->Int(0).value_or(0) == 1;
}

// value is left unchanged on any failure; a success without a text field stores an empty string.
bool DdeLink::LinkRequest(std::string& value) {
  auto conn = impl_->conn;
  if (!conn || !conn->IsOpen()) return false;
  auto reply = conn->Call(Op::kDdeRequest, {item_}, Hub::Get().timeoutMs);
  if (!reply || !reply->valid || reply->Int(0).value_or(0) != 1) return false;
  value = reply->Text(1).value_or(std::string());
  return true;
}

bool DdeLink::LinkPoke(const std::string& value) {
  auto conn = impl_->conn;
  if (!conn || !conn->IsOpen()) return false;
  auto reply = conn->Call(Op::kDdePoke, {item_, value}, Hub::Get().timeoutMs);
  return reply && reply->valid && reply->Int(0).value_or(0) == 1;
}

}  // namespace quilm
