// The wave player module (see wave_player.h) over PulseAudio's simple API, which PipeWire's
// PulseAudio server speaks too, with libsndfile reading the wave from memory (PulseAudio's own
// library already depends on it, so it costs no further library). Compared on a desktop with a
// sound server, the player over Qt Multimedia added its multimedia, network and Kerberos
// libraries to every client that played the start-up sound; this one adds the sound server's
// client library alone.
//
// Each sound plays on a thread of its own: connecting, decoding and writing block, and the
// program's thread must not wait for a sound server. Stop only marks the sound stopped; its
// thread lets go of the stream at its next step (within the stream's small buffer) and ends.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/services/wave_player.h"

namespace quilm {
namespace {

// The wave in memory, as libsndfile's virtual file.
struct MemoryFile {
  std::string bytes;
  sf_count_t at = 0;
};

sf_count_t Length(void* file) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(file)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* file) {
  auto* f = static_cast<MemoryFile*>(file);
  const sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
  const sf_count_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? size : 0;
  f->at = std::clamp<sf_count_t>(base + offset, 0, size);
  return f->at;
}

sf_count_t Read(void* to, sf_count_t count, void* file) {
  auto* f = static_cast<MemoryFile*>(file);
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, static_cast<sf_count_t>(f->bytes.size()) - f->at);
  std::memcpy(to, f->bytes.data() + f->at, static_cast<size_t>(n));
  f->at += n;
  return n;
}

sf_count_t Write(const void*, sf_count_t, void*) {
  return 0;
}

sf_count_t Tell(void* file) {
  return static_cast<MemoryFile*>(file)->at;
}

SF_VIRTUAL_IO kMemoryIo = {Length, Seek, Read, Write, Tell};

// One sound: its wave, opened, and what its thread and the player tell each other.
struct Sound {
  MemoryFile file;
  SF_INFO info{};
  SNDFILE* wave = nullptr;
  std::atomic<bool> stop{false};
  std::atomic<bool> playing{true};

  ~Sound() {
    if (wave) sf_close(wave);
  }
};

// Plays the sound to its end or until it is stopped.
void PlayToEnd(const std::shared_ptr<Sound>& sound) {
  const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<uint32_t>(sound->info.samplerate),
                            static_cast<uint8_t>(sound->info.channels)};
  const uint32_t bytesPerFrame = static_cast<uint32_t>(pa_frame_size(&spec));
  // A small buffer (a tenth of a second) so that a stop is heard at once.
  const uint32_t buffered = static_cast<uint32_t>(pa_usec_to_bytes(100000, &spec));
  const pa_buffer_attr attr{static_cast<uint32_t>(-1), buffered, static_cast<uint32_t>(-1),
                            static_cast<uint32_t>(-1), static_cast<uint32_t>(-1)};
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "Quilm", PA_STREAM_PLAYBACK, nullptr, "Event sound", &spec,
                                    nullptr, &attr, &error);
  if (stream) {
    const sf_count_t framesPerStep = std::max<sf_count_t>(1, buffered / bytesPerFrame / 2);
    std::vector<short> samples(static_cast<size_t>(framesPerStep * sound->info.channels));
    bool failed = false;
    while (!sound->stop) {
      const sf_count_t frames = sf_readf_short(sound->wave, samples.data(), framesPerStep);
      if (frames <= 0) break;
      if (pa_simple_write(stream, samples.data(), static_cast<size_t>(frames) * bytesPerFrame, &error) < 0) {
        failed = true;
        break;
      }
    }
    // What is still buffered plays out unless the sound is stopped meanwhile; freeing the stream
    // cuts it off. (The latency counts the device's too, so it never reaches 0: it is read once.)
    const pa_usec_t left = failed ? 0 : pa_simple_get_latency(stream, &error);
    if (left != static_cast<pa_usec_t>(-1)) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(left);
      while (!sound->stop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pa_simple_free(stream);
  }
  sound->playing = false;
}

// The sounds' threads still running; shared with them, since one may outlive the player.
struct Threads {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
};

class PulseWavePlayer : public WavePlayer {
 public:
  ~PulseWavePlayer() override {
    Stop();
    // The sounds' threads end at their next step; one waiting on a sound server that does not
    // answer is left to the end of the program rather than holding it.
    std::unique_lock lock(threads_->mutex);
    threads_->ended.wait_for(lock, std::chrono::seconds(1), [this] { return threads_->running == 0; });
  }

  bool Play(std::string bytes) override {
    Stop();
    auto sound = std::make_shared<Sound>();
    sound->file.bytes = std::move(bytes);
    sound->wave = sf_open_virtual(&kMemoryIo, SFM_READ, &sound->info, &sound->file);
    if (!sound->wave || sound->info.channels < 1 ||
        sound->info.channels > static_cast<int>(PA_CHANNELS_MAX) || sound->info.samplerate < 1 ||
        sound->info.samplerate > static_cast<int>(PA_RATE_MAX))
      return false;
    {
      std::lock_guard lock(threads_->mutex);
      ++threads_->running;
    }
    try {
      std::thread([threads = threads_, sound] {
        PlayToEnd(sound);
        std::lock_guard lock(threads->mutex);
        --threads->running;
        threads->ended.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      std::lock_guard lock(threads_->mutex);
      --threads_->running;
      return false;
    }
    current_ = std::move(sound);
    return true;
  }

  void Stop() override {
    if (current_) current_->stop = true;
    current_.reset();
  }

  bool IsPlaying() const override { return current_ && current_->playing; }

 private:
  std::shared_ptr<Sound> current_;
  std::shared_ptr<Threads> threads_ = std::make_shared<Threads>();
};

}  // namespace
}  // namespace quilm

extern "C" __attribute__((visibility("default"))) quilm::WavePlayer* QuilmMakeWavePlayer() {
  return new quilm::PulseWavePlayer;
}
