#include "markup/media_rules.h"

#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "core/url_policy.h"

namespace quilm {
namespace {

bool EndsWithCI(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualsCI(s.substr(s.size() - suffix.size()), suffix);
}

// An address the desktop opener may be handed, with its scheme made explicit; empty otherwise.
// The opener's own rule decides, so that what is offered and what opens never differ.
std::string WebAddress(std::string_view url) {
  return OpenableUrl(url).value_or(std::string());
}

// A document of the program's own (its help file) that the client opens through the shell:
// an existing file directly inside the program folder, of a kind that is only ever shown.
std::string ProgramDocument(std::string_view path, const std::function<bool(const std::string&)>& isFile) {
  const std::string& appDir = TheSession().AppDir;
  if (appDir.empty() || path.size() <= appDir.size() || path.substr(0, appDir.size()) != appDir) return {};
  const std::string_view name = path.substr(appDir.size());
  if (!IsBareFileName(name)) return {};
  bool shown = false;
  for (std::string_view ext : {".hlp", ".htm", ".html", ".txt", ".pdf"})
    shown = shown || EndsWithCI(name, ext);
  if (!shown) return {};
  if (!isFile || !isFile(std::string(path))) return {};
  return std::string("file://").append(path);
}

}  // namespace

SoundAction EventSound(int slot, std::string* path) {
  if (slot < 0 || slot > 19) return SoundAction::None;
  const std::string& entry = TheSettings().SoundEvents[static_cast<std::size_t>(slot)];
  if (entry.empty()) return SoundAction::None;
  const auto flag = static_cast<unsigned char>(entry[0]);
  if (flag == 0x81) return SoundAction::Beep;
  if (flag == 0x80) {
    if (path) *path = entry.substr(1);
    return SoundAction::PlayFile;
  }
  return SoundAction::None;
}

std::string SoundTagFile(std::string_view soundDir, std::string_view name) {
  if (!IsBareFileName(name)) return {};
  std::string file(soundDir);
  if (!file.empty() && file.back() != '/') file += '/';
  file += name;
  file += ".wav";
  return file;
}

LinkDecision DecideLink(std::string_view url, long optB,
                        const std::function<bool(const std::string&)>& isFile) {
  const bool fromClient = !url.empty() && url[0] == '\0';
  if (fromClient) url.remove_prefix(1);
  LinkDecision d;
  d.address = WebAddress(url);
  if (d.address.empty() && fromClient) d.address = ProgramDocument(url, isFile);
  if (d.address.empty()) {
    d.route = LinkRoute::Refuse;
  } else if (!fromClient && Has(optB, optB::kLinksInSurfBox)) {
    d.route = LinkRoute::Surf;
  } else {
    d.route = LinkRoute::Shell;
  }
  return d;
}

}  // namespace quilm
