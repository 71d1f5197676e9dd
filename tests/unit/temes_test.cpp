// Theme files: the directory listing and its sort, the reading of lines and pairs, the draw.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/regles.h"
#include "game/torvik.h"
#include "platform/core/machine.h"
#include "platform/dos/cp850.h"
#include "platform/dos/dos.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;
using Parella = std::pair<std::string, std::string>;

class Temes : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::fresh_machine();
    anterior_ = fs::current_path();
    fs::current_path(dir_.path);
    activitat = 0;
    max_activitat = 0;
    paraula[0] = descrip[0] = titol[0] = '\0';
  }
  void TearDown() override { fs::current_path(anterior_); }

  void tema(const std::string& nom, const std::string& bytes) {
    testing_support::write_file(dir_ / nom, bytes);
  }
  void carregar() {
    saber_activitat();
    quants();
  }
  std::vector<std::string> noms() const {
    std::vector<std::string> v;
    for (int i = 0; i < max_activitat; ++i) v.emplace_back(miss_activ[i]);
    return v;
  }
  // Every pair that comes up in many draws of theme i.
  std::set<Parella> sorteig(int i, int draws = 400) {
    activitat = i;
    dos_srand(1);
    std::set<Parella> s;
    for (int k = 0; k < draws; ++k) {
      busca();
      s.emplace(paraula, descrip);
    }
    return s;
  }
  std::string titol_de(int i) {
    llegir_titol(i);
    matar_espais(titol, 80);
    return titol;
  }
  // Runs f, which must end the program on the fatal error screen; gives what it wrote.
  template <class F>
  std::string pantalla_fatal(F f) {
    testing_support::fresh_machine("key 120");  // the key that the screen waits for
    ::testing::internal::CaptureStdout();
    try {
      f();
    } catch (const machine::ProgramExit& e) {
      EXPECT_EQ(e.status, 1);
      return ::testing::internal::GetCapturedStdout();
    }
    ::testing::internal::GetCapturedStdout();
    ADD_FAILURE() << "the program went on";
    return {};
  }

  testing_support::TempDir dir_;
  fs::path anterior_;
};

struct Cas {
  const char* nom;
  std::string bytes;
  int parelles;
  std::set<Parella> sortides;
};

TEST_F(Temes, LinesAndPairsReadAsDosTextMode) {
  const std::vector<Cas> casos = {
      {"CR LF",
       "Animals\r\ngat negre  \r\nFa m\x8Au\r\nni\xA4o\r\n   \r\n",
       2,
       {{"GAT NEGRE", "Fa m\x8Au"}, {"NI\xA4O", ""}}},
      {"LF",
       "Animals\ngat negre  \nFa m\x8Au\nni\xA4o\n   \n",
       2,
       {{"GAT NEGRE", "Fa m\x8Au"}, {"NI\xA4O", ""}}},
      {"Ctrl-Z ends the file", "D\nA\nca\x1A\nB\ncb\n", 1, {{"A", "ca"}}},
      {"last line without a line end", "D\nA\nca\nB\ncb", 2, {{"A", "ca"}, {"B", "cb"}}},
      {"dangling answer", "D\nA\nca\nB\n", 1, {{"A", "ca"}}},
      {"two blank lines form a pair", "D\nA\nca\n\n\n", 2, {{"A", "ca"}, {"", ""}}},
      {"stray CRs", "D\r\r\nA\rB\nc\ra\r\n\r", 1, {{"AB", "ca"}}},
      {"tabs and inner spaces stay", "D\n\tx  y\n  c  \n", 1, {{"\tX  Y", "  c"}}},
  };
  for (const Cas& c : casos) {
    SCOPED_TRACE(c.nom);
    for (const auto& p : fs::directory_iterator(dir_.path)) fs::remove(p);
    tema("T.TVK", c.bytes);
    paraula[0] = descrip[0] = '\0';
    carregar();
    ASSERT_EQ(max_activitat, 1);
    EXPECT_EQ(quants_seleccio[0], c.parelles);
    EXPECT_EQ(sorteig(0), c.sortides);
  }
}

TEST_F(Temes, LongLinesKeepTheirStartAndLaterPairsDoNotShift) {
  const std::string desc(300, 'd'), ans = "a" + std::string(149, 'b'), clue(250, 'c');
  tema("T.TVK", desc + "\n" + ans + "\n" + clue + "\nsegon\npista\n");
  carregar();
  EXPECT_EQ(quants_seleccio[0], 2);
  EXPECT_EQ(titol_de(0), std::string(80, 'd'));
  const std::set<Parella> esperat = {{"A" + std::string(79, 'B'), std::string(150, 'c')}, {"SEGON", "pista"}};
  EXPECT_EQ(sorteig(0), esperat);

  for (const auto& p : fs::directory_iterator(dir_.path)) fs::remove(p);
  tema("T.TVK", std::string(120, 'x') + "\nA\nb\n");
  carregar();
  EXPECT_EQ(titol_de(0), std::string(80, 'x'));
}

TEST_F(Temes, Utf8AndCodePage850ReadAlike) {
  const std::string utf8 = "Cançons i niños\nniño\nPequeño àvid\nÇA\nÀ la caça\n";
  std::string cp = cp850::from_utf8(utf8);
  tema("A.TVK", cp);                     // code page 850 (not valid UTF-8)
  tema("B.TVK", utf8);                   // UTF-8 without a mark
  tema("C.TVK", "\xEF\xBB\xBF" + utf8);  // UTF-8 with its byte-order mark
  carregar();
  ASSERT_EQ(max_activitat, 3);
  const auto a = sorteig(0);
  EXPECT_EQ(a, (std::set<Parella>{{"NI\xA4O", "Peque\xA4o \x85vid"},
                                  {"\x80"
                                   "A",
                                   "\xB7 la ca\x87"
                                   "a"}}));
  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(quants_seleccio[i], 2);
    EXPECT_EQ(sorteig(i), a);
    EXPECT_EQ(titol_de(i), titol_de(0));
  }
}

// "ÓÇè" in code page 850 is E0 80 8A, an overlong UTF-8 line feed: the file must stay code page 850
// and keep its lines.
TEST_F(Temes, OverlongUtf8IsNotUtf8) {
  tema("T.TVK",
       "D\nA\xE0\x80\x8A"
       "B\nclau\n");
  carregar();
  EXPECT_EQ(sorteig(0), (std::set<Parella>{{"A\xE0\x80\x8A"
                                            "B",
                                            "clau"}}));
  std::size_t i = 0;
  EXPECT_EQ(cp850::decode_utf8("\xE0\x80\x8A", i), 0xFFFFFFFFu);
  EXPECT_FALSE(cp850::valid_utf8("\xF0\x80\x80\x8A"));
  EXPECT_TRUE(cp850::valid_utf8("\xE0\xA0\x80\xF0\x90\x80\x80"));  // the smallest three- and four-byte forms
}

TEST_F(Temes, Utf8ReadingLimitsCountCodePage850Characters) {
  std::string n85;
  for (int i = 0; i < 85; ++i) n85 += "Ñ";
  tema("T.TVK",
       "\xEF\xBB\xBF"
       "D\n" +
           n85 + "\n€ i ☃\n");  // the mark: UTF-8 even with €
  carregar();
  const auto s = sorteig(0, 1);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s.begin()->first, std::string(80, '\xA5'));
  EXPECT_EQ(s.begin()->second, "EUR i ?");  // the euro in its plain form; the snowman has none
}

TEST_F(Temes, ListingTakesOrdinaryTvkFilesSortedAsShown) {
  for (const char* n : {"ZOO.TVK", "ANIMALS.TVK", "2GUERRA.TVK", "animal.tvk", "zoo2.Tvk",
                        "AbcdefghijklmnoP.TVK", ".AMAGAT.TVK", "notes.txt", "X.TVK.bak", "TVK"})
    tema(n, std::string(n) + "\nA\nb\n");
  fs::create_directory(dir_ / "CARPETA.TVK");
  fs::create_symlink("ANIMALS.TVK", dir_ / "ENLLAC.TVK");
  fs::create_symlink("NO_HI_ES", dir_ / "TRENCAT.TVK");
  carregar();
  const std::vector<std::string> esperat = {"2GUERRA", "ABCDEFGHIJKLM", "ANIMAL", "ANIMALS",
                                            "ENLLAC",  "ZOO",           "ZOO2"};
  EXPECT_EQ(noms(), esperat);
  // Each slot keeps its own file: the description names the file it was read from.
  const std::map<std::string, std::string> fitxer = {
      {"2GUERRA", "2GUERRA.TVK"}, {"ABCDEFGHIJKLM", "AbcdefghijklmnoP.TVK"},
      {"ANIMAL", "animal.tvk"},   {"ANIMALS", "ANIMALS.TVK"},
      {"ENLLAC", "ENLLAC.TVK"},   {"ZOO", "ZOO.TVK"},
      {"ZOO2", "zoo2.Tvk"}};
  for (int i = 0; i < max_activitat; ++i) {
    const std::string& real = fitxer.at(miss_activ[i]);
    EXPECT_EQ(nom_fitxer_tema(i), real);
    EXPECT_EQ(titol_de(i), i == 4 ? "ANIMALS.TVK" : real);
    EXPECT_EQ(quants_seleccio[i], 1);
  }
}

TEST_F(Temes, AtMostAHundredThemes) {
  for (int i = 0; i < 101; ++i) tema("T" + std::to_string(1000 + i) + ".TVK", "D\nA\nb\n");
  carregar();
  EXPECT_EQ(max_activitat, 100);
  for (int i = 1; i < max_activitat; ++i) EXPECT_LT(std::strcmp(miss_activ[i - 1], miss_activ[i]), 0);
}

TEST_F(Temes, DrawSpreadsOverEveryAnswer) {
  std::string f = "Dotze\n";
  for (int i = 0; i < 12; ++i) f += "R" + std::to_string(i) + "\npista " + std::to_string(i) + "\n";
  tema("DOTZE.TVK", f);
  tema("UN.TVK", "Un\nSOL\nunica\n");
  carregar();
  activitat = 0;
  dos_srand(7);
  std::map<std::string, int> vegades;
  const int draws = 12000;
  for (int k = 0; k < draws; ++k) {
    busca();
    ++vegades[paraula];
    ASSERT_EQ("pista " + std::string(paraula + 1), descrip);
  }
  ASSERT_EQ(vegades.size(), 12u);
  for (const auto& [r, n] : vegades) {
    EXPECT_GT(n, draws / 12 * 8 / 10) << r;
    EXPECT_LT(n, draws / 12 * 12 / 10) << r;
  }
  EXPECT_EQ(sorteig(1, 50), (std::set<Parella>{{"SOL", "unica"}}));
}

TEST_F(Temes, ThemeWithoutPairsPlaysAnEmptyAnswer) {
  tema("BUIT.TVK", "");
  tema("NOMES.TVK", "Només la descripció\nresposta sense pista");
  tema("PLE.TVK", "Ple\nabans\npista d'abans\n");
  carregar();
  EXPECT_EQ(quants_seleccio[0], 0);
  EXPECT_EQ(quants_seleccio[1], 0);
  EXPECT_EQ(titol_de(0), "");
  for (int i = 0; i < 2; ++i) {
    activitat = 2;
    busca();
    EXPECT_STREQ(paraula, "ABANS");
    activitat = i;
    busca();
    EXPECT_STREQ(paraula, "") << "never the previous game's answer";
    EXPECT_STREQ(descrip, "");
  }
}

// The draw reaches the whole of a theme however long: a theme of 70,000 pairs (past what 16 or
// 32 bits of product hold, and past the first MiB of the file), drawn with chosen numbers.
TEST_F(Temes, TheDrawReachesEveryPairOfALongTheme) {
  constexpr int kN = 70000;
  std::string f = "Llarg\r\n";
  for (int i = 0; i < kN; ++i) f += "R" + std::to_string(i) + "\r\npista " + std::to_string(i) + "\r\n";
  ASSERT_GT(f.size(), 1u << 20);
  tema("LLARG.TVK", f);
  carregar();
  ASSERT_EQ(quants_seleccio[0], kN);
  // Seeds whose first number r gives the first, a middle, and the last pairs, and pairs past
  // the 65,536th.
  std::map<int, unsigned> per_r;
  for (unsigned seed = 1; seed < 200000 && per_r.size() < 32768; ++seed) {
    dos_srand(seed);
    per_r.emplace(dos_rand(), seed);
  }
  int past_65536 = 0;
  for (const int r : {0, 1, 16384, 30679, 31000, 32000, 32766, 32767}) {
    const auto it = per_r.lower_bound(r);
    ASSERT_NE(it, per_r.end());
    const std::int64_t k = static_cast<std::int64_t>(it->first) * kN / 32768;
    dos_srand(it->second);
    busca();
    EXPECT_EQ(std::string(paraula), "R" + std::to_string(k)) << "r = " << it->first;
    EXPECT_EQ(std::string(descrip), "pista " + std::to_string(k));
    past_65536 += k >= 65536;
  }
  EXPECT_GE(past_65536, 3);
}

// Nothing is lost past the first MiB: a description line of 2 MiB keeps the pairs after it,
// and a UTF-8 file whose characters straddle the pieces it is read in decodes whole.
TEST_F(Temes, LongFilesAreReadWhole) {
  tema("A.TVK", "D" + std::string(2 << 20, 'x') + "\nresposta\npista\n");
  // 83-byte pairs after a 2-byte first line: a 2-byte letter straddles byte 65,536.
  std::string u = "D\n";
  std::string enye;
  for (int i = 0; i < 40; ++i) enye += "\xC3\x91";  // Ñ in UTF-8
  for (int i = 0; i < 1000; ++i) u += enye + "\nc\n";
  tema("B.TVK", u);
  carregar();
  EXPECT_EQ(quants_seleccio[0], 1);
  EXPECT_EQ(sorteig(0, 3), (std::set<Parella>{{"RESPOSTA", "pista"}}));
  EXPECT_EQ(quants_seleccio[1], 1000);
  EXPECT_EQ(sorteig(1, 200), (std::set<Parella>{{std::string(40, '\xA5'), "c"}}));
}

// The reader's pieces (64 KiB) at their edges: a UTF-8 letter, a Ctrl-Z and a CR LF on either
// side of a piece's end and across it, and a file whose only UTF-8 letter is three pieces in
// (whether it is UTF-8 is settled over every piece).
TEST_F(Temes, ThePiecesOfTheReaderAtTheirEdges) {
  constexpr std::size_t kPeca = 1 << 16;
  // A first line that ends with its line feed at byte `fi` - 1, so that what follows starts at `fi`.
  const auto fins_a = [](std::size_t fi) { return "D" + std::string(fi - 2, 'x') + "\n"; };
  struct Cas {
    std::string que;
    std::string bytes;
    std::set<Parella> parelles;
  };
  std::vector<Cas> casos;
  for (const std::size_t at : {kPeca - 2, kPeca - 1, kPeca, kPeca + 1, 3 * kPeca - 1}) {
    const std::string n = std::to_string(at);
    casos.push_back({"\u00d1 at " + n,
                     fins_a(at) + "\xc3\x91"
                                  "AB\nc\nE\nf\n",
                     {{"\xa5"
                       "AB",
                       "c"},
                      {"E", "f"}}});
    casos.push_back({"Ctrl-Z at " + n,
                     fins_a(at - 3) + "A\nb\x1a"
                                      "C\nd\n",
                     {{"A", "b"}}});
    casos.push_back({"CR LF at " + n, fins_a(at - 1) + "A\r\nb\r\nC\r\nd", {{"A", "b"}, {"C", "d"}}});
  }
  casos.push_back({"a piece of CRs", "D\n" + std::string(kPeca, '\r') + "A\nb\n", {{"A", "b"}}});
  casos.push_back({"code page 850 in the fourth piece",
                   fins_a(3 * kPeca + 5) + "\xa5"
                                           "A\nb\n",
                   {{"\xa5"
                     "A",
                     "b"}}});
  for (std::size_t i = 0; i < casos.size(); ++i) tema("T" + std::to_string(100 + i) + ".TVK", casos[i].bytes);
  carregar();
  ASSERT_EQ(max_activitat, static_cast<int>(casos.size()));
  for (std::size_t i = 0; i < casos.size(); ++i) {
    SCOPED_TRACE(casos[i].que);
    EXPECT_EQ(quants_seleccio[i], static_cast<int>(casos[i].parelles.size()));
    EXPECT_EQ(sorteig(static_cast<int>(i), 40), casos[i].parelles);
  }
}

// The reading ends at the file's first 16 MiB, wherever that falls: a pair whose clue ends on the
// last byte is played, one whose clue starts past it is not, and a line of any length costs no
// more than the bound. The files are made here, not stored.
TEST_F(Temes, ReadingEndsAtTheBound) {
  const auto fitxer = [](std::size_t farciment) {
    return "D" + std::string(farciment, 'x') + "\nA\nbc\nB\nc\n";  // 1 + farciment + 11 bytes
  };
  const std::size_t n = kMidaTema;
  tema("A.TVK", fitxer(n - 12));                                  // ends on the bound's last byte
  tema("B.TVK", fitxer(n - 10));                                  // B's clue "c" just inside
  tema("C.TVK", fitxer(n - 9));                                   // "c" is the first byte past it
  tema("D.TVK", "D\nA\nb\n" + std::string(n, 'y') + "\nB\nc\n");  // a line that runs past it
  carregar();
  ASSERT_EQ(max_activitat, 4);
  EXPECT_EQ(quants_seleccio[0], 2);
  EXPECT_EQ(quants_seleccio[1], 2);
  EXPECT_EQ(quants_seleccio[2], 1);
  EXPECT_EQ(quants_seleccio[3], 1);
  EXPECT_EQ(sorteig(1, 12), (std::set<Parella>{{"A", "bc"}, {"B", "c"}}));
  EXPECT_EQ(sorteig(2, 3), (std::set<Parella>{{"A", "bc"}}));
  EXPECT_EQ(sorteig(3, 3), (std::set<Parella>{{"A", "b"}}));
}

// A code page 850 file whose bytes happen to be valid UTF-8 (ÍÑIGO is D6 A5 49 47 4F, where
// D6 A5 would decode to a Hebrew accent) is read as it stands.
TEST_F(Temes, ACodePage850FileThatLooksLikeUtf8) {
  testing_support::copy_fixture("themes/INIGO.TVK", dir_.path, "INIGO.TVK");
  carregar();
  ASSERT_EQ(quants_seleccio[0], 1);
  activitat = 0;
  busca();
  EXPECT_EQ(std::string(paraula), "\xD6\xA5IGO");
  EXPECT_EQ(std::string(descrip), "Nom basc");
}

TEST_F(Temes, NoThemeAtAllNamesEightSpaces) {
  carregar();
  EXPECT_EQ(max_activitat, 0);
  EXPECT_STREQ(miss_activ[0], "        ");
  EXPECT_STREQ(nom_fitxer_tema(0), "        .TVK");
  EXPECT_NE(pantalla_fatal([] { llegir_titol(0); }).find("        .TVK"), std::string::npos);
}

TEST_F(Temes, FileRemovedAfterStartUpIsNamedByItsRealName) {
  tema("Esborrat.tvk", "D\nA\nb\n");
  carregar();
  fs::remove(dir_ / "Esborrat.tvk");
  EXPECT_NE(pantalla_fatal([] { busca(); }).find("Esborrat.tvk"), std::string::npos);
  EXPECT_NE(pantalla_fatal([] { llegir_titol(0); }).find("Esborrat.tvk"), std::string::npos);
}

// Files that the kernel makes as it is read call themselves ordinary, and some of them block a
// reader (/proc/kmsg waits for the kernel's next message): a theme that is a link to one is never
// read, so start-up never waits; it counts no pair, and its description is the fatal screen.
TEST_F(Temes, AFileTheKernelMakesIsNeverRead) {
  fs::create_symlink("/proc/kmsg", dir_ / "KMSG.TVK");
  fs::create_symlink("/proc/self/status", dir_ / "STATUS.TVK");
  carregar();
  ASSERT_EQ(max_activitat, 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(miss_activ[i]);
    EXPECT_EQ(quants_seleccio[i], 0);
    EXPECT_NE(pantalla_fatal([i] { llegir_titol(i); }).find(".TVK"), std::string::npos);
  }
}

TEST_F(Temes, AnyBytesReadSoundly) {
  std::mt19937 gen(5);
  std::string soroll(200000, '\0');
  for (char& c : soroll) c = static_cast<char>(gen() % 256 < 40 ? "\n\r\x1A \0"[gen() % 5] : gen());
  tema("SOROLL.TVK", soroll);
  tema("GRAN.TVK", "D\n" + std::string(3 << 20, 'x') + "\nb\n");  // one line of 3 MiB
  carregar();
  for (int i = 0; i < max_activitat; ++i) {
    activitat = i;
    for (int k = 0; k < 20; ++k) {
      busca();
      EXPECT_LE(std::strlen(paraula), 80u);
      EXPECT_LE(std::strlen(descrip), 150u);
    }
    EXPECT_LE(titol_de(i).size(), 80u);
  }
}

TEST(MatarEspais, CleansInPlace) {
  const struct {
    const char* in;
    int longitud;
    const char* out;
  } casos[] = {
      {"gat negre  \n", 80, "gat negre"},
      {"  a b  ", 80, "  a b"},
      {"     ", 80, ""},
      {"a\t", 80, "a\t"},
      {"abc\ndef", 80, "abc"},
      {"ab  cd", 4, "ab"},
      {"abcdef", 3, "abc"},
      {"", 80, ""},
  };
  for (const auto& c : casos) {
    char buf[200];
    std::strcpy(buf, c.in);
    matar_espais(buf, c.longitud);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

}  // namespace
