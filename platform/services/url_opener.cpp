/*
 * Opens links and local files through QDesktopServices, or through a function set by
 * SetUrlOpenerForTests instead. A link must pass OpenableUrl first. The set function gets the
 * accepted text; the desktop route also needs Qt to parse the link as valid with an http, https,
 * ftp or mailto scheme.
 */
#include "platform/services/url_opener.h"

#include <QDesktopServices>
#include <QUrl>

#include "core/url_policy.h"
#include "platform/qt_text.h"

namespace quilm {
namespace {

std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}

}  // namespace

bool OpenUrlInDesktop(const std::string& link) {
  const auto url = OpenableUrl(link);
  if (!url) return false;
  if (Opener()) return Opener()(*url);
  const QUrl target(ToQString(*url), QUrl::TolerantMode);
  const QString scheme = target.scheme().toLower();
  // Qt's own parsing must agree with the text rules before anything is opened.
  if (!target.isValid() || (scheme != "http" && scheme != "https" && scheme != "ftp" && scheme != "mailto"))
    return false;
  return QDesktopServices::openUrl(target);
}

bool OpenFileInDesktop(const std::string& path) {
  // Only absolute paths pass: "docs/a.txt" is refused before either opener sees it.
  if (path.empty() || path[0] != '/') return false;
  if (Opener()) return Opener()("file://" + path);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(path)));
}

void SetUrlOpenerForTests(std::function<bool(const std::string& url)> opener) {
  Opener() = std::move(opener);
}

}  // namespace quilm
