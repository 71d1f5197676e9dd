/* The floor for an SDL 2 program: a 640 x 480 window filled grey once, then waiting for events with
 * nothing else to do. It asks for no GL behind its window surface and starts the audio subsystem
 * only when a key asks for a sound, as a careful program does; the sound opens the audio device,
 * sounds 200 ms of a square wave and closes the device and the subsystem again.
 * With "tick", it is the floor of a window with a clock: once a second it fills a 200 x 200 square
 * in its middle with the other of two colours and updates that square alone, sleeping in
 * SDL_WaitEventTimeout until the next second.
 * Usage: floor_sdl [WIDTH HEIGHT [tick]]   (640 x 480 unless told: another size to set beside a
 * program's window of that size)
 * Build: cc -O2 -o floor_sdl floor_sdl.c $(sdl2-config --cflags --libs) */
#include <SDL.h>

static void beep(void) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want = {0}, have;
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(NULL, 0, &want, &have, 0);
  if (!dev) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  static Sint16 wave[44100 / 5];
  for (int i = 0; i < 44100 / 5; ++i) wave[i] = (i / 50) % 2 ? 3000 : -3000;  // 441 Hz
  SDL_QueueAudio(dev, wave, sizeof wave);
  SDL_PauseAudioDevice(dev, 0);
  while (SDL_GetQueuedAudioSize(dev) > 0) SDL_Delay(10);
  SDL_Delay(50);
  SDL_CloseAudioDevice(dev);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int main(int argc, char** argv) {
  const int width = argc > 2 ? SDL_atoi(argv[1]) : 640, height = argc > 2 ? SDL_atoi(argv[2]) : 480;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (!w) return 1;
  SDL_Surface* s = SDL_GetWindowSurface(w);
  SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 128, 128, 128));
  SDL_UpdateWindowSurface(w);
  const int tick = argc > 3 && SDL_strcmp(argv[3], "tick") == 0;
  Uint32 next = SDL_GetTicks() + 1000;
  int phase = 0;
  for (;;) {
    SDL_Event e;
    int got;
    if (tick) {
      const Uint32 now = SDL_GetTicks();
      got = SDL_WaitEventTimeout(&e, SDL_TICKS_PASSED(now, next) ? 0 : (int)(next - now));
      if (SDL_TICKS_PASSED(SDL_GetTicks(), next)) {
        next += 1000;
        phase = !phase;
        SDL_Rect r = {width / 2 - 100, height / 2 - 100, 200, 200};
        s = SDL_GetWindowSurface(w);
        SDL_FillRect(s, &r, phase ? SDL_MapRGB(s->format, 200, 40, 40) : SDL_MapRGB(s->format, 40, 40, 200));
        SDL_UpdateWindowSurfaceRects(w, &r, 1);
      }
      if (!got) continue;
    } else if (!SDL_WaitEvent(&e)) {
      break;
    }
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_KEYDOWN) beep();
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(w);
  }
  SDL_Quit();
  return 0;
}
