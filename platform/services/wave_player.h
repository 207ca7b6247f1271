#pragma once
// The wave player behind the sound device: a program of its own, quilm_wave_player in the
// program folder, which the sound device starts for each sound with the wave file's bytes on its
// standard input, and ends to cut the sound off.
namespace quilm {

inline constexpr const char* kWavePlayerProgram = "quilm_wave_player";
// The most of a sound file that is read: event sounds last seconds, not hours.
inline constexpr long long kMaxSoundBytes = 32LL << 20;

}  // namespace quilm
