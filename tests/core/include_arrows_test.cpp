// The layers of the tree: every include in the sources must point down an allowed arrow, and
// Qt may appear only in the layers built over it. A failure names the file and the include.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::set<std::string> kWindows = {"mainwin", "web",    "contacts", "activities", "prefs",
                                        "editor",  "webcam", "launcher", "editorapp"};

// The top folder of a path inside the tree, and whether it lies in a window's rules library.
struct Place {
  std::string top;
  bool rules = false;
};

Place PlaceOf(const std::string& relative) {
  Place p;
  const auto slash = relative.find('/');
  p.top = relative.substr(0, slash);
  p.rules = kWindows.count(p.top) && relative.compare(slash + 1, 6, "rules/") == 0;
  return p;
}

// May code at `from` include a header at `to`?
bool Allowed(const Place& from, const Place& to) {
  const std::string& f = from.top;
  const std::string& t = to.top;
  if (f == "tests" || f == "fuzz" || f == "bench") return true;
  if (t == "tests") return false;
  if (f == "apps" || f == "tools") return true;
  if (f == "core") return t == "core";
  if (f == "platform") return t == "core" || t == "platform";
  if (f == "markup") return t == "core" || t == "markup";
  if (f == "protocol") return t == "core" || t == "markup" || t == "protocol";
  if (f == "render") return t == "core" || t == "platform" || t == "markup" || t == "render";
  if (f == "loopback") return t == "core" || t == "loopback";
  if (kWindows.count(f)) {
    if (from.rules) return t == "core" || t == "markup" || t == "protocol" || (kWindows.count(t) && to.rules);
    if (t == "core" || t == "platform" || t == "markup" || t == "protocol" || t == "render") return true;
    if (t == f) return true;
    // Windows reach the main window only through its command box and MainLink.
    return kWindows.count(t) && t != "mainwin";
  }
  return false;
}

// Qt is wrapped by the platform layer; the programs and the service use it directly.
bool MayUseQt(const Place& from) {
  static const std::set<std::string> kQt = {"platform", "apps",  "tools", "loopback",
                                            "tests",    "bench", "fuzz"};
  return kQt.count(from.top) > 0;
}

TEST(IncludeArrows, EveryIncludePointsDownAnAllowedArrow) {
  const fs::path root(QUILM_SOURCE_DIR);
  std::vector<std::string> faults;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& path = entry.path();
    const std::string relative = fs::relative(path, root).generic_string();
    if (relative.rfind("build", 0) == 0 || relative[0] == '.') continue;
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    ++files;
    const Place from = PlaceOf(relative);
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("#include ", 0) != 0) continue;
      const std::string target = line.substr(9);
      if (target.size() > 2 && target[0] == '<' && target[1] == 'Q' && !MayUseQt(from))
        faults.push_back(relative + ": " + line);
      if (target.empty() || target[0] != '"') continue;
      const std::string header = target.substr(1, target.find('"', 1) - 1);
      if (header.find('/') == std::string::npos) continue;  // a neighbour in the same folder
      if (!Allowed(from, PlaceOf(header))) faults.push_back(relative + ": " + line);
    }
  }
  EXPECT_GT(files, 100);
  for (const auto& f : faults) ADD_FAILURE() << f;
}

// The program's file names are 8-bit text and the system's are UTF-8: only the platform converts,
// so only the platform (and the programs, the service and the tests around them) may hand a path
// to the system. Everything else goes through platform/files.h or is given an open file.
TEST(IncludeArrows, OnlyThePlatformNamesFilesToTheSystem) {
  static const std::set<std::string> kMayNameFiles = {"platform", "apps",  "tools", "loopback",
                                                      "tests",    "bench", "fuzz"};
  static const char* const kPathCalls[] = {"#include <fstream>",
                                           "#include <filesystem>",
                                           "#include <dirent.h>",
                                           "#include <fcntl.h>",
                                           "fopen(",
                                           "::open(",
                                           "mkstemp(",
                                           "opendir(",
                                           "::stat(",
                                           "lstat(",
                                           "unlink(",
                                           "rename(",
                                           "::mkdir(",
                                           "::chmod(",
                                           "QFile",
                                           "QDir"};
  const fs::path root(QUILM_SOURCE_DIR);
  std::vector<std::string> faults;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& path = entry.path();
    const std::string relative = fs::relative(path, root).generic_string();
    if (relative.rfind("build", 0) == 0 || relative[0] == '.') continue;
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    if (kMayNameFiles.count(PlaceOf(relative).top)) continue;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      const auto code = line.substr(0, line.find("//"));
      for (const char* call : kPathCalls)
        if (code.find(call) != std::string::npos) faults.push_back(relative + ": " + line);
    }
  }
  for (const auto& f : faults) ADD_FAILURE() << f;
}

TEST(IncludeArrows, TheRulesThemselves) {
  struct Case {
    const char* from;
    const char* to;
    bool ok;
  };
  const Case cases[] = {
      {"protocol/a.cpp", "markup/tags.h", true},        {"protocol/a.cpp", "render/transcript.h", false},
      {"markup/a.cpp", "platform/form.h", false},       {"render/a.cpp", "platform/form.h", true},
      {"platform/a.cpp", "render/media.h", false},      {"web/logon_dialog.cpp", "mainwin/quilm.h", false},
      {"mainwin/q.cpp", "web/logon_dialog.h", true},           {"web/rules/http.cpp", "platform/form.h", false},
      {"web/rules/http.cpp", "core/strings.h", true},   {"loopback/web.cpp", "protocol/packet.h", false},
      {"apps/quilm/main.cpp", "mainwin/quilm.h", true}, {"core/a.cpp", "markup/tags.h", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Allowed(PlaceOf(c.from), PlaceOf(c.to)), c.ok) << c.from << " -> " << c.to;
}

}  // namespace
