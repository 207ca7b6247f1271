#pragma once
// What an event sound, a sound tag and a clicked link mean: pure decisions over the settings.
// Playing and opening them is the renderer's business (render/media.h).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/file_names.h"

namespace quilm {

enum class SoundAction { None, Beep, PlayFile };

// What PlayEvt does for a slot: the entry's flag byte 0x81 beeps, 0x80 plays the path that
// follows it; anything else, an empty entry or a slot outside 0 to 19 is silent.
SoundAction EventSound(int slot, std::string* path = nullptr);

// The wave file of a sound tag's name: folder + name + ".wav", or empty when the name is not
// a bare file name.
std::string SoundTagFile(std::string_view soundDir, std::string_view name);

// The sounds that received text plays through its sound tags are limited per sender: one sender
// starts at most one sound in this many seconds, however many lines he sends.
inline constexpr double kSentSoundGapSeconds = 5;
// How many senders may wait for their next sound at a time; while that many wait, a further
// sender's sound is not played.
inline constexpr std::size_t kSentSoundSenders = 64;

enum class LinkRoute { Shell, Surf, Refuse };

struct LinkDecision {
  LinkRoute route = LinkRoute::Refuse;
  std::string address;  // what goes to the opener or the browse-together window
};

// Where a clicked link goes. Only web, file-transfer and mail addresses are ever opened
// ("http://", "https://", "ftp://", "mailto:", and "www." / "ftp." ones, which get their
// scheme put in front); a leading byte 00 (set by the client itself) skips the browse-together
// window and also admits a help or web page lying directly in the program folder (one that
// `isFile` finds there). Nothing is ever run as a program: anything else is refused.
LinkDecision DecideLink(std::string_view url, long optB,
                        const std::function<bool(const std::string& path)>& isFile = {});

}  // namespace quilm
