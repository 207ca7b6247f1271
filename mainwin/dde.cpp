// The main window's link to another program: the messages SendLink hands to the linked program.
#include "mainwin/quilm.h"

namespace quilm {

void Quilm::SendLink(const std::string& message) {
  if (!message.empty() && linkSink) linkSink(message);
}

}  // namespace quilm
