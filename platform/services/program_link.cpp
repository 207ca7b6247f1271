// The inter-program link's registry of windows and boxes, its server, and the calls programs
// make of each other (the connections themselves are in link_connection.cpp).
#include "platform/services/program_link.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "platform/net/descriptor.h"
#include "platform/services/link_hub.h"

namespace quilm {
namespace link {

namespace {

// Connections the server takes in one pass of the event loop; the rest wait for the next.
constexpr int kAcceptsPerPass = 64;

}  // namespace

// ---- Hub ----

Hub& Hub::Get() {
  static Hub* hub = [] {
    auto* h = new Hub;
    // The server and the open connections go with the application object.
    qAddPostRoutine([] { Hub::Get().Shutdown(); });
    return h;
  }();
  return *hub;
}

void Hub::Shutdown() {
  auto kept = std::move(kept_);
  kept_.clear();
  for (const auto& conn : kept) {
    conn->onClosed = nullptr;
    conn->Close();
  }
  kept.clear();
  if (serverFd_ >= 0) {
    serverNote_->setEnabled(false);
    DisposeOf(serverNote_);
    serverNote_ = nullptr;
    ::close(serverFd_);
    serverFd_ = -1;
    ::unlink(serverPath_.c_str());
  }
  triedServing_ = false;
}

int Hub::OwnPid() const {
  return static_cast<int>(::getpid());
}

std::string Hub::Folder() {
  if (folderChecked_) return folder_;
  folderChecked_ = true;
  QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  if (runtime.isEmpty()) runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) return folder_;
  const std::string path = QFile::encodeName(runtime + "/quilm-link").toStdString();
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return folder_;
  struct stat st {};
  // Only a folder of our own, closed to everybody else, may hold the sockets.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return folder_;
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return folder_;
  folder_ = path;
  return folder_;
}

namespace {

// The names of the folder's "*.sock" files (any case, as a name filter matches). Filtered here
// rather than by a name filter, which would compile a regular expression and bring the
// expression library's code and tables into every program at its start.
QStringList SocketNames(const QDir& dir) {
  QStringList names = dir.entryList(QDir::System | QDir::Files);
  names.removeIf(
      [](const QString& name) { return !name.endsWith(QLatin1String(".sock"), Qt::CaseInsensitive); });
  return names;
}

// A program's socket is made under a name of its own, "<pid>.sock-new", and takes its public
// name "<pid>.sock" only once it listens: a program that found it under that name and was
// refused would take it for one left behind.
constexpr const char* kUnreadySuffix = ".sock-new";

// A socket file whose program was killed stays behind, and the other programs would keep
// finding it. One is removed only when its program is gone and nobody listens on it any more:
// a program that is starting or ending refuses connections too.
void RemoveLeftSockets(const std::string& folder, int ownPid) {
  const QDir dir(QFile::decodeName(folder.c_str()));
  for (const QString& name : dir.entryList(QDir::System | QDir::Files)) {
    const qsizetype dot = name.indexOf('.');
    bool ok = false;
    const int pid = name.left(dot).toInt(&ok);
    if (!ok || pid <= 0 || pid == ownPid) continue;
    const QString suffix = name.mid(dot);
    if (suffix != QLatin1String(".sock") && suffix != QLatin1String(kUnreadySuffix)) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + "/" + QFile::encodeName(name).toStdString();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const std::optional<sockaddr_un> address = LocalAddress(path);
    if (!address) continue;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    const bool refused = ConnectLocal(fd, *address) == ECONNREFUSED;
    ::close(fd);
    if (refused) ::unlink(path.c_str());
  }
}

}  // namespace

bool Hub::EnsureServing() {
  if (serverFd_ >= 0) return true;
  if (triedServing_ || !QCoreApplication::instance()) return false;
  triedServing_ = true;
  const std::string folder = Folder();
  if (folder.empty()) return false;
  const std::string own = folder + "/" + std::to_string(OwnPid());
  const std::string path = own + ".sock";
  const std::string unready = own + kUnreadySuffix;
  const std::optional<sockaddr_un> address = LocalAddress(unready);
  if (!address || !LocalAddress(path)) return false;
  // Names after this process can only be left over from an ended one.
  ::unlink(unready.c_str());
  RemoveLeftSockets(folder, OwnPid());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // The folder is the owner's alone; the socket is too.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
      ::chmod(unready.c_str(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
      ::rename(unready.c_str(), path.c_str()) != 0) {
    ::close(fd);
    ::unlink(unready.c_str());
    return false;
  }
  serverFd_ = fd;
  serverPath_ = path;
  serverNote_ = new QSocketNotifier(fd, QSocketNotifier::Read);
  QObject::connect(serverNote_, &QSocketNotifier::activated, serverNote_, [this] { Accept(); });
  return true;
}

void Hub::Accept() {
  const int fd = serverFd_;
  QSocketNotifier* note = serverNote_;
  AcceptWaiting(
      fd, note, kAcceptsPerPass,
      [this](int conn) {
        if (!PeerIsSameUser(conn)) {
          ::close(conn);
          return;
        }
        auto adopted = Connection::Adopt(conn);
        std::weak_ptr<Connection> weak = adopted;
        adopted->onRequest = [this, weak](const Frame& frame) {
          if (auto c = weak.lock()) HandleRequest(c, frame);
        };
        Keep(adopted);
      },
      [this, fd, note] { return serverFd_ == fd && serverNote_ == note; });
}

void Hub::Keep(const std::shared_ptr<Connection>& conn) {
  kept_.insert(conn);
}

void Hub::Forget(const std::shared_ptr<Connection>& conn) {
  kept_.erase(conn);
}

std::vector<int> Hub::PeerPids() {
  std::vector<int> pids;
  const std::string folder = Folder();
  if (folder.empty()) return pids;
  const QDir dir(QFile::decodeName(folder.c_str()));
  for (const QString& name : SocketNames(dir)) {
    bool ok = false;
    const int pid = name.chopped(5).toInt(&ok);
    if (ok && pid > 0 && pid != OwnPid() && name == QString::number(pid) + ".sock") pids.push_back(pid);
  }
  std::sort(pids.begin(), pids.end());
  return pids;
}

int Hub::NewHandle() {
  for (int slot = 1; slot < 256; ++slot) {
    if (usedSlots_.insert(slot).second) return OwnPid() << 8 | slot;
  }
  return 0;
}

void Hub::FreeHandle(int handle) {
  if (PidOfHandle(handle) == OwnPid()) usedSlots_.erase(handle & 0xFF);
}

Window* Hub::FindWindow(int handle) {
  for (Window& w : windows)
    if (w.handle == handle) return &w;
  return nullptr;
}

bool Hub::FindLocal(int handle, Window** window, Box** box) {
  *window = nullptr;
  *box = nullptr;
  if (handle <= 0) return false;
  for (Window& w : windows) {
    if (w.handle == handle) {
      *window = &w;
      return true;
    }
    for (Box& b : w.boxes) {
      if (b.handle == handle) {
        *window = &w;
        *box = &b;
        return true;
      }
    }
  }
  return false;
}

ProgramInfo Hub::OwnInfo() {
  ProgramInfo info;
  // Getters may run code: take the list first, then read each box that still exists.
  std::vector<std::pair<int, std::vector<int>>> handles;
  for (const Window& w : windows) {
    std::vector<int> boxes;
    for (const Box& b : w.boxes) boxes.push_back(b.handle);
    handles.emplace_back(w.handle, std::move(boxes));
  }
  for (const auto& [wh, boxes] : handles) {
    Window* w = FindWindow(wh);
    if (!w) continue;
    WindowInfo wi{w->handle, w->Caption(), w->className, {}};
    for (int bh : boxes) {
      Window* owner = nullptr;
      Box* box = nullptr;
      if (!FindLocal(bh, &owner, &box) || !box) continue;
      BoxInfo bi{box->handle, box->className, {}};
      auto get = box->getText;
      if (get) bi.text = get();
      wi.boxes.push_back(std::move(bi));
    }
    info.windows.push_back(std::move(wi));
  }
  for (const Endpoint* e : endpoints) info.endpoints.push_back(e->EndpointName());
  return info;
}

int Hub::LocalSetText(int handle, const std::string& text) {
  Window* window = nullptr;
  Box* box = nullptr;
  if (!FindLocal(handle, &window, &box)) return kLinkSendFailed;
  if (!box) return 0;  // top-level windows take no text from other programs
  // The handler may remove the box (or its window): call a copy.
  auto set = box->setText;
  return set ? set(text) : 0;
}

std::optional<std::string> Hub::LocalGetText(int handle) {
  Window* window = nullptr;
  Box* box = nullptr;
  if (!FindLocal(handle, &window, &box)) return std::nullopt;
  if (!box) return window->Caption();
  auto get = box->getText;
  return get ? get() : std::string();
}

void Hub::HandleRequest(const std::shared_ptr<Connection>& conn, const Frame& frame) {
  if (!frame.valid || frame.kind != Kind::kRequest) return;
  switch (frame.op) {
    case Op::kList:
      conn->Reply(frame, EncodeProgram(OwnInfo()));
      break;
    case Op::kSetText: {
      const auto handle = frame.Int(0);
      const auto text = frame.Text(1);
      const int result = handle && text ? LocalSetText(*handle, *text) : kLinkSendFailed;
      conn->Reply(frame, {IntField(result)});
      break;
    }
    case Op::kGetText: {
      const auto handle = frame.Int(0);
      const auto text = handle ? LocalGetText(*handle) : std::nullopt;
      conn->Reply(frame, {IntField(text ? 1 : 0), text.value_or(std::string())});
      break;
    }
    case Op::kDdeOpen: {
      const auto name = frame.Text(0);
      Endpoint* found = nullptr;
      for (Endpoint* e : endpoints) {
        if (name && LinkNameEquals(e->EndpointName(), *name)) {
          found = e;
          break;
        }
      }
      if (found)
        found->Open(conn, frame);
      else
        conn->Reply(frame, {IntField(0)});
      break;
    }
    default:
      // Conversation requests outside a conversation are refused.
      conn->Reply(frame, {IntField(0)});
      break;
  }
}

bool LinkNameEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

}  // namespace link

// ---- the public side ----

using link::Hub;

LinkWindow::LinkWindow(std::string caption, std::string className) {
  Hub& hub = Hub::Get();
  hub.EnsureServing();
  handle_ = hub.NewHandle();
  if (handle_) hub.windows.push_back({handle_, std::move(caption), nullptr, std::move(className), {}});
}

LinkWindow::~LinkWindow() {
  Hub& hub = Hub::Get();
  auto it = std::find_if(hub.windows.begin(), hub.windows.end(),
                         [&](const link::Window& w) { return w.handle == handle_; });
  if (it == hub.windows.end()) return;
  for (const link::Box& b : it->boxes) hub.FreeHandle(b.handle);
  hub.FreeHandle(handle_);
  hub.windows.erase(it);
}

std::string LinkWindow::Caption() const {
  const link::Window* w = Hub::Get().FindWindow(handle_);
  if (!w) return {};
  return w->Caption();
}

void LinkWindow::setCaptionSource(std::function<std::string()> captionOf) {
  if (link::Window* w = Hub::Get().FindWindow(handle_)) w->captionOf = std::move(captionOf);
}

void LinkWindow::setCaption(std::string caption) {
  if (link::Window* w = Hub::Get().FindWindow(handle_)) {
    w->caption = std::move(caption);
    w->captionOf = nullptr;
  }
}

int LinkWindow::AddBox(std::string className, std::function<std::string()> getText,
                       std::function<int(const std::string& text)> setText) {
  Hub& hub = Hub::Get();
  link::Window* w = hub.FindWindow(handle_);
  if (!w) return 0;
  const int handle = hub.NewHandle();
  if (handle) w->boxes.push_back({handle, std::move(className), std::move(getText), std::move(setText)});
  return handle;
}

void LinkWindow::RemoveBox(int boxHandle) {
  Hub& hub = Hub::Get();
  link::Window* w = hub.FindWindow(handle_);
  if (!w) return;
  auto it = std::find_if(w->boxes.begin(), w->boxes.end(),
                         [&](const link::Box& b) { return b.handle == boxHandle; });
  if (it == w->boxes.end()) return;
  hub.FreeHandle(boxHandle);
  w->boxes.erase(it);
}

LinkProgramWatch::LinkProgramWatch(int handle, std::function<void()> onGone)
    : alive_(std::make_shared<bool>(true)) {
  Hub& hub = Hub::Get();
  if (handle <= 0 || !onGone) return;
  const int pid = hub.PidOfHandle(handle);
  if (pid == hub.OwnPid()) return;
  const std::weak_ptr<bool> alive = alive_;
  auto tell = [alive, onGone = std::move(onGone)] {
    if (alive.lock()) onGone();
  };
  conn_ = link::Connection::ConnectTo(pid);
  if (!conn_) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), tell, Qt::QueuedConnection);
    return;
  }
  // The program never writes on this connection unasked; it ends only with the program (or
  // with this watch).
  conn_->onClosed = tell;
}

LinkProgramWatch::~LinkProgramWatch() {
  alive_.reset();
  if (conn_) {
    conn_->onClosed = nullptr;
    conn_->Close();
  }
}

std::vector<LinkWindowInfo> EnumLinkWindows() {
  Hub& hub = Hub::Get();
  std::vector<int> pids = hub.PeerPids();
  pids.push_back(hub.OwnPid());
  std::sort(pids.begin(), pids.end());
  std::vector<LinkWindowInfo> all;
  for (int pid : pids) {
    link::ProgramInfo info;
    if (pid == hub.OwnPid()) {
      info = hub.OwnInfo();
    } else {
      auto conn = link::Connection::ConnectTo(pid);
      if (!conn) continue;
      auto reply = conn->Call(link::Op::kList, {}, hub.timeoutMs);
      conn->Close();
      if (!reply || !reply->valid) continue;
      auto decoded = link::DecodeProgram(reply->fields);
      if (!decoded) continue;
      info = std::move(*decoded);
    }
    for (LinkWindowInfo& w : info.windows) {
      // A program speaks only for its own handles.
      if (hub.PidOfHandle(w.handle) != pid) continue;
      std::erase_if(w.boxes, [&](const LinkBoxInfo& b) { return hub.PidOfHandle(b.handle) != pid; });
      all.push_back(std::move(w));
    }
  }
  return all;
}

int SendSetText(int handle, const std::string& text) {
  Hub& hub = Hub::Get();
  if (handle <= 0) return kLinkSendFailed;
  const int pid = hub.PidOfHandle(handle);
  if (pid == hub.OwnPid()) return hub.LocalSetText(handle, text);
  auto conn = link::Connection::ConnectTo(pid);
  if (!conn) return kLinkSendFailed;
  auto reply = conn->Call(link::Op::kSetText, {link::IntField(handle), text}, hub.timeoutMs);
  conn->Close();
  if (!reply || !reply->valid) return kLinkSendFailed;
  return reply->Int(0).value_or(kLinkSendFailed);
}

std::string GetLinkWindowText(int handle) {
  Hub& hub = Hub::Get();
  if (handle <= 0) return {};
  const int pid = hub.PidOfHandle(handle);
  if (pid == hub.OwnPid()) return hub.LocalGetText(handle).value_or(std::string());
  auto conn = link::Connection::ConnectTo(pid);
  if (!conn) return {};
  auto reply = conn->Call(link::Op::kGetText, {link::IntField(handle)}, hub.timeoutMs);
  conn->Close();
  if (!reply || !reply->valid || reply->Int(0).value_or(0) != 1) return {};
  return reply->Text(1).value_or(std::string());
}

void SetLinkTimeout(int milliseconds) {
  Hub::Get().timeoutMs = std::max(milliseconds, 1);
}

int LinkCallsAtLimit() {
  return link::CallsAtLimit();
}

int LinkTimeout() {
  return Hub::Get().timeoutMs;
}

std::string LinkFolder() {
  return Hub::Get().Folder();
}

}  // namespace quilm
