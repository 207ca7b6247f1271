// loopback-chat: the loopback chat service as a program. It serves the chat port, the
// event-room port and the account web host (as an HTTP proxy) on 127.0.0.1 until it is stopped
// with Ctrl+C or SIGTERM, and writes a line per connection, packet and web request to stderr.
#include <sys/socket.h>
#include <unistd.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>

#include "core/cp1252.h"
#include "loopback/console.h"
#include "loopback/notices.h"
#include "loopback/service.h"

namespace {

// The two ends of the socket pair that joins the signal handler to the event loop: the handler
// writes to end 1 and the notifier reads end 0. Both stay -1 until main creates the pair just
// before the handlers are installed.
int signalPipe[2] = {-1, -1};

// This runs inside the signal handler, so it does nothing but write() one byte, a call POSIX
// allows there. The quitting itself happens later, in the event loop, when the notifier on the
// other end sees that byte.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
}

// The service logs CP1252 bytes, and these are turned into UTF-8 for the terminal. Flushing after
// each line makes every line appear at once, even when stderr goes to a file or pipe.
void LogLine(const std::string& line) {
  std::fprintf(stderr, "loopback-chat: %s\n", quilm::Cp1252ToUtf8(line).c_str());
  std::fflush(stderr);
}

// When the option is absent, port is left untouched, so the ServiceOptions default stays.
// Otherwise "70000" parses but is over 65535, and "abc" fails toUInt; both log the message and
// return false. "0" is accepted and means any free port.
bool ReadPort(const QCommandLineParser& parser, const QString& name, uint16_t& port) {
  if (!parser.isSet(name)) return true;
  bool ok = false;
  const uint value = parser.value(name).toUInt(&ok);
  if (!ok || value > 65535) {
    LogLine("--" + name.toStdString() + " needs a port number from 0 to 65535");
    return false;
  }
  port = static_cast<uint16_t>(value);
  return true;
}

// Command-line text arrives as a UTF-8 QString, but the service works on CP1252 bytes, so host
// names, account texts and room texts pass through here first.
std::string Bytes(const QString& s) {
  return quilm::Utf8ToCp1252(s.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("loopback-chat");

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "A chat service on 127.0.0.1 for trying the client and for tests: the chat port, the "
      "event-room port and the account web host, reached as an HTTP proxy; the web side also "
      "serves member searches and profile pages from loopback-people.txt beside the program.\n"
      "Without --account or --accounts-file it knows the accounts demo (password demo, buddy "
      "friend) and friend (password friend, buddy demo); without --room the rooms Lobby:1 and "
      "Event Room (an event room). Lines typed on the standard input send notices to users on "
      "line: mail USER COUNT, ask USER ASKER TEXT, star USER GUEST TEXT, game USER SENDER TEXT, "
      "notice USER TEXT, flood USER COUNT (that many talk lines at once), stroke USER SENDER DATA "
      "(a whiteboard stroke from SENDER to USER's room, \"|\" between its fields).");
  parser.addHelpOption();
  parser.addOptions({
      {"chat-port", "Port of the chat service (default 8002; 0: any free port).", "port"},
      {"event-port", "Port of the event-room service (default 8004).", "port"},
      {"web-port", "Port of the web side, an HTTP proxy (default 8080).", "port"},
      {"web-host", "A web host name the proxy answers for (repeatable; default: any name).", "name"},
      {"account", "An account ID:PASSWORD[:ALIAS,...[:BUDDY,...]] (repeatable).", "value"},
      {"accounts-file", "A file with one account a line (# starts a comment).", "file"},
      {"cam", "An account ID whose user has a webcam on (repeatable; default: friend).", "id"},
      {"room", "A room NAME[|TOPIC[|CAPACITY[|EVENT ID[|ATTRIBUTES]]]] (repeatable).", "value"},
      {"no-new-rooms", "Refuse joins to rooms not given with --room."},
      {"profile-host", "The host the member search's links name (default 127.0.0.1:<web port>).", "name"},
      {"people-file", "The member profiles (default loopback-people.txt beside the program).", "file"},
      {"version-folder", "Folder of the version file on the web side (default quilm).", "name"},
      {"version-file", "A file served as the client's version file (default: the client's own version).",
       "file"},
      {"no-version-file", "Serve no version file (the client's check then finds none)."},
      {"cookie-secret",
       "The file that keeps the secret log-in cookies are signed with, so that they stay valid "
       "when the service starts again (default: cookie-secret in the service's data folder).",
       "file"},
      {"room-directory",
       "The room catalogue, clubs and live events of the web side (default: room_catalogue.txt in "
       "the program's folder).",
       "file"},
  });
  // process() handles --help itself and stops the program on unknown options, before any option
  // value is read below.
  parser.process(app);

  quilm::loopback::ServiceOptions options;
  // Exit code 2 means bad command-line input or an unreadable file. Code 1 is kept for a failed
  // socket pair or a failed service start.
  if (!ReadPort(parser, "chat-port", options.chatPort) ||
      !ReadPort(parser, "event-port", options.eventPort) || !ReadPort(parser, "web-port", options.webPort)) {
    return 2;
  }
  for (const QString& host : parser.values("web-host")) options.webHosts.push_back(Bytes(host));
  options.createRooms = !parser.isSet("no-new-rooms");
  if (parser.isSet("profile-host")) options.profileHost = Bytes(parser.value("profile-host"));
  if (parser.isSet("people-file")) options.peopleFile = parser.value("people-file").toStdString();
  if (parser.isSet("version-folder")) options.versionFolder = Bytes(parser.value("version-folder"));
  // If both --no-version-file and --version-file are given, the file read just below wins, because
  // it is assigned after this reset.
  if (parser.isSet("no-version-file")) options.versionFile.reset();
  if (parser.isSet("version-file")) {
    QFile file(parser.value("version-file"));
    if (!file.open(QIODevice::ReadOnly)) {
      LogLine("cannot read the version file " + Bytes(file.fileName()));
      return 2;
    }
    const QByteArray content = file.readAll();
    // The file's raw bytes are stored without any text conversion, so the version file is served
    // exactly as it is on disk.
    options.versionFile = std::string(content.constData(), static_cast<size_t>(content.size()));
  }
  if (parser.isSet("room-directory")) options.roomDirectoryFile = Bytes(parser.value("room-directory"));
  // Without --cookie-secret, the secret lives in this user's application data folder as
  // "cookie-secret". Paths are taken with toStdString, not converted to CP1252 like names.
  options.cookieKeyFile =
      (parser.isSet("cookie-secret")
           ? parser.value("cookie-secret")
           : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/cookie-secret")
          .toStdString();

  // All options are set before the service is built. Accounts and rooms are added to it
  // afterwards, and Start comes only once both are in.
  quilm::loopback::LoopbackService service(options);
  service.SetLog(LogLine);
  {
    const auto& directory = service.DirectoryPages().Data();
    size_t rooms = 0;
    // Main rooms are counted across categories: two categories with 3 and 4 rooms log "7 main
    // rooms".
    for (const auto& category : directory.categories) rooms += category.rooms.size();
    LogLine("room directory: " + std::to_string(directory.categories.size()) + " categories, " +
            std::to_string(rooms) + " main rooms, " + std::to_string(directory.clubs.size()) + " clubs, " +
            std::to_string(directory.events.size()) + " live events");
  }

  // Accounts given with --account come first, then the file's lines. File lines are trimmed, and
  // blank lines and lines starting with # are skipped.
  QStringList accountTexts = parser.values("account");
  if (parser.isSet("accounts-file")) {
    QFile file(parser.value("accounts-file"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      LogLine("cannot read the accounts file " + Bytes(file.fileName()));
      return 2;
    }
    while (!file.atEnd()) {
      const QString line = QString::fromUtf8(file.readLine()).trimmed();
      if (!line.isEmpty() && !line.startsWith('#')) accountTexts << line;
    }
  }
  // The two demo accounts are used only when no account text was found at all, which includes an
  // accounts file holding nothing but comments. "demo:demo::friend" is ID demo, password demo, no
  // aliases, buddy friend.
  if (accountTexts.isEmpty())
    accountTexts << "demo:demo::friend"
                 << "friend:friend::demo";
  // Users with a cam carry the attribute "1" in room user lists, which a webcam plug-in lists.
  QStringList cams = parser.values("cam");
  // The default cam for friend applies only when --cam is absent; any --cam replaces it instead of
  // adding to it.
  if (!parser.isSet("cam")) cams << "friend";
  for (const QString& text : accountTexts) {
    auto account = quilm::loopback::ParseAccount(Bytes(text));
    if (!account) {
      // The text holds a password: only its ID part is shown.
      LogLine("bad account " + Bytes(text.section(':', 0, 0)) + " (ID:PASSWORD[:ALIASES[:BUDDIES]])");
      return 2;
    }
    // The ID is compared without case, so "--cam FRIEND" turns the cam on for the account friend.
    if (cams.contains(QString::fromStdString(account->id), Qt::CaseInsensitive)) account->attribute = '1';
    LogLine("account " + account->id + (account->attribute == '1' ? " (cam on)" : ""));
    service.AddAccount(std::move(*account));
  }
  QStringList roomTexts = parser.values("room");
  if (roomTexts.isEmpty()) {
    // The second default room fills NAME|TOPIC|CAPACITY|EVENT ID. Its capacity is left empty, and
    // its event ID is ch/loopback.
    roomTexts << "Lobby:1|Welcome to the loopback chat service."
              << "Event Room|Questions to the guest.||ch/loopback";
  }
  for (const QString& text : roomTexts) {
    auto room = quilm::loopback::ParseRoom(Bytes(text));
    if (!room) {
      LogLine("bad room " + Bytes(text));
      return 2;
    }
    LogLine("room " + room->name);
    service.AddRoom(std::move(*room));
  }

  // Ctrl+C and SIGTERM end the event loop through a pipe, so the service closes cleanly.
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return 1;
  // The notifier wakes the Qt loop when a byte arrives. Reading that byte drains the socket, so
  // the notifier does not fire again, and then the loop is asked to quit.
  QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    char byte;
    [[maybe_unused]] const ssize_t n = read(signalPipe[0], &byte, 1);
    QCoreApplication::quit();
  });
  // No flags are set and no signals are blocked during the handler. Until these two calls, Ctrl+C
  // still ends the program with the default action.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  std::string error;
  // Start runs only after every account and room has been added. A false return ends the program
  // with code 1.
  if (!service.Start(&error)) return 1;

  // The console: lines typed on the standard input send notices to users on line (mail counts,
  // event questions and answers, game messages, server notices); an empty line lists them.
  // At the end of the input the service goes on without a console.
  const quilm::loopback::ConsoleLines console(
      [&](const std::string& line) {
        // Each typed line is converted to CP1252 before the command runs, and the command's answer
        // is logged like any service line.
        LogLine(quilm::loopback::RunNoticeCommand(service, quilm::Utf8ToCp1252(line)));
      },
      [] {});
  // exec returns once a signal has made the notifier call quit.
  const int code = QCoreApplication::exec();
  // The service is stopped here, while the notifier and the console still exist, before their
  // destructors run on return.
  service.Stop();
  return code;
}
