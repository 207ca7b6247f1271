// A stand-in for the client in the launcher's tests: it writes the arguments it was started
// with, one a line, into "launched-args.txt" beside itself (through a temporary name, so a
// reader never sees half of them) and ends.
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const std::string self = argv[0];
  const size_t slash = self.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
  {
    std::ofstream out(dir + "/launched-args.part", std::ios::binary);
    for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
  }
  return std::rename((dir + "/launched-args.part").c_str(), (dir + "/launched-args.txt").c_str()) == 0 ? 0
                                                                                                       : 1;
}
