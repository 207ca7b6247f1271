/*
 * Holds one process-wide callback, and ShowStatusHint forwards each hint to it; until
 * SetStatusHintSink installs a non-empty one, hints are dropped.
 */
#include "render/controls/status_hint.h"

namespace quilm {

namespace {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void SetStatusHintSink(std::function<void(const std::string&)> sink) {
  Sink() = std::move(sink);
}

void ShowStatusHint(const std::string& hint) {
  if (Sink()) Sink()(hint);
}

}  // namespace quilm
