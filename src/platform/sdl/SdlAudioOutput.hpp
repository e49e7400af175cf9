#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.hpp"
#include "platform/sdl/SdlPtr.hpp"

namespace platform::sdl {

// Plays clips through SDL2_mixer. Each clip is converted to the device's
// format once, on its first play, and kept. The global pause pauses every
// mixer channel. Owns SDL's audio subsystem while it lives.
class SdlAudioOutput : public AudioOutput {
 public:
  // nullptr when no audio device can be opened (servers, CI); the reason is
  // one line on the debug log and the game runs silent.
  static std::unique_ptr<SdlAudioOutput> open();
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  void play(const AudioClip& clip, float volume) override;
  void setPaused(bool paused) override;

 private:
  struct Converted {
    // The clip as it was converted: a later clip at the same address is
    // another sound and is converted afresh.
    const AudioClip* source;
    std::string name;
    int sampleRate;
    std::vector<std::int16_t> samples;
    std::vector<std::uint8_t> pcm;  // device format; the chunk points into it
    SdlPtr<Mix_Chunk> chunk;        // declared after pcm: freed first
  };
  SdlAudioOutput() = default;
  Mix_Chunk* chunkFor(const AudioClip& clip);

  std::vector<std::unique_ptr<Converted>> clips_;
  int frequency_ = 0;
  std::uint16_t format_ = 0;
  int channels_ = 0;
  bool paused_ = false;
};

}  // namespace platform::sdl
