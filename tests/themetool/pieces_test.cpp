// The import's readers at their sizes: KVTML files of Expat's piece (64 KiB), one byte less and
// more, and several pieces; a text cut by a piece's end, whatever byte it is cut at; the longest
// text kept, and one byte less and more; and every reader at the most entries kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "themetool/importa.h"
#include "themetool/kvtml.h"

namespace {

constexpr std::size_t kPeca = 64 * 1024;  // what the reader hands Expat at a time

const std::string kCap =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\"><identifiers><identifier "
    "id=\"0\"><locale>ca</locale></identifier></identifiers><entries>\n";
const std::string kCua = "</entries></kvtml>";  // no line end: its last byte counts

std::string entrada(std::size_t i, const std::string& text, const std::string& comentari) {
  return "<entry id=\"" + std::to_string(i) + "\"><translation id=\"0\"><text>" + text + "</text><comment>" +
         comentari + "</comment></translation></entry>\n";
}

// A comment of exactly n bytes (n >= 7).
std::string farciment(std::size_t n) { return "<!--" + std::string(n - 7, '-' + 1) + "-->"; }

struct Llegit {
  bool bo = false;
  std::vector<std::pair<std::string, std::string>> entrades;  // text, comment
};

Llegit llegir(const std::string& bytes) {
  tema::Vocabulari v;
  std::vector<tema::Troballa> informe;
  Llegit l;
  l.bo = tema::llegir_kvtml(bytes, v, informe);
  for (const auto& t : informe) {
    std::string a;
    for (const auto& x : t.args) a += " " + x;
    ADD_FAILURE() << t.codi << a;
  }
  for (const auto& e : v.entrades)
    if (!e.empty()) l.entrades.emplace_back(e[0].text, e[0].comentari);
  return l;
}

std::string paraula(std::size_t i) { return "PARAULA" + std::to_string(i); }
std::string pista(std::size_t i) { return "pista " + std::to_string(i) + " caf\xc3\xa9"; }

// Files of an exact size: entries until the next would not fit, then a comment to the size.
TEST(KvtmlPieces, FilesOfEveryPieceSizeAreReadWhole) {
  for (const std::size_t mida : {kPeca - 1, kPeca, kPeca + 1, 2 * kPeca, 3 * kPeca + 7, std::size_t{600}}) {
    SCOPED_TRACE(mida);
    std::string f = kCap;
    std::size_t n = 0;
    while (f.size() + entrada(n, paraula(n), pista(n)).size() + kCua.size() + 7 <= mida)
      f += entrada(n, paraula(n), pista(n)), ++n;
    f += farciment(mida - f.size() - kCua.size()) + kCua;
    ASSERT_EQ(f.size(), mida);
    const Llegit l = llegir(f);
    EXPECT_TRUE(l.bo);
    ASSERT_EQ(l.entrades.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(l.entrades[i].first, paraula(i)) << i;
      EXPECT_EQ(l.entrades[i].second, pista(i)) << i;
    }
  }
}

// A text whose bytes cross the end of a piece, the piece ending before each of its bytes in
// turn (the é's two bytes among them), after the first piece and after the third.
TEST(KvtmlPieces, ATextCutByAPiecesEndIsWhole) {
  const std::string text = "TAULA";
  const std::string comentari = "una caf\xc3\xa9 llarga";
  for (const std::size_t peca : {kPeca, 3 * kPeca})
    for (std::size_t tall = 0; tall <= comentari.size(); ++tall) {
      SCOPED_TRACE(std::to_string(peca) + " cut before byte " + std::to_string(tall));
      const std::string abans = entrada(0, paraula(0), pista(0));
      const std::string e = entrada(1, text, comentari);
      const std::size_t on = e.find(comentari) + tall;  // the byte that starts the next piece
      const std::string f =
          kCap + abans + farciment(peca - kCap.size() - abans.size() - on) + e + entrada(2, "FI", "") + kCua;
      ASSERT_EQ(f.substr(peca - tall, comentari.size()), comentari);
      const Llegit l = llegir(f);
      EXPECT_TRUE(l.bo);
      ASSERT_EQ(l.entrades.size(), 3u);
      EXPECT_EQ(l.entrades[1].first, text);
      EXPECT_EQ(l.entrades[1].second, comentari);
      EXPECT_EQ(l.entrades[2].first, "FI");
    }
}

// The longest text kept is 64 Ki characters: one more is cut, a text of three pieces too, and
// the entry after it is read as usual.
TEST(KvtmlPieces, TheLongestTextKept) {
  const std::size_t maxim = 64 * 1024;
  for (const std::size_t n : {maxim - 1, maxim, maxim + 1, 3 * maxim + 5}) {
    SCOPED_TRACE(n);
    std::string llarg;
    for (std::size_t i = 0; llarg.size() < n; ++i) llarg += static_cast<char>('a' + i % 26);
    const Llegit l = llegir(kCap + entrada(0, "LLARG", llarg) + entrada(1, "FI", "x") + kCua);
    EXPECT_TRUE(l.bo);
    ASSERT_EQ(l.entrades.size(), 2u);
    EXPECT_EQ(l.entrades[0].second, llarg.substr(0, std::min(n, maxim)));
    EXPECT_EQ(l.entrades[1], std::make_pair(std::string("FI"), std::string("x")));
  }
}

// Every reader keeps the first 10,000 entries and says how many more it left: a word list, a
// theme file, a KVTML file and the page's hand-over, at one less, the bound, one more and three
// times it; and the import writes no more from a longer list of entries.
TEST(EntriesBound, EveryReaderKeepsTheFirstTenThousand) {
  for (const int n :
       {tema::kEntradesMax - 1, tema::kEntradesMax, tema::kEntradesMax + 1, 3 * tema::kEntradesMax}) {
    SCOPED_TRACE(n);
    std::string llista, tvk = "Les paraules\r\n", xml = kCap, pagina;
    for (int i = 0; i < n; ++i) {
      const std::string p = "P" + std::to_string(i);
      llista += p + "\tpista\n";
      tvk += p + "\r\npista\r\n";
      xml += entrada(static_cast<std::size_t>(i), p, "pista");
      pagina += "E\x1f" + std::to_string(i) +
                "\x1eX\x1f"
                "0\x1f" +
                p + "\x1fpista\x1e";
    }
    xml += kCua;
    const std::size_t kept = static_cast<std::size_t>(std::min(n, tema::kEntradesMax));
    const std::string de_mes = std::to_string(n - static_cast<int>(kept));
    const auto said = [&](const std::vector<tema::Troballa>& informe) {
      for (const auto& t : informe)
        if (t.codi == "import-skip-many") return t.args.at(0);
      return std::string("0");
    };
    std::vector<tema::Troballa> informe;
    std::string titol;
    const auto de_llista = tema::llegir_llista(llista, titol, informe);
    EXPECT_EQ(de_llista.size(), kept);
    EXPECT_EQ(said(informe), de_mes) << "word list";
    EXPECT_EQ(de_llista.back().resposta, "P" + std::to_string(kept - 1));
    informe.clear();
    EXPECT_EQ(tema::llegir_tvk(tvk, titol, informe).size(), kept);
    EXPECT_EQ(said(informe), de_mes) << "theme file";
    tema::Vocabulari v;
    informe.clear();
    ASSERT_TRUE(tema::llegir_kvtml(xml, v, informe));
    const auto r = tema::importar(v, "", "w");
    EXPECT_EQ(r.respostes, static_cast<int>(kept));
    EXPECT_EQ(said(r.informe), de_mes) << "KVTML";
    const auto rp = tema::importar(tema::vocabulari_serialitzat(pagina), "", "w");
    EXPECT_EQ(rp.respostes, static_cast<int>(kept));
    EXPECT_EQ(said(rp.informe), de_mes) << "the page's hand-over";
    EXPECT_EQ(rp.tvk, r.tvk);
    std::vector<tema::Entrada> totes;
    for (int i = 0; i < n; ++i) totes.push_back({"Q" + std::to_string(i), "", std::to_string(i + 1), i + 1});
    const auto ri = tema::importar("", totes, "w");
    EXPECT_EQ(ri.respostes, static_cast<int>(kept));
    EXPECT_EQ(said(ri.informe), de_mes) << "the import";
  }
}

}  // namespace
