#include "platform/web_browser.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/browser_engine.h"
#include "platform/qt_text.h"

// Qt's own hook for the context that every other one shares with; the engine draws through it.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();

namespace quilm {

namespace {

// Set by a program that may show browsers (PrepareWebBrowsers).
bool browsersPrepared = false;

BrowserEngineMaker& Maker() {
  static BrowserEngineMaker maker;
  return maker;
}

// The engine reads its options from the environment once, when it starts: they are set here,
// before the module is loaded.
void PrepareEngineEnvironment() {
  // As root the engine runs without its sandbox, or not at all; the user may have turned it off.
  const bool noSandbox = geteuid() == 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
  // A virtual X server and the offscreen platform have no GPU; nor has a machine without a
  // render node.
  const bool noGpu = QGuiApplication::platformName() == "offscreen" || !QFileInfo::exists("/dev/dri");
  const std::string flags =
      BrowserEngineFlags(noSandbox, noGpu, qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").toStdString());
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray::fromStdString(flags));
  if (noSandbox) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// The engine shares the program's graphics context. It is made here, when the first browser is,
// rather than by the application at start: making it loads the whole GL driver stack, which
// costs tens of megabytes and a good part of a start under X. As the application would, the
// context is shared even where it cannot be made (the offscreen platform): the engine then
// draws in software, as it does with its GPU off, and it needs a context to ask that of.
void ShareGraphicsContext() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (qt_gl_global_share_context()) return;
  auto* context = new QOpenGLContext(QCoreApplication::instance());
  context->create();
  qt_gl_set_global_share_context(context);
}

std::unique_ptr<BrowserEngine> EngineFromModule(QWidget* parent) {
  static MakeBrowserEngineFn make = nullptr;
  static bool tried = false;
  // The engine crashes in a program that did not prepare for it.
  if (!tried && QCoreApplication::instance() && browsersPrepared) {
    tried = true;
    ShareGraphicsContext();
    PrepareEngineEnvironment();
    // Only our own module, from the program folder: never a name looked up along a search path.
    QLibrary module(QCoreApplication::applicationDirPath() + "/" + kBrowserEngineModule);
    make = reinterpret_cast<MakeBrowserEngineFn>(module.resolve(kMakeBrowserEngine));
  }
  return std::unique_ptr<BrowserEngine>(make ? make(parent) : nullptr);
}

}  // namespace

void PrepareWebBrowsers() {
  browsersPrepared = true;
}

void SetBrowserEngineMaker(BrowserEngineMaker maker) {
  Maker() = std::move(maker);
}

std::string BrowserEngineFlags(bool noSandbox, bool noGpu, const std::string& flagsBefore) {
  std::string flags = flagsBefore;
  const auto add = [&flags](const char* flag) {
    if (flags.find(flag) != std::string::npos) return;
    if (!flags.empty()) flags += ' ';
    flags += flag;
  };
  if (noSandbox) add("--no-sandbox");
  // The sandbox's standing processes (the zygotes) would stay until the program ends, with the
  // engine's libraries in them; without the sandbox they serve nothing.
  if (flags.find("--no-sandbox") != std::string::npos) add("--no-zygote");
  if (noGpu) add("--disable-gpu");
  // Nothing goes out but the pages the user and the partners open.
  for (const char* flag :
       {"--disable-background-networking", "--disable-component-update", "--disable-domain-reliability",
        "--disable-sync", "--no-pings", "--disable-breakpad"})
    add(flag);
  // What a page may take: the script heap of a page that allocates without end is full at this
  // size, and the engine ends that page's process.
  if (flags.find("--js-flags") == std::string::npos) add("--js-flags=--max-old-space-size=512");
  return flags;
}

std::string UserDataFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
  const QString folder = base + "/quilm";
  QDir().mkpath(folder);
  return FromQString(folder) + "/";
}

std::string BrowserHost(const std::string& address) {
  // As the engine's Navigate reads it (webengine/web_engine_qt.cpp).
  return QUrl::fromUserInput(ToQString(address)).host(QUrl::FullyEncoded).toLower().toStdString();
}

WebBrowser::WebBrowser(Control& parent) : Control(new QWidget(parent.ContainerWidget())) {
  setContainer(&parent);
  auto* layout = new QVBoxLayout(Widget());
  layout->setContentsMargins(0, 0, 0, 0);
  engine_ = Maker() ? Maker()(Widget()) : EngineFromModule(Widget());
  if (!engine_) return;
  layout->addWidget(engine_->View());
  engine_->onNavigationStarting = [this](const QString& address, bool mainFrame, NavigationCause cause,
                                         bool& cancel) {
    if (onBeforeNavigate2) onBeforeNavigate2(FromQString(address), mainFrame, cause, cancel);
  };
  engine_->onNavigationComplete = [this](const QString& address) {
    if (onNavigateComplete2) onNavigateComplete2(FromQString(address));
  };
  engine_->onStatusText = [this](const QString& text) {
    if (onStatusTextChange) onStatusTextChange(FromQString(text));
  };
  engine_->onTitle = [this](const QString& title) {
    if (onTitleChange) onTitleChange(FromQString(title));
  };
  // Addresses come in their encoded ASCII form, which the Western code page holds whole.
  engine_->onRequest = [this](const QString& address, const QString& top, RequestKind kind, bool& refuse) {
    if (onRequest) onRequest(FromQString(address), FromQString(top), kind, refuse);
  };
  engine_->onPageStopped = [this](PageStop why) {
    if (onPageStopped) onPageStopped(why == PageStop::kBoxes);
  };
}

WebBrowser::~WebBrowser() {
  // The engine's view is a child of this control's widget; the engine goes first, and takes
  // its view with it.
  engine_.reset();
}

void WebBrowser::Navigate(const std::string& address) {
  if (engine_) engine_->Navigate(ToQString(address));
}
void WebBrowser::GoBack() {
  if (engine_) engine_->GoBack();
}
void WebBrowser::GoForward() {
  if (engine_) engine_->GoForward();
}
void WebBrowser::Refresh() {
  if (engine_) engine_->Reload();
}
void WebBrowser::Stop() {
  if (engine_) engine_->Stop();
}

}  // namespace quilm
