/*
 * Opens the mixer, converts clips to the device's format on demand and plays each on a free
 * channel. The format found at opening drives every conversion, and play fetches the converted
 * chunk from the cache, or adds it, before it picks a channel. Closing runs in the opposite order,
 * with the sounds gone before the mixer.
 */
#include "platform/sdl/SdlAudioOutput.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.hpp"
#include "platform/sdl/StderrSilencer.hpp"

namespace platform::sdl {
namespace {

constexpr int kMixChannels = 16;

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open() {
  std::string failure;
  {
    const StderrSilencer quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failure = SDL_GetError();
      // A short buffer keeps a sound on the event it belongs to.
    } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 512) != 0) {
      // The reason is copied before the subsystem is shut down, as that may replace SDL's error
      // text.
      failure = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (!failure.empty()) {
    Log::info("audio: no device (" + failure + "), running silent");
    return nullptr;
  }
  std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
  // The device need not run in the format asked for, so the one it reports is kept for the
  // conversions.
  Mix_QuerySpec(&out->frequency_, &out->format_, &out->channels_);
  Mix_AllocateChannels(kMixChannels);
  return out;
}

SdlAudioOutput::~SdlAudioOutput() {
  // Channels stop first because a playing one reads its clip's pcm. Clearing clips_ here frees the
  // chunks while the mixer is open; the member's own destruction would come after Mix_CloseAudio.
  Mix_HaltChannel(-1);
  clips_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::chunkFor(const AudioClip& clip) {
  // The samples are compared last, so the full comparison runs only when address, name and rate
  // already match.
  for (const auto& c : clips_)
    if (c->source == &clip && c->name == clip.name && c->sampleRate == clip.sampleRate &&
        c->samples == clip.samples)
      return c->chunk.get();
  if (clip.samples.empty() || clip.sampleRate <= 0) return nullptr;

  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, format_,
                        static_cast<Uint8>(channels_), frequency_) < 0) {
    Log::info("audio: cannot convert clip '" + clip.name + "': " + SDL_GetError());
    return nullptr;
  }
  auto entry = std::make_unique<Converted>();
  entry->source = &clip;
  entry->name = clip.name;
  entry->sampleRate = clip.sampleRate;
  entry->samples = clip.samples;
  const int bytes = static_cast<int>(clip.samples.size() * sizeof(std::int16_t));
  // SDL converts in place, so the buffer must hold the largest intermediate size: 1000 mono
  // samples are 2000 bytes, and a len_mult of 4 makes it 8000.
  entry->pcm.resize(static_cast<std::size_t>(bytes) * std::max(1, cvt.len_mult));
  std::memcpy(entry->pcm.data(), clip.samples.data(), static_cast<std::size_t>(bytes));
  cvt.buf = entry->pcm.data();
  cvt.len = bytes;
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    Log::info("audio: cannot convert clip '" + clip.name + "': " + SDL_GetError());
    return nullptr;
  }
  // The converted length can be smaller than the buffer, and the chunk must end where the sound
  // does.
  const Uint32 length = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : bytes);
  // The chunk does not copy the bytes, so pcm must not be resized from here on.
  entry->chunk.reset(Mix_QuickLoad_RAW(entry->pcm.data(), length));
  if (!entry->chunk) return nullptr;
  clips_.push_back(std::move(entry));
  return clips_.back()->chunk.get();
}

void SdlAudioOutput::play(const AudioClip& clip, float volume) {
  // Mix_Pause holds only channels already playing, so a sound started during a pause would be
  // heard; it is dropped, not queued.
  if (paused_) return;
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return;
  // With every channel busy the sound is dropped: a burst of pickups needs no
  // more than a few at once. The volume is set before the channel starts so
  // no sample plays at the previous sound's volume.
  const int channel = Mix_GroupAvailable(-1);
  if (channel < 0) return;
  Mix_Volume(channel,
             static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  Mix_PlayChannel(channel, chunk, 0);
}

void SdlAudioOutput::setPaused(bool paused) {
  paused_ = paused;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

}  // namespace platform::sdl
