#pragma once
// Turns per sender: what one user can make this program do at a cost (start a sound, put up a
// question) he may do once in a while, not as often as he sends.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

class SenderTurns {
 public:
  // A sender's turn comes back `gapSeconds` after his last one; at most `most` senders wait for
  // theirs at a time (a further one gets no turn until one of them has his back).
  SenderTurns(double gapSeconds, std::size_t most) : gap_(gapSeconds), most_(most) {}

  // True when `sender` (any case) has his turn at clock reading `now` (Timer()); he then waits
  // from `now` on.
  bool Take(std::string_view sender, double now);
  // The sender waits from `now` on, whether or not he had his turn.
  void Restart(std::string_view sender, double now);
  // Whether the sender waits at `now`.
  bool Waits(std::string_view sender, double now) const;

 private:
  struct Turn {
    std::string sender;
    double at = 0;
  };
  void Forget(double now);

  double gap_;
  std::size_t most_;
  std::vector<Turn> waiting_;
};

}  // namespace quilm
