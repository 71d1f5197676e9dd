/* The latency a closed voice adds to a tone: how long SDL takes, against the sound server SDL is
 * given (SDL_AUDIODRIVER), to open an audio device as Quilm's window opens its voice, and from the
 * open to the first callback (when the device first asks for samples). N times (default 20),
 * each with the device closed in between as after a silence; one line of ms figures each.
 * Build: cc -O2 -o voice_open voice_open.c $(sdl2-config --cflags --libs) */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static volatile double first_callback;

static void callback(void* user, Uint8* out, int len) {
  (void)user;
  if (first_callback == 0) first_callback = now_ms();
  SDL_memset(out, 0, len);
}

int main(int argc, char** argv) {
  int n = argc > 1 ? atoi(argv[1]) : 20;
  if (SDL_Init(0) != 0) return 1;
  for (int i = 0; i < n; ++i) {
    SDL_AudioSpec want = {0}, have;
    want.freq = 48000;  // as the window's voice asks
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = callback;
    first_callback = 0;
    double t0 = now_ms();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      fprintf(stderr, "voice_open: %s\n", SDL_GetError());
      return 1;
    }
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(NULL, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    double t1 = now_ms();
    if (!dev) {
      fprintf(stderr, "voice_open: %s\n", SDL_GetError());
      return 1;
    }
    SDL_PauseAudioDevice(dev, 0);
    while (first_callback == 0 && now_ms() - t0 < 2000) SDL_Delay(0);
    printf("driver=%s open_ms=%.2f first_callback_ms=%.2f\n", SDL_GetCurrentAudioDriver(), t1 - t0,
           first_callback - t0);
    SDL_CloseAudioDevice(dev);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_Delay(100);
  }
  SDL_Quit();
  return 0;
}
