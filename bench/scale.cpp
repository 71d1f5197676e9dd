// Times, by hand, the scaler on a whole frame: a 640 x 480 picture of random pixels in 16
// colours scaled into a window with `all` set (the bars too), as in a fade: each frame in
// colours of its own (the scaler makes its table of blends again). Sizes: a
// whole scale (2 x, 3 x) and between whole numbers (2.25 x, 4.5 x). Each size: 20 warm-up
// frames, then the median (min-max) of 15 runs of 20 frames, ms of the thread's CPU time a frame
// (what another program running meanwhile takes is left out).
// Usage: build/bench/quilm_bench_scale
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "platform/core/picture.h"

double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int main() {
  using machine::Frame;
  using machine::Scaler;
  Frame f;
  f.height = 480;
  f.pixels.resize(640u * 480);
  f.changed.assign(480, 1);
  std::mt19937 rng(7);
  for (auto& p : f.pixels) p = static_cast<std::uint8_t>(rng() % 16);
  for (auto& c : f.colours) c = rng() & 0xFFFFFF;
  const struct {
    const char* name;
    int w, h;
  } sizes[] = {{"2 x   (1280 x 960)", 1280, 960},
               {"2.25 x (1440 x 1080)", 1440, 1080},
               {"3 x   (1920 x 1440)", 1920, 1440},
               {"4.5 x (2880 x 2160)", 2880, 2160}};
  for (const auto& s : sizes) {
    const Scaler scaler(s.w, s.h, 640, 480);
    std::vector<std::uint32_t> win(static_cast<std::size_t>(s.w) * s.h);
    int step = 0;
    const auto frame = [&] {
      f.colours[step++ % 16] ^= 0x010101;
      scaler.scale(f, win.data(), s.w, true);
    };
    for (int i = 0; i < 20; ++i) frame();
    std::vector<double> ms;
    for (int r = 0; r < 15; ++r) {
      const double t0 = cpu_ms();
      for (int i = 0; i < 20; ++i) frame();
      ms.push_back((cpu_ms() - t0) / 20);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-22s %.3f ms a frame (%.3f-%.3f)\n", s.name, ms[ms.size() / 2], ms.front(), ms.back());
  }
}
