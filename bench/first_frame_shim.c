/* Preloaded into an SDL2 program: writes the CLOCK_MONOTONIC time (ns) of its first
 * SDL_UpdateWindowSurface to the file named by FIRST_FRAME_FILE, then steps aside.
 * Build: cc -O2 -shared -fPIC -o first_frame_shim.so first_frame_shim.c -ldl */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int SDL_UpdateWindowSurface(void* window) {
  static int (*next)(void*);
  static int done;
  if (!next) next = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  int r = next(window);
  if (!done) {
    done = 1;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const char* name = getenv("FIRST_FRAME_FILE");
    FILE* f = name ? fopen(name, "w") : NULL;
    if (f) {
      fprintf(f, "%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
      fclose(f);
    }
  }
  return r;
}
