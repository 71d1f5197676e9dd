// The palette: the game's colours by colour register, the black-out and the 18-step fades to
// and from black.
#include "palette/fos2.h"

#include <algorithm>

#include "platform/dos/graphics.h"

const signed char paleta[64][3] = {
    {0, 0, 0},    {0, 0, 38}, {0, 38, 0}, {0, 38, 38}, {38, 0, 0},  {38, 0, 38}, {0, 0, 0},   {38, 38, 38},
    {},           {},         {},         {},          {},          {},          {},          {},
    {},           {},         {},         {},          {38, 22, 0}, {},          {},          {},
    {},           {},         {},         {},          {},          {},          {},          {},
    {},           {},         {},         {},          {},          {},          {},          {},
    {},           {},         {},         {},          {},          {},          {},          {},
    {},           {},         {},         {},          {},          {},          {},          {},
    {22, 22, 22}, {0, 0, 56}, {0, 56, 0}, {0, 56, 56}, {56, 0, 0},  {56, 0, 56}, {56, 56, 0}, {56, 56, 56},
};

namespace {

constexpr int kPassos = 18;

// The sixteen registers that the palette indices show, in the order the fades write them, with
// the step of each to black and from black.
struct Registre {
  int numero, cap_al_negre, des_del_negre;
};
constexpr Registre kRegistres[16] = {
    {0, 0, 0},  {1, 2, 3},  {2, 2, 2},  {3, 2, 2},  {4, 2, 2},  {5, 2, 2},  {7, 3, 3},  {20, 2, 2},
    {56, 2, 2}, {57, 4, 4}, {58, 4, 4}, {59, 4, 4}, {60, 4, 4}, {61, 4, 4}, {62, 4, 4}, {63, 4, 4},
};

}  // namespace

void negre() {
  for (int r = 63; r >= 56; --r) setrgbpalette(r, 0, 0, 0);
  setrgbpalette(20, 0, 0, 0);
  for (int r = 0; r <= 5; ++r) setrgbpalette(r, 0, 0, 0);
  setrgbpalette(7, 0, 0, 0);
}

// Each step takes every non-zero component down by its register's step, stopping at 0. With a
// step of 2, 18 steps leave a 38 at 2 (a near-black), as the game has always shown it.
void fonalnegre() {
  signed char fund[64][3];
  for (const auto& r : kRegistres) std::copy(paleta[r.numero], paleta[r.numero] + 3, fund[r.numero]);
  for (int fundido = 0; fundido < kPassos; ++fundido) {
    for (const auto& r : kRegistres) {
      signed char* c = fund[r.numero];
      for (int k = 0; k < 3; ++k)
        if (paleta[r.numero][k] != 0) c[k] = static_cast<signed char>(std::max(c[k] - r.cap_al_negre, 0));
      setrgbpalette(r.numero, c[0], c[1], c[2]);
    }
  }
}

// Each step takes every non-zero component up by its register's step and shows it capped at the
// game's value; with a step of 2 a 38 stops at 36 after 18 steps.
void fondelnegre() {
  signed char fund[64][3] = {};
  for (int fundido = 0; fundido < kPassos; ++fundido) {
    for (const auto& r : kRegistres) {
      signed char* c = fund[r.numero];
      int mostra[3] = {0, 0, 0};
      for (int k = 0; k < 3; ++k) {
        if (paleta[r.numero][k] == 0) continue;
        c[k] = static_cast<signed char>(c[k] + r.des_del_negre);
        mostra[k] = std::min<int>(c[k], paleta[r.numero][k]);
      }
      setrgbpalette(r.numero, mostra[0], mostra[1], mostra[2]);
    }
  }
}
