#include "platform/services/data_protection.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <array>
#include <cerrno>
#include <mutex>
#include <optional>

namespace quilm {
namespace {

// A sealed block: one format byte, the nonce, then the authenticated cipher text.
constexpr unsigned char kFormat = 1;
constexpr size_t kHeader = 1 + crypto_secretbox_NONCEBYTES;

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// The library for one seal, or for one opener's life: loaded when this is made, let go when it
// goes. The program needs it only while it reads or writes its settings, and a library kept
// loaded holds its pages (about 300 kB of the client's memory): it stays loaded between uses
// only while a start holds the load made ahead of its openers (LoadCryptoAhead), which it lets
// go once its first window is up.
class Sodium {
 public:
  Sodium() : library_(::dlopen(QUILM_SODIUM_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
    if (!library_) return;
    const bool found = Find(init_, "sodium_init") && Find(memzero, "sodium_memzero") &&
                       Find(random, "randombytes_buf") && Find(seal, "crypto_secretbox_easy") &&
                       Find(open, "crypto_secretbox_open_easy");
    ready_ = found && init_() >= 0;
  }
  ~Sodium() {
    if (library_) ::dlclose(library_);
  }
  Sodium(const Sodium&) = delete;
  Sodium& operator=(const Sodium&) = delete;
  bool Ready() const { return ready_; }

  decltype(&sodium_memzero) memzero = nullptr;
  decltype(&randombytes_buf) random = nullptr;
  decltype(&crypto_secretbox_easy) seal = nullptr;
  decltype(&crypto_secretbox_open_easy) open = nullptr;

 private:
  template <typename F>
  bool Find(F& function, const char* name) {
    function = reinterpret_cast<F>(::dlsym(library_, name));
    return function != nullptr;
  }
  void* library_;
  decltype(&sodium_init) init_ = nullptr;
  bool ready_ = false;
};

// A key wiped when it goes.
struct KeyHolder {
  explicit KeyHolder(const Sodium& sodium) : sodium(sodium) {}
  ~KeyHolder() { sodium.memzero(bytes.data(), bytes.size()); }
  const Sodium& sodium;
  Key bytes{};
};

std::string ConfigFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QFile::encodeName(base + "/quilm").toStdString();
}

// The folder holds the key: it must be ours and closed to everybody else.
bool EnsurePrivateFolder(const std::string& folder) {
  const std::string parent = folder.substr(0, folder.rfind('/'));
  ::mkdir(parent.c_str(), 0700);  // usually there already
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

// Reads the key. nullopt with `exists` false when there is none; a file of the wrong size is
// reported as existing but unusable.
std::optional<Key> ReadKey(const Sodium& sodium, const std::string& path, bool& exists) {
  exists = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    exists = errno != ENOENT;
    return std::nullopt;
  }
  exists = true;
  struct stat st {};
  std::optional<Key> key;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      st.st_size == static_cast<off_t>(crypto_secretbox_KEYBYTES)) {
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
    Key bytes{};
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got == bytes.size()) key = bytes;
    sodium.memzero(bytes.data(), bytes.size());
  }
  ::close(fd);
  return key;
}

// Writes a fresh key beside the final name and moves it in place. `replace` is set only when
// the file there is unusable; otherwise a key another process made first is kept (link fails).
bool WriteNewKey(const Sodium& sodium, const std::string& path, bool replace) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());  // created 0600
  if (fd < 0) return false;
  KeyHolder key(sodium);
  sodium.random(key.bytes.data(), key.bytes.size());
  bool ok = ::fchmod(fd, 0600) == 0;
  size_t put = 0;
  while (ok && put < key.bytes.size()) {
    const ssize_t n = ::write(fd, key.bytes.data() + put, key.bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      put += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ::close(fd);
  if (ok) {
    if (replace)
      ok = ::rename(temp.c_str(), path.c_str()) == 0;
    else
      ok = ::link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST;
  }
  ::unlink(temp.c_str());
  return ok;
}

std::optional<Key> LoadKey(const Sodium& sodium, bool create) {
  if (!sodium.Ready()) return std::nullopt;
  const std::string folder = ConfigFolder();
  const std::string path = UserKeyPath();
  bool exists = false;
  if (!create) return ReadKey(sodium, path, exists);
  if (!EnsurePrivateFolder(folder)) return std::nullopt;
  if (auto key = ReadKey(sodium, path, exists)) return key;
  // A key file that cannot be used opens nothing anyway; a new one lets secrets be kept again.
  if (!WriteNewKey(sodium, path, exists)) return std::nullopt;
  return ReadKey(sodium, path, exists);
}

// The library as LoadCryptoAhead loaded it, held until LetGoOfCryptoAhead; a program that never
// gets that far holds it to its end.
struct CryptoAhead {
  std::mutex mutex;
  void* library = nullptr;
  bool over = false;  // let go: no load is made any more
};

// Never destroyed, and so never letting the library go on its own: the thread that loads it
// ahead is joined only when the program's statics go, and may still be using it then.
CryptoAhead& TheCryptoAhead() {
  static auto* ahead = new CryptoAhead;
  return *ahead;
}

}  // namespace

void LoadCryptoAhead() {
  CryptoAhead& ahead = TheCryptoAhead();
  const std::lock_guard lock(ahead.mutex);
  if (ahead.over || ahead.library) return;
  // Without a key nothing stored can be opened.
  if (::access(UserKeyPath().c_str(), R_OK) != 0) return;
  ahead.library = ::dlopen(QUILM_SODIUM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!ahead.library) return;
  // Its set-up (the code chosen for this processor, the random source) is made once per load:
  // the openers then find it made.
  if (const auto init = reinterpret_cast<decltype(&sodium_init)>(::dlsym(ahead.library, "sodium_init")))
    init();
}

void LetGoOfCryptoAhead() {
  CryptoAhead& ahead = TheCryptoAhead();
  const std::lock_guard lock(ahead.mutex);
  ahead.over = true;
  if (ahead.library) ::dlclose(ahead.library);
  ahead.library = nullptr;
}

std::string UserKeyPath() {
  return ConfigFolder() + "/user.key";
}

std::string ProtectForUser(std::string_view plain) {
  const Sodium sodium;
  auto key = LoadKey(sodium, true);
  if (!key) return {};
  std::string sealed(kHeader + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  out[0] = kFormat;
  sodium.random(out + 1, crypto_secretbox_NONCEBYTES);
  sodium.seal(out + kHeader, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), out + 1,
              key->data());
  sodium.memzero(key->data(), key->size());
  return sealed;
}

struct SecretOpener::State {
  Sodium sodium;
  std::optional<Key> key = LoadKey(sodium, false);
  ~State() {
    if (key) sodium.memzero(key->data(), key->size());
  }
};

SecretOpener::SecretOpener() = default;
SecretOpener::~SecretOpener() = default;

std::string SecretOpener::Open(std::string_view sealed) {
  if (sealed.size() < kHeader + crypto_secretbox_MACBYTES) return {};
  const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
  if (in[0] != kFormat) return {};
  if (!state_) state_ = std::make_unique<State>();
  if (!state_->key) return {};
  const Sodium& sodium = state_->sodium;
  std::string plain(sealed.size() - kHeader - crypto_secretbox_MACBYTES, '\0');
  const int rc = sodium.open(reinterpret_cast<unsigned char*>(plain.data()), in + kHeader,
                             sealed.size() - kHeader, in + 1, state_->key->data());
  if (rc != 0) {
    sodium.memzero(plain.data(), plain.size());
    return {};
  }
  return plain;
}

std::string UnprotectForUser(std::string_view sealed) {
  SecretOpener opener;
  return opener.Open(sealed);
}

}  // namespace quilm
