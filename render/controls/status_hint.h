#pragma once
// One-line hints for the main window's status label. The shared controls write them here; the
// main window says where they go (nowhere until it does).
#include <functional>
#include <string>

namespace quilm {

void SetStatusHintSink(std::function<void(const std::string&)> sink);
void ShowStatusHint(const std::string& hint);

}  // namespace quilm
