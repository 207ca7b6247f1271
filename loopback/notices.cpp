#include "loopback/notices.h"

#include "loopback/framing.h"
#include "loopback/packets.h"

namespace quilm::loopback {

namespace {

bool ToUser(LoopbackService& service, std::string_view chatId, const std::string& packet) {
  const ConnectionId id = service.FindClient(chatId);
  return id != 0 && service.Inject(id, packet);
}

}  // namespace

std::string GameMessage(std::string_view sender, std::string_view text) {
  return MakePacket(kSvcGameMsg, std::string(sender) + std::string(kWireSep) + std::string(text));
}

bool SendMail(LoopbackService& service, std::string_view chatId, std::string_view count) {
  return ToUser(service, chatId, MailCount(count));
}

bool SendEventQA(LoopbackService& service, std::string_view chatId, std::string_view kind,
                 std::string_view user, std::string_view text) {
  return ToUser(service, chatId, EventQA(kind, user, text));
}

bool SendGameMessage(LoopbackService& service, std::string_view chatId, std::string_view sender,
                     std::string_view text) {
  return ToUser(service, chatId, GameMessage(sender, text));
}

bool SendNotice(LoopbackService& service, std::string_view chatId, uint8_t notice, std::string_view text) {
  return ToUser(service, chatId, Notice(notice, text));
}

}  // namespace quilm::loopback
