#pragma once
// The service's console: the lines typed on its standard input, each handed on as it ends.
#include <QSocketNotifier>
#include <functional>
#include <string>

namespace quilm::loopback {

class ConsoleLines {
 public:
  // `onLine` gets each line without its line end; `onEnd` is called once when the input ends,
  // after which nothing more is read.
  ConsoleLines(std::function<void(const std::string&)> onLine, std::function<void()> onEnd);
  ConsoleLines(const ConsoleLines&) = delete;
  ConsoleLines& operator=(const ConsoleLines&) = delete;

 private:
  void Read();

  QSocketNotifier input_;
  std::string typed_;
  std::function<void(const std::string&)> onLine_;
  std::function<void()> onEnd_;
};

}  // namespace quilm::loopback
