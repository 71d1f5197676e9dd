// The speaker's square wave and the audio clock.
#include "platform/hosts/sdl/voice.h"

#include <algorithm>
#include <cmath>

namespace machine {

ToneSynth::ToneSynth(int rate) : rate_(rate), ramp_step_(1.0 / (kRampSeconds * rate)) {}

void ToneSynth::set_hz(unsigned hz) {
  // Tones beyond hearing (or beyond what the stream can carry) are silence.
  if (hz == 0 || hz > 20000 || 2.0 * hz >= rate_) {
    target_ = 0;
    return;
  }
  if (gain_ == 0) phase_ = 0;
  step_ = static_cast<double>(hz) / rate_;
  target_ = 1;
}

namespace {
// The correction that takes the step out of a square wave's edge (polyBLEP).
double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}
}  // namespace

void ToneSynth::render(float* out, int n) {
  for (int i = 0; i < n; ++i) {
    if (gain_ < target_)
      gain_ = std::min(target_, gain_ + ramp_step_);
    else if (gain_ > target_)
      gain_ = std::max(target_, gain_ - ramp_step_);
    if (gain_ == 0) {
      out[i] = 0;
      continue;
    }
    double v = phase_ < 0.5 ? 1.0 : -1.0;
    v += blep(phase_, step_);
    double half = phase_ + 0.5;
    if (half >= 1) half -= 1;
    v -= blep(half, step_);
    out[i] = static_cast<float>(v * kAmplitude * gain_);
    phase_ += step_;
    if (phase_ >= 1) phase_ -= 1;
  }
}

void AudioClock::observe(std::int64_t now_ns, std::int64_t rendered) {
  const double estimate = static_cast<double>(now_ns - latency_) - rendered * 1e9 / rate_;
  // Callbacks come with jitter: follow the estimate slowly, but jump after a stall.
  if (!anchored_ || std::abs(estimate - anchor_ns_) > 30e6) {
    anchor_ns_ = estimate;
    anchored_ = true;
  } else {
    anchor_ns_ += (estimate - anchor_ns_) / 64;
  }
}

std::int64_t AudioClock::sample_for(std::int64_t time_ns) const {
  return static_cast<std::int64_t>(std::floor((time_ns - anchor_ns_) * rate_ / 1e9));
}

void render_changes(ToneSynth& synth, const AudioClock& clock, std::vector<ToneChange>& changes,
                    std::int64_t first, float* out, int n) {
  int pos = 0;
  std::size_t used = 0;
  for (; used < changes.size(); ++used) {
    const std::int64_t s = clock.sample_for(changes[used].time_ns);
    if (s >= first + n) break;
    const int at = static_cast<int>(std::clamp<std::int64_t>(s - first, pos, n));
    synth.render(out + pos, at - pos);
    pos = at;
    synth.set_hz(changes[used].hz);
  }
  synth.render(out + pos, n - pos);
  changes.erase(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace machine
