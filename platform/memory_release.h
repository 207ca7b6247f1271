#pragma once
// Memory given back to the system once a burst of work is over. A flood of lines leaves the
// allocator holding the pages it needed at the flood's height, free but resident, in the middle of
// its heap as well as at its top; it keeps them for the next burst, which may never come. Once
// the work has been quiet for a while, the free pages go back.
#include <QTimer>
#include <functional>

namespace quilm {

// Returns the allocator's whole free pages to the system.
void ReturnFreeMemory();

class ReleaseAfterBurst {
 public:
  // `release` runs once the work noted since it last ran has reached `burst`, or a single piece
  // of it has reached `large`, and then nothing was noted for `quietMs`.
  ReleaseAfterBurst(long burst, long large, int quietMs, std::function<void()> release = ReturnFreeMemory);

  // Work done now, in any unit the burst is counted in.
  void Note(long amount);

  // Whether a release waits for the quiet.
  bool Waiting() const { return quiet_.isActive(); }
  // How long the quiet lasts: a test holds a release back for as long as its work takes, however
  // slow the machine, and then ends the quiet itself.
  void setQuietForTests(int ms) { quiet_.setInterval(ms); }
  // The quiet is over now: a waiting release runs at once. False when none waited.
  bool EndQuietForTests();

 private:
  void Release();

  long burst_;
  long large_;
  long noted_ = 0;
  std::function<void()> release_;
  QTimer quiet_;
};

}  // namespace quilm
