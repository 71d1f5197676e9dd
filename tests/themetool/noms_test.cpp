// The names of imported themes at the edges of their cut: a cut at a word's end is taken when it
// keeps 3 characters of a file's stem, 8 of a description, or more; else the name is cut after
// the chooser's 13th character.
#include <gtest/gtest.h>

#include <string>

#include "themetool/importa.h"

namespace {

TEST(ImportNames, ACutAtAWordEndKeepsEnoughBeforeIt) {
  const struct Cas {
    const char* descripcio;  // "" for a name from the stem alone
    const char* tija;
    const char* nom;
  } casos[] = {
      {"", "abc_defghijklmnop", "ABC.TVK"},
      {"", "ab_cdefghijklmnop", "AB_CDEFGHIJKL.TVK"},
      {"", "abcdefghijklm_nop", "ABCDEFGHIJKLM.TVK"},
      {"", "abcdefghijklmn_op", "ABCDEFGHIJKLM.TVK"},
      {"Abcdefgh ijklmnop", "x", "ABCDEFGH.TVK"},
      {"Abcdefg hijklmnop", "x", "ABCDEFG_HIJKL.TVK"},
      {"Abcdefghijklm nop", "x", "ABCDEFGHIJKLM.TVK"},
  };
  for (const auto& c : casos) {
    const std::string nom =
        *c.descripcio ? tema::nom_de_tema(c.descripcio, c.tija) : tema::nom_sortida(c.tija);
    EXPECT_EQ(nom, c.nom) << c.descripcio << " / " << c.tija;
  }
}

}  // namespace
