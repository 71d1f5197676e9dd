// MUSIC, the tunes and effects on the speaker. Every operation blocks until it has finished.
#pragma once

struct nota_t {
  int durada;  // ms
  int freq;    // Hz; 18 or less is a rest
};
extern const nota_t okey[8];
extern const nota_t escal[8];

void nota(int durada, unsigned freq);
void marxa_okey();  // the end tune
void escala();      // the right-letter scale
void uauuu();       // the wrong-letter sweep
void toc();         // a short low click
