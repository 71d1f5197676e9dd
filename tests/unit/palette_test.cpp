// The palette: the game's colour table, the black-out, and the colours after every step of the
// fades to and from black (the near-black 2 and the 36 levels included).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "palette/fos2.h"
#include "platform/core/machine.h"
#include "platform/dos/graphics.h"
#include "platform/hosts/headless/headless.h"
#include "support/support.h"

namespace {

using Dac = std::array<std::array<std::uint8_t, 3>, 64>;

// A host that keeps the colour registers after every pace point: a register write is one.
class Enregistrador final : public testing_support::TestHost {
 public:
  // One copy of all 64 registers for each write, oldest first. The tests find a fade's step by its
  // position here.
  std::vector<Dac> vists;
  void pump(machine::Input&, std::int64_t) override {
    Dac d;
    std::memcpy(d.data(), machine::state().video.dac, sizeof d);
    vists.push_back(d);
  }
};

// Installs a recording host and enters graphics mode. The machine owns the host, so the pointer
// returned is good only until another host is installed or the machine is reset.
Enregistrador* nova_maquina() {
  machine::reset();
  auto b = std::make_unique<Enregistrador>();
  auto* r = b.get();
  machine::install(std::move(b));
  int d = VGA, m = VGAHI;
  initgraph(&d, &m, "");
  // Drops what was recorded while graphics mode was being set, so that a test counts only its own
  // writes.
  r->vists.clear();
  return r;
}

// The registers behind the sixteen screen colours, in ascending order. A whole pass over them is
// 16 writes, hence the 16 in the counts below.
constexpr int kMostrats[16] = {0, 1, 2, 3, 4, 5, 7, 20, 56, 57, 58, 59, 60, 61, 62, 63};

// How much a component drops in each step. Over 18 steps a drop of 2 takes 38 down to 2, while 3
// and 4 are enough to bring 38 and 56 to 0.
int pas_cap_al_negre(int r) { return r == 0 ? 0 : r == 7 ? 3 : r >= 57 ? 4 : 2; }
// The same rates upwards, except that register 1 rises by 3. It therefore reaches 38 at step 13,
// where a rate of 2 would end at 36.
int pas_des_del_negre(int r) { return r == 0 ? 0 : r == 1 || r == 7 ? 3 : r >= 57 ? 4 : 2; }

TEST(Palette, TheGameColoursByRegister) {
  struct Fila {
    int r, v[3];
  };
  const Fila files[] = {{1, {0, 0, 38}},   {2, {0, 38, 0}},   {3, {0, 38, 38}},  {4, {38, 0, 0}},
                        {5, {38, 0, 38}},  {7, {38, 38, 38}}, {20, {38, 22, 0}}, {56, {22, 22, 22}},
                        {57, {0, 0, 56}},  {58, {0, 56, 0}},  {59, {0, 56, 56}}, {60, {56, 0, 0}},
                        {61, {56, 0, 56}}, {62, {56, 56, 0}}, {63, {56, 56, 56}}};
  // Counts the non-zero components of the whole table. If the listed rows match and this total
  // equals theirs, no unlisted row can hold a colour.
  int no_nuls = 0;
  for (int r = 0; r < 64; ++r)
    for (int k = 0; k < 3; ++k) no_nuls += paleta[r][k] != 0;
  int esperats = 0;
  for (const auto& f : files)
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(paleta[f.r][k], f.v[k]) << f.r;
      esperats += f.v[k] != 0;
    }
  EXPECT_EQ(no_nuls, esperats);  // every other row is black
}

TEST(Palette, NegreBlacksTheSixteenShownRegistersOnly) {
  auto* rec = nova_maquina();
  Dac abans;
  // Taken before the black-out, because the 48 registers not shown must keep these values.
  std::memcpy(abans.data(), machine::state().video.dac, sizeof abans);
  negre();
  EXPECT_EQ(rec->vists.size(), 16u);
  const auto& dac = machine::state().video.dac;
  for (int r = 0; r < 64; ++r) {
    const bool mostrat = std::count(std::begin(kMostrats), std::end(kMostrats), r) > 0;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dac[r][k], mostrat ? 0 : abans[r][k]) << r;
  }
}

TEST(Palette, FadeToBlackStepByStep) {
  auto* rec = nova_maquina();
  for (int vegada = 0; vegada < 2; ++vegada) {  // a second call starts again from the table
    rec->vists.clear();
    fonalnegre();
    ASSERT_EQ(rec->vists.size(), 18u * 16u);
    for (int pas = 1; pas <= 18; ++pas) {
      // The state after the last of the step's 16 writes: index 15 for step 1, 287 for step 18.
      const Dac& d = rec->vists[pas * 16 - 1];
      for (int r : kMostrats)
        for (int k = 0; k < 3; ++k) {
          const int v = paleta[r][k];
          // The drop stops at 0. Register 20's green, for example, goes from 22 to 0 in 11 steps
          // and stays there.
          const int esperat = v == 0 ? 0 : std::max(v - pas_cap_al_negre(r) * pas, 0);
          ASSERT_EQ(d[r][k], esperat) << "step " << pas << " register " << r;
        }
    }
  }
  const auto& dac = machine::state().video.dac;
  for (int r : {1, 2, 3, 4, 5})
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dac[r][k], paleta[r][k] ? 2 : 0) << r;
  // Red starts at 38 and keeps 38 - 36 = 2, while green starts at 22 and runs out.
  EXPECT_EQ(dac[20][0], 2);
  EXPECT_EQ(dac[20][1], 0);
  for (int r : {0, 7, 56, 57, 58, 59, 60, 61, 62, 63})
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dac[r][k], 0) << r;
}

TEST(Palette, FadeFromBlackStepByStep) {
  auto* rec = nova_maquina();
  // The fade has to start from black, and the 16 copies this makes are dropped before counting.
  negre();
  rec->vists.clear();
  // Read after the black-out, so that the time measured at the end is the fade's alone.
  const std::int64_t t0 = machine::now_us();
  fondelnegre();
  ASSERT_EQ(rec->vists.size(), 18u * 16u);
  for (int pas = 1; pas <= 18; ++pas) {
    const Dac& d = rec->vists[pas * 16 - 1];
    for (int r : kMostrats)
      for (int k = 0; k < 3; ++k) {
        const int v = paleta[r][k];
        // The rise stops at the table's value, so 56 at 4 a step is reached at step 14 and then
        // held.
        ASSERT_EQ(d[r][k], std::min(pas_des_del_negre(r) * pas, v)) << "step " << pas << " register " << r;
      }
  }
  struct Final {
    int r, v[3];
  };
  // Where the rate is 2, a component of 38 ends at 2 * 18 = 36, short of the table, while 22 is
  // reached in full. These values are written out so that the check does not lean on the rate
  // function.
  const Final finals[] = {{1, {0, 0, 38}},  {2, {0, 36, 0}},    {3, {0, 36, 36}},  {4, {36, 0, 0}},
                          {5, {36, 0, 36}}, {20, {36, 22, 0}},  {7, {38, 38, 38}}, {56, {22, 22, 22}},
                          {57, {0, 0, 56}}, {63, {56, 56, 56}}, {0, {0, 0, 0}}};
  const auto& dac = machine::state().video.dac;
  for (const auto& f : finals)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dac[f.r][k], f.v[k]) << f.r;
  for (int r = 57; r <= 63; ++r)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dac[r][k], paleta[r][k]) << r;
  // A fade is 288 register writes of a millisecond each: about 0.3 s of machine time.
  EXPECT_EQ(machine::now_us() - t0, 288'000);
}

}  // namespace
