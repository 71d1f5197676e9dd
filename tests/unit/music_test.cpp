// The tunes and effects, as the speaker log hears them.
#include "sound/music.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/machine.h"
#include "platform/hosts/headless/headless.h"
#include "support/support.h"

namespace {

using Log = std::vector<std::pair<long, long>>;

// Plays `what` on a fresh machine and gives the speaker's changes, in ms from the start.
template <typename F>
Log escoltar(F what) {
  testing_support::TempDir dir;
  machine::reset();
  machine::HeadlessOptions o;
  o.speaker_log = (dir / "speaker.log").string();
  machine::install(machine::make_headless(o));
  what();
  testing_support::fresh_machine("", false);  // closes the log
  return testing_support::read_speaker_log(dir / "speaker.log");
}

// What a table sounds like: each note starts as the one before stops; a rest is silence.
Log de_taula(const nota_t* taula, int n) {
  Log l;
  long ms = 0;
  for (int i = 0; i < n; ++i) {
    if (taula[i].freq > 18) l.push_back({ms, taula[i].freq});
    ms += taula[i].durada;
    if (taula[i].freq > 18) l.push_back({ms, 0});
  }
  return l;
}

TEST(Music, Tables) {
  const Log okey_notes = {{250, 783}, {125, 659}, {125, 783}, {250, 880},
                          {250, 783}, {250, 0},   {250, 987}, {250, 1046}};
  const Log escal_notes = {{166, 261}, {83, 293}, {83, 329}, {83, 349},
                           {83, 392},  {83, 440}, {83, 493}, {83, 523}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Log::value_type(okey[i].durada, okey[i].freq), okey_notes[i]) << i;
    EXPECT_EQ(Log::value_type(escal[i].durada, escal[i].freq), escal_notes[i]) << i;
  }
}

TEST(Music, TunesPlayTheirTables) {
  const Log e = escoltar(escala);
  EXPECT_EQ(e, de_taula(escal, 8));
  EXPECT_EQ(e.back().first, 747);

  const Log o = escoltar(marxa_okey);
  EXPECT_EQ(o, de_taula(okey, 8));
  // the rest: 250 ms of silence between the fifth note and the seventh
  ASSERT_EQ(o.size(), 14u);
  EXPECT_EQ(o[9], Log::value_type(1000, 0));
  EXPECT_EQ(o[10], Log::value_type(1250, 987));
}

TEST(Music, SweepFallsWithoutABreakThenStops) {
  const Log u = escoltar(uauuu);
  ASSERT_EQ(u.size(), 451u);
  for (int i = 0; i < 450; ++i) ASSERT_EQ(u[i], Log::value_type(i, 500 - i)) << i;
  EXPECT_EQ(u[450], Log::value_type(750, 0));  // the last tone sounds 1 + 300 ms
}

TEST(Music, ClickAndRest) {
  EXPECT_EQ(escoltar(toc), (Log{{0, 50}, {100, 0}}));
  EXPECT_EQ(escoltar([] {
              nota(50, 440);
              nota(200, 0);
              nota(50, 18);
              nota(50, 19);
            }),
            (Log{{0, 440}, {50, 0}, {300, 19}, {350, 0}}));
}

}  // namespace
