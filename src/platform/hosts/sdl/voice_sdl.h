// SDL's audio device for the speaker, open only while the speaker has sounded lately.
#pragma once

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/hosts/sdl/desktop.h"
#include "platform/hosts/sdl/voice.h"

namespace machine {

inline constexpr std::int64_t kAudioLatencyNs = 30'000'000;  // from a change to its sound

// SDL's audio device, open only while the speaker has sounded lately: an open device streams
// silence, which costs the program and the sound server.
class Voice {
 public:
  ~Voice() { close(); }

  // No sound device is no reason to stop: the game plays silent, and says so once.
  bool open() {
    if (dev_) return true;
    if (failed_) return false;
    bool ok;
    {
      Quiet quiet;  // ALSA tells stderr at length of every device it does not find
      ok = start();
    }
    if (!ok) {
      failed_ = true;
      std::fprintf(stderr, "quilm: no sound device, playing silent\n");
    }
    return ok;
  }

  void close() {
    if (!dev_) return;
    SDL_CloseAudioDevice(dev_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    dev_ = 0;
    queue_.clear();
  }

  void change(std::int64_t at_ns, unsigned hz) {
    if (!dev_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({at_ns, hz});
  }

 private:
  // Standard error shut for as long as it lives.
  struct Quiet {
    int saved = dup(2);
    Quiet() {
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 2);
        ::close(null);
      }
    }
    ~Quiet() {
      if (saved >= 0) {
        dup2(saved, 2);
        ::close(saved);
      }
    }
  };

  bool start() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Voice::callback;
    want.userdata = this;
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!dev_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    synth_.emplace(have.freq);
    clock_.emplace(have.freq, kAudioLatencyNs);
    rendered_ = 0;
    SDL_PauseAudioDevice(dev_, 0);
    return true;
  }

  static void callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<Voice*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    const int n = len / static_cast<int>(sizeof(float));
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->clock_->observe(clock_ns(), self->rendered_);
    render_changes(*self->synth_, *self->clock_, self->queue_, self->rendered_, out, n);
    self->rendered_ += n;
  }

  bool failed_ = false;
  SDL_AudioDeviceID dev_ = 0;
  std::mutex mutex_;  // guards what the callback touches
  std::vector<ToneChange> queue_;
  std::optional<ToneSynth> synth_;
  std::optional<AudioClock> clock_;
  std::int64_t rendered_ = 0;
};

}  // namespace machine
