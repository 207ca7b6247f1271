// quilm_wave_player: plays the wave file it reads from its standard input through the sound
// server (PulseAudio's simple API, which PipeWire's PulseAudio server speaks too), then ends.
// The programs start it for each event sound and end it to cut a sound off: the sound server's
// client library and libsndfile (which reads the wave from memory, and which that library
// already needs) then never enter the programs themselves, whose memory they would hold to
// the end, since that library cannot be unloaded. Exit status 0 when the sound played to its
// end, 1 when the input is not a sound it can play, 2 when no sound server could be reached or
// it went away before the sound's end.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/services/wave_player.h"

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

// Standard input, up to the cap; false past it or on a read error.
bool ReadInput(std::string& bytes) {
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (static_cast<long long>(bytes.size()) + n > quilm::kMaxSoundBytes) return false;
    bytes.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace

int main() {
  MemoryFile file;
  if (!ReadInput(file.bytes)) return 1;
  SF_VIRTUAL_IO io = {Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  SNDFILE* wave = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!wave) return 1;
  // The wave is closed on every way out: the sanitizer build ends with a failure on a leak, and a
  // server that goes away while the stream is being set up is a way out like the others.
  struct CloseWave {
    SNDFILE* wave;
    ~CloseWave() { sf_close(wave); }
  } closeWave{wave};
  if (info.channels < 1 || info.channels > static_cast<int>(PA_CHANNELS_MAX) || info.samplerate < 1 ||
      info.samplerate > static_cast<int>(PA_RATE_MAX))
    return 1;
  const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<uint32_t>(info.samplerate),
                              static_cast<uint8_t>(info.channels)};
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "Quilm", PA_STREAM_PLAYBACK, nullptr, "Event sound", &format,
                                    nullptr, nullptr, &error);
  if (!stream) return 2;
  const size_t bytesPerFrame = pa_frame_size(&format);
  const sf_count_t framesPerStep = std::max<sf_count_t>(1, info.samplerate / 20);
  std::vector<short> samples(static_cast<size_t>(framesPerStep * info.channels));
  bool played = true;
  for (;;) {
    const sf_count_t frames = sf_readf_short(wave, samples.data(), framesPerStep);
    if (frames <= 0) break;
    if (pa_simple_write(stream, samples.data(), static_cast<size_t>(frames) * bytesPerFrame, &error) < 0) {
      played = false;
      break;
    }
  }
  // What was written has played only once the server says so.
  if (played && pa_simple_drain(stream, &error) < 0) played = false;
  pa_simple_free(stream);
  return played ? 0 : 2;
}
