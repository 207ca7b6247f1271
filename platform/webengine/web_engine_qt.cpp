// The browser control's engine over Qt WebEngine. Pages may not start downloads or hand
// addresses to outside programs: a download is cancelled, and schemes the engine does not show
// itself are refused. A page's script opens no box either: the browser shows another person's
// pages, and a box the page opens would hold the whole program until answered.
#include <QCoreApplication>
#include <QPointer>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/browser_engine.h"

namespace quilm {

namespace {

constexpr qsizetype kAlertShown = 200;

NavigationCause CauseOf(QWebEnginePage::NavigationType type) {
  switch (type) {
    case QWebEnginePage::NavigationTypeTyped:
      return NavigationCause::kNavigate;
    case QWebEnginePage::NavigationTypeRedirect:
      return NavigationCause::kRedirect;
    case QWebEnginePage::NavigationTypeBackForward:
    case QWebEnginePage::NavigationTypeReload:
      return NavigationCause::kHistory;
    case QWebEnginePage::NavigationTypeFormSubmitted:
      return NavigationCause::kForm;
    default:
      return NavigationCause::kOther;  // a link (clicked by the user or by a script), a script
  }
}

class SurfPage : public QWebEnginePage {
 public:
  SurfPage(QWebEngineProfile* profile, QObject* parent, BrowserEngine& engine)
      : QWebEnginePage(profile, parent), engine_(engine) {}

 protected:
  // Every navigation comes here with the address as the engine has read it (extra slashes
  // gone, the host in its ASCII form), also each step of a redirection.
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    bool cancel = false;
    if (engine_.onNavigationStarting)
      engine_.onNavigationStarting(url.toString(), isMainFrame, CauseOf(type), cancel);
    return !cancel;
  }

  // An alert's text goes to the status line (one line of it, as much as a line shows); a
  // question is answered "no" (a prompt as cancelled), except the engine's own one on leaving a
  // page, which lets the user leave.
  void javaScriptAlert(const QUrl&, const QString& text) override {
    if (engine_.onStatusText) engine_.onStatusText(text.left(kAlertShown).simplified());
  }
  bool javaScriptConfirm(const QUrl&, const QString& text) override {
    // The engine asks with this text, translated as it translates it.
    return text == QCoreApplication::translate(
                       "QWebEnginePage",
                       "Are you sure you want to leave this page? Changes that you made may not be saved.");
  }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }

 private:
  BrowserEngine& engine_;
};

class QtBrowserEngine : public BrowserEngine {
 public:
  // Each browser has a profile of its own, kept in memory only: its cookies, cache and storage
  // go with it, and with its page the engine's process for the page ends.
  explicit QtBrowserEngine(QWidget* parent)
      : profile_(new QWebEngineProfile), view_(new QWebEngineView(parent)) {
    QObject::connect(profile_, &QWebEngineProfile::downloadRequested,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
    profile_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    profile_->settings()->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    page_ = new SurfPage(profile_, view_, *this);
    view_->setPage(page_);
    QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this](bool) {
      if (onNavigationComplete) onNavigationComplete(page_->url().toString());
    });
    QObject::connect(page_, &QWebEnginePage::linkHovered, view_, [this](const QString& link) {
      if (onStatusText) onStatusText(link);
    });
    QObject::connect(page_, &QWebEnginePage::titleChanged, view_, [this](const QString& title) {
      if (onTitle) onTitle(title);
    });
  }
  ~QtBrowserEngine() override {
    onNavigationStarting = nullptr;
    onNavigationComplete = nullptr;
    onStatusText = nullptr;
    onTitle = nullptr;
    // The page (the view's child) goes before its profile.
    delete view_.data();
    delete profile_;
  }

  QWidget* View() override { return view_; }
  void Navigate(const QString& address) override {
    if (view_) view_->setUrl(QUrl::fromUserInput(address));
  }
  void GoBack() override {
    if (view_) view_->back();
  }
  void GoForward() override {
    if (view_) view_->forward();
  }
  void Reload() override {
    if (view_) view_->reload();
  }
  void Stop() override {
    if (view_) view_->stop();
  }

 private:
  QWebEngineProfile* profile_;
  QPointer<QWebEngineView> view_;
  SurfPage* page_ = nullptr;
};

}  // namespace

}  // namespace quilm

extern "C" Q_DECL_EXPORT quilm::BrowserEngine* QuilmMakeBrowserEngine(QWidget* parent) {
  return new quilm::QtBrowserEngine(parent);
}
