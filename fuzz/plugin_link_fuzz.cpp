// Fuzzes what the webcam plug-in reads from a linked client: any text written into its command
// box, and any cookie text with any field name (the bytes up to the first byte 00 are the
// cookie, the rest the name). Nothing may fault, and the plan must keep to its own rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "webcam/rules/cam_settings.h"
#include "webcam/rules/link_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const quilm::HandlerPlan plan = quilm::PlanMessage(bytes, "Quilm WebCam Plugin");
  if (plan.keepText != (bytes.size() < 2)) std::abort();
  if (plan.sends.size() > 3) std::abort();
  const size_t cut = bytes.find('\0');
  const std::string_view cookie = bytes.substr(0, cut);
  const std::string_view name = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
  const std::string value = quilm::CookieField(cookie, name);
  if (value.size() > cookie.size()) std::abort();
  return 0;
}
