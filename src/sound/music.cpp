// MUSIC: the game's tunes as note tables, and the effects played on the speaker.
#include "sound/music.h"

#include "platform/dos/dos.h"

const nota_t okey[8] = {{250, 783}, {125, 659}, {125, 783}, {250, 880},
                        {250, 783}, {250, 0},   {250, 987}, {250, 1046}};

const nota_t escal[8] = {{166, 261}, {83, 293}, {83, 329}, {83, 349},
                         {83, 392},  {83, 440}, {83, 493}, {83, 523}};

void nota(int durada, unsigned freq) {
  if (freq > 18)
    sound(freq);
  else
    nosound();  // a rest: silence for the whole wait
  delay(static_cast<unsigned>(durada));
  nosound();
}

static void tocar(const nota_t* taula, int n) {
  for (int i = 0; i < n; ++i) nota(taula[i].durada, static_cast<unsigned>(taula[i].freq));
}

void marxa_okey() { tocar(okey, 8); }

void escala() { tocar(escal, 8); }

// A falling sweep: the tone changes pitch every millisecond without a break.
void uauuu() {
  for (unsigned f = 500; f >= 51; --f) {
    sound(f);
    delay(1);
  }
  delay(300);
  nosound();
}

void toc() { nota(100, 50); }
