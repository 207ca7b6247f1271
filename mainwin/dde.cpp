// The main window's link to another program: the messages SendLink hands to the linked program.
#include "mainwin/quilm.h"

namespace quilm {

void Quilm::SendLink(const std::string& message) {
  // TODO(dde): the inter-program link installs its sender in `linkSink`; until then nothing is sent.
  if (!message.empty() && linkSink) linkSink(message);
}

}  // namespace quilm
