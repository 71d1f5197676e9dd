// The page's import, built and run here: the status, name, theme file and report of each dropped
// file in turn, each report its own file's alone (the page shows it under that file).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" {
int quilm_importar(const char* nom, int tipus, const std::uint8_t* dades, std::size_t mida, int catala);
const char* quilm_importat_nom();
const char* quilm_importat_tvk();
std::size_t quilm_importat_mida();
const char* quilm_importat_informe();
}

namespace {

int importar(const char* nom, int tipus, const std::string& bytes, bool catala) {
  return quilm_importar(nom, tipus, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                        catala ? 1 : 0);
}

TEST(PageImport, EachDroppedFileGetsItsOwnReport) {
  const struct Cas {
    const char* nom;
    int tipus;
    std::string dades;
    bool catala;
    int estat;
    std::string sortida, tvk;
    int linies;        // of the report
    const char* clau;  // in the report, and in no other
  } casos[] = {
      {"bestioles.txt", 1, "GAT\nGOS\tBorda\n", true, 1, "BESTIOLES.TVK",
       "bestioles\r\nGAT\r\n\r\nGOS\r\nBorda\r\n", 3, "\"GAT\""},
      {"colors.txt", 1, "# Colors\nVERD\tDe l'herba\n", false, 0, "COLORS.TVK",
       "Colors\r\nVERD\r\nDe l'herba\r\n", 1, "\"Colors\""},
      {"buit.txt", 1, "# Res\n", true, 2, "", "", 2, "\"Res\""},
      {"gran.txt", 1, std::string((std::size_t{16} << 20) + 1, 'A'), true, 2, "", "", 1, nullptr},
      {"tema.tvk", 2, "Fruita\r\nPERA\r\nDolça\r\n", true, 0, "TEMA.TVK",
       "Fruita\r\nPERA\r\nDol\x87"
       "a\r\n",
       0, nullptr},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(importar(c.nom, c.tipus, c.dades, c.catala), c.estat) << c.nom;
    EXPECT_EQ(std::string(quilm_importat_nom()), c.sortida) << c.nom;
    EXPECT_EQ(std::string(quilm_importat_tvk(), quilm_importat_mida()), c.tvk) << c.nom;
    const std::string informe = quilm_importat_informe();
    int linies = 0;
    for (char ch : informe) linies += ch == '\n';
    EXPECT_EQ(linies, c.linies) << c.nom << ": " << informe;
    for (const auto& d : casos)
      if (d.clau) EXPECT_EQ(informe.find(d.clau) != std::string::npos, &d == &c) << c.nom << ": " << informe;
  }
}

}  // namespace
