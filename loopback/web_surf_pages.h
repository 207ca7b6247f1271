#pragma once
// A few linked pages under "/surf/" on the web side, so that two clients on one machine can
// browse together: an index and three pages that link to each other.
#include <optional>

#include "loopback/web.h"

namespace quilm::loopback {

// The page for a "/surf/" path (a missing page is a 404), or nothing for other paths.
std::optional<WebAnswer> AnswerSurfPage(const HttpRequest& request);

}  // namespace quilm::loopback
