// A stand-in for the client in the launcher's tests: it reads its arguments as the client does,
// through the toolkit (which takes its own options out of them), and writes them, one a line,
// into "launched-args.txt" beside itself (through a temporary name, so a reader never sees half
// of them) and ends.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  // Beside the name it was started by (a link in the launcher's folder), not its own file.
  const std::string self = argv[0];
  const size_t slash = self.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const QApplication app(argc, argv);
  {
    std::ofstream out(dir + "/launched-args.part", std::ios::binary);
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) out << args[i].toStdString() << '\n';
  }
  return std::rename((dir + "/launched-args.part").c_str(), (dir + "/launched-args.txt").c_str()) == 0 ? 0
                                                                                                       : 1;
}
