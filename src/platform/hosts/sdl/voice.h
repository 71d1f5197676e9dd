// The speaker's voice for hosts that synthesise it: a square wave, and the mapping of the clock
// onto an audio stream's samples so that each change is heard at its own instant.
#pragma once

#include <cstdint>
#include <vector>

namespace machine {

// The speaker as a square wave: frequency changes keep the phase, starts and stops ramp over a
// short time so that they do not click. Amplitude kAmplitude of full scale.
class ToneSynth {
 public:
  static constexpr float kAmplitude = 0.2f;
  static constexpr double kRampSeconds = 0.002;
  explicit ToneSynth(int rate);
  // The frequency from the next sample on (0: silent).
  void set_hz(unsigned hz);
  void render(float* out, int n);
  bool silent() const { return gain_ == 0.0 && target_ == 0.0; }

 private:
  int rate_;
  double phase_ = 0, step_ = 0;  // cycles, cycles a sample
  double gain_ = 0, target_ = 0, ramp_step_;
};

// A change of the speaker at a machine instant (steady clock nanoseconds).
struct ToneChange {
  std::int64_t time_ns;
  unsigned hz;
};

// Maps the steady clock onto the audio stream's sample positions, so that each change is heard
// at its own instant, a fixed latency later. Called from the audio callback with the time it was
// called and the samples rendered before it.
class AudioClock {
 public:
  AudioClock(int rate, std::int64_t latency_ns) : rate_(rate), latency_(latency_ns) {}
  void observe(std::int64_t now_ns, std::int64_t rendered);
  // The sample position at which a change made at time_ns is to be heard.
  std::int64_t sample_for(std::int64_t time_ns) const;

 private:
  int rate_;
  std::int64_t latency_;
  bool anchored_ = false;
  double anchor_ns_ = 0;  // the clock time of sample position 0
};

// Renders n samples starting at stream position `first`, applying the changes due in them at
// their own samples (late ones at the first sample) and removing them from `changes`.
void render_changes(ToneSynth& synth, const AudioClock& clock, std::vector<ToneChange>& changes,
                    std::int64_t first, float* out, int n);

}  // namespace machine
