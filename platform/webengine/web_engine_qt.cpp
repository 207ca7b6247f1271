// The browser control's engine over Qt WebEngine. Pages may not start downloads or hand
// addresses to outside programs: a download is cancelled, and schemes the engine does not show
// itself are refused. A page's script opens no box either: the browser shows another person's
// pages, and a box the page opens would hold the whole program until answered; a page that
// opens box after box is stopped. Every request a page makes passes the control's request
// filter, and addresses go out in their encoded ASCII form (an internationalised host in its
// "xn--" form), as the engine will use them.
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "platform/browser_engine.h"

namespace quilm {

namespace {

constexpr qsizetype kAlertShown = 200;
// Boxes a page may open (each answered at once) before it is taken for one that opens them
// without end; counted from the last address the program opened, so a page that reloads itself
// starts no new count.
constexpr int kMaxBoxes = 30;
// An alert's text reaches the status line at most this often.
constexpr int kStatusEveryMs = 250;

QString Encoded(const QUrl& url) {
  return QString::fromLatin1(url.toEncoded());
}

NavigationCause CauseOf(QWebEnginePage::NavigationType type) {
  switch (type) {
    case QWebEnginePage::NavigationTypeTyped:
      return NavigationCause::kNavigate;
    case QWebEnginePage::NavigationTypeRedirect:
      return NavigationCause::kRedirect;
    case QWebEnginePage::NavigationTypeBackForward:
    case QWebEnginePage::NavigationTypeReload:
      return NavigationCause::kPageHistory;  // the program's own are told apart by the engine
    case QWebEnginePage::NavigationTypeFormSubmitted:
      return NavigationCause::kForm;
    default:
      return NavigationCause::kOther;  // a link (clicked by the user or by a script), a script
  }
}

RequestKind KindOf(QWebEngineUrlRequestInfo::ResourceType type) {
  switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
      return RequestKind::kPage;
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
      return RequestKind::kFrame;
    default:
      return RequestKind::kOther;
  }
}

class QtBrowserEngine;

class SurfPage : public QWebEnginePage {
 public:
  SurfPage(QWebEngineProfile* profile, QObject* parent, QtBrowserEngine& engine)
      : QWebEnginePage(profile, parent), engine_(engine) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  void javaScriptAlert(const QUrl&, const QString& text) override;
  bool javaScriptConfirm(const QUrl&, const QString& text) override;
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override;

 private:
  QtBrowserEngine& engine_;
};

// Runs on the thread that shows the page (the engine asks its interceptors there), so the
// control's filter may use what the window knows.
class RequestFilter : public QWebEngineUrlRequestInterceptor {
 public:
  explicit RequestFilter(BrowserEngine& engine) : engine_(engine) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
      // Not where the filter may run: only what the page's own navigation judged goes.
      if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame) info.block(true);
      return;
    }
    bool refuse = false;
    if (engine_.onRequest)
      engine_.onRequest(Encoded(info.requestUrl()), Encoded(info.firstPartyUrl()),
                        KindOf(info.resourceType()), refuse);
    if (refuse) info.block(true);
  }

 private:
  BrowserEngine& engine_;
};

class QtBrowserEngine : public BrowserEngine {
 public:
  // Each browser has a profile of its own, kept in memory only: its cookies, cache and storage
  // go with it, and with its page the engine's process for the page ends.
  explicit QtBrowserEngine(QWidget* parent)
      : profile_(new QWebEngineProfile), view_(new QWebEngineView(parent)), filter_(*this) {
    QObject::connect(profile_, &QWebEngineProfile::downloadRequested,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
    profile_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    profile_->settings()->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    profile_->setUrlRequestInterceptor(&filter_);
    statusTimer_.setSingleShot(true);
    statusTimer_.setInterval(kStatusEveryMs);
    QObject::connect(&statusTimer_, &QTimer::timeout, [this] {
      if (pendingStatus_.isNull()) return;
      if (onStatusText) onStatusText(std::exchange(pendingStatus_, QString()));
      statusTimer_.start();
    });
    MakePage();
  }
  ~QtBrowserEngine() override {
    onNavigationStarting = nullptr;
    onNavigationComplete = nullptr;
    onStatusText = nullptr;
    onTitle = nullptr;
    onRequest = nullptr;
    onPageStopped = nullptr;
    // The page (the view's child) goes before its profile.
    delete view_.data();
    delete page_.data();
    delete profile_;
  }

  QWidget* View() override { return view_; }
  void Navigate(const QString& address) override {
    ProgramMoves();
    if (view_) view_->setUrl(QUrl::fromUserInput(address));
  }
  void GoBack() override {
    if (!view_ || !page_->history()->canGoBack()) return;
    ProgramMoves(page_->history()->backItem().url());
    view_->back();
  }
  void GoForward() override {
    if (!view_ || !page_->history()->canGoForward()) return;
    ProgramMoves(page_->history()->forwardItem().url());
    view_->forward();
  }
  void Reload() override {
    if (!view_) return;
    ProgramMoves(page_->url());
    view_->reload();
  }
  void Stop() override {
    if (view_) view_->stop();
  }

  // The page moves through its history: the program's own move when it is the one the program
  // just asked for.
  NavigationCause HistoryCause(const QUrl& url) {
    if (historyTarget_.isEmpty() || url != historyTarget_) return NavigationCause::kPageHistory;
    historyTarget_.clear();
    return NavigationCause::kHistory;
  }
  // A page's script opened a box: true while the page may go on (false once it opened too many).
  bool BoxOpened() {
    if (boxes_ > kMaxBoxes) return false;
    if (++boxes_ <= kMaxBoxes) return true;
    // Not from inside the engine's call: the page goes after it.
    QTimer::singleShot(0, view_, [this] { StopRunaway(); });
    return false;
  }
  void ShowStatus(const QString& text) {
    if (statusTimer_.isActive()) {
      pendingStatus_ = text;
      return;
    }
    if (onStatusText) onStatusText(text);
    statusTimer_.start();
  }

 private:
  void ProgramMoves(const QUrl& historyTarget = {}) {
    boxes_ = 0;
    historyTarget_ = historyTarget;
  }
  void MakePage() {
    page_ = new SurfPage(profile_, view_, *this);
    view_->setPage(page_);
    QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this](bool) {
      if (onNavigationComplete) onNavigationComplete(Encoded(page_->url()));
    });
    QObject::connect(page_, &QWebEnginePage::linkHovered, view_, [this](const QString& link) {
      if (onStatusText) onStatusText(link);
    });
    QObject::connect(page_, &QWebEnginePage::titleChanged, view_, [this](const QString& title) {
      if (onTitle) onTitle(title);
    });
    QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, view_,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                       if (status != QWebEnginePage::NormalTerminationStatus && onPageStopped)
                         onPageStopped(PageStop::kEnded);
                     });
  }
  // A page that opens box after box keeps its process busy however its boxes are answered, and
  // may not leave when asked: a new page object takes its place, and the old one's process ends
  // with it.
  void StopRunaway() {
    if (!view_ || boxes_ <= kMaxBoxes) return;
    QWebEnginePage* old = page_;
    MakePage();
    delete old;
    pendingStatus_.clear();
    if (onPageStopped) onPageStopped(PageStop::kBoxes);
  }

  QWebEngineProfile* profile_;
  QPointer<QWebEngineView> view_;
  QPointer<SurfPage> page_;
  RequestFilter filter_;
  QUrl historyTarget_;
  int boxes_ = 0;
  QTimer statusTimer_;
  QString pendingStatus_;
};

// Every navigation comes here with the address as the engine has read it (extra slashes
// gone, the host in its ASCII form), also each step of a redirection.
bool SurfPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  NavigationCause cause = CauseOf(type);
  if (cause == NavigationCause::kPageHistory) cause = engine_.HistoryCause(url);
  bool cancel = false;
  if (engine_.onNavigationStarting) engine_.onNavigationStarting(Encoded(url), isMainFrame, cause, cancel);
  // A history move refused here leaves the engine counting it as under way, and the next Back
  // would go back from the page it did not reach: stopping it puts the page back in its place.
  if (cancel && cause == NavigationCause::kPageHistory)
    QTimer::singleShot(0, this, [this] { triggerAction(QWebEnginePage::Stop); });
  return !cancel;
}

// An alert's text goes to the status line (one line of it, as much as a line shows); a
// question is answered "no" (a prompt as cancelled), except the engine's own one on leaving a
// page, which lets the user leave.
void SurfPage::javaScriptAlert(const QUrl&, const QString& text) {
  if (engine_.BoxOpened()) engine_.ShowStatus(text.left(kAlertShown).simplified());
}
bool SurfPage::javaScriptConfirm(const QUrl&, const QString& text) {
  // The engine asks with this text, translated as it translates it.
  if (text == QCoreApplication::translate(
                  "QWebEnginePage",
                  "Are you sure you want to leave this page? Changes that you made may not be saved."))
    return true;
  engine_.BoxOpened();
  return false;
}
bool SurfPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
  engine_.BoxOpened();
  return false;
}

}  // namespace

}  // namespace quilm

extern "C" Q_DECL_EXPORT quilm::BrowserEngine* QuilmMakeBrowserEngine(QWidget* parent) {
  return new quilm::QtBrowserEngine(parent);
}
