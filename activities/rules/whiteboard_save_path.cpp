/*
 * Adds ".BMP" to a picked path unless one of its last four characters is a dot; a path shorter
 * than four characters is searched whole.
 */
#include "activities/rules/whiteboard_save_path.h"

namespace quilm {

std::string GrafSavePath(std::string_view chosen) {
  if (chosen.empty()) return {};
  const std::string_view tail = chosen.substr(chosen.size() >= 4 ? chosen.size() - 4 : 0);
  std::string path(chosen);
  if (tail.find('.') == std::string_view::npos) path += ".BMP";
  return path;
}

}  // namespace quilm
