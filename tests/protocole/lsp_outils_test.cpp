// The language server's own readers: URIs and columns, the fields of a
// line, the search of project files.
#include <gtest/gtest.h>

#include "outils/projet_test.h"
#include "protocole/lsp/champs.h"
#include "protocole/lsp/espace.h"
#include "protocole/lsp/uri.h"

namespace korv::lsp {
namespace {

// Tests the small readers the language server is built on, by calling them directly without a
// server process. Tables of inputs cover the conversion between URIs and paths, between byte
// offsets and client columns, and the splitting of a line into fields. The last test runs the
// project search on a temporary folder tree. Refusals are part of what is checked: an empty path,
// a Lue flag at false, an empty list.
TEST(LspUri, CheminsEtUrisDansLesDeuxSens) {
  struct Cas {
    std::string Uri, Chemin;
  };
  // Escapes are decoded, the scheme is matched in any case, dot segments are resolved, and query
  // and fragment are dropped. An empty path means refusal: another scheme, a host other than
  // localhost, a cut escape, or an encoded null byte.
  const Cas cas[] = {
      {"file:///home/a/b.asm", "/home/a/b.asm"},
      {"file:///home/a%20b/c%C3%A9.asm", "/home/a b/cé.asm"},
      {"FILE:///x/./y/../z.asm", "/x/z.asm"},
      {"file://localhost/x.asm", "/x.asm"},
      {"file:///x.asm?q#f", "/x.asm"},
      {"http://h/x.asm", ""},
      {"file://hote/x.asm", ""},
      {"file:///x%2", ""},
      {"file:///x%00y", ""},
      {"untitled:Untitled-1", ""},
  };
  for (const Cas& c : cas) EXPECT_EQ(CheminDeUri(c.Uri), c.Chemin) << c.Uri;
  // Percent and hash must be escaped on the way out, or the way back would read an escape or a
  // fragment in them.
  for (const std::string chemin : {"/home/a b/cé.asm", "/x/100%/[y]#.asm"})
    EXPECT_EQ(CheminDeUri(UriDeChemin(chemin)), chemin);
  EXPECT_EQ(UriDeChemin("/a b/é"), "file:///a%20b/%C3%A9");
#ifdef _WIN32
  // A drive's letter, as the client spells it either way.
  EXPECT_EQ(CheminDeUri("file:///c%3A/Users/%C3%A9/x.asm"), "c:/Users/é/x.asm");
  EXPECT_EQ(CheminDeUri("file:///C:/x/../y.asm"), "C:/y.asm");
  EXPECT_EQ(UriDeChemin("C:\\Users\\é\\x.asm"), "file:///C:/Users/%C3%A9/x.asm");
  EXPECT_EQ(CheminDeUri(UriDeChemin("C:/a b/x.asm")), "C:/a b/x.asm");
#endif
}

TEST(LspUri, ColonnesUtf16EtUtf8) {
  const std::string ligne = "é\tX😀Y";  // é: 2 bytes, 1 unit; 😀: 4 bytes, 2 units
  struct Cas {
    std::size_t Octet;
    std::int32_t Utf16;
  };
  // Start of each character and the end of the line: the emoji runs from byte 4 to 8 but from unit
  // 3 to 5, so Y is at byte 8 and column 5.
  const Cas cas[] = {{0, 0}, {2, 1}, {3, 2}, {4, 3}, {8, 5}, {9, 6}};
  for (const Cas& c : cas) {
    EXPECT_EQ(ColonneClient(ligne, c.Octet, TCodagePositions::Utf16), c.Utf16) << c.Octet;
    EXPECT_EQ(OctetDeColonne(ligne, c.Utf16, TCodagePositions::Utf16), c.Octet) << c.Utf16;
    EXPECT_EQ(ColonneClient(ligne, c.Octet, TCodagePositions::Utf8), static_cast<std::int32_t>(c.Octet));
  }
  // Columns outside the line are brought back to its end or its start.
  EXPECT_EQ(OctetDeColonne(ligne, 100, TCodagePositions::Utf16), ligne.size());
  EXPECT_EQ(OctetDeColonne(ligne, -3, TCodagePositions::Utf16), 0u);
  EXPECT_EQ(OctetDeColonne(ligne, 1, TCodagePositions::Utf8), 2u);  // inside é: the next character
}

TEST(LspChamps, EtiquetteMotOperandesCommentaire) {
  struct Cas {
    std::string Ligne;
    bool Lue;
    std::string Etiquette, Mot, Operandes, Commentaire;
  };
  // The label keeps its colon, operands lose the blanks around them but not those inside, and a
  // quoted semicolon does not open the comment.
  const Cas cas[] = {
      {"DEBUT:\tLXI SP,PILE ; pile", true, "DEBUT:", "LXI", "SP,PILE", "; pile"},
      {"\tDB 'a;b' , 0  ;x", true, "", "DB", "'a;b' , 0", ";x"},
      {"SEULE", true, "SEULE", "", "", ""},
      {"; note", true, "", "", "", "; note"},
      {"", true, "", "", "", ""},
      {"\tDB 'ouverte", false, "", "", "", ""},
      {"1A EQU 2", false, "", "", "", ""},
      {"\t.x", false, "", "", "", ""},
      {". note", true, "", "", "", ". note"},
  };
  for (const Cas& c : cas) {
    const TChampsLigne l = ChampsDe(c.Ligne);
    EXPECT_EQ(l.Lue, c.Lue) << c.Ligne;
    // On a line that was not read, the fields are not examined.
    if (!l.Lue) continue;
    EXPECT_EQ(l.Etiquette.De(c.Ligne), c.Etiquette) << c.Ligne;
    EXPECT_EQ(l.Mot.De(c.Ligne), c.Mot) << c.Ligne;
    EXPECT_EQ(l.Operandes.De(c.Ligne), c.Operandes) << c.Ligne;
    EXPECT_EQ(l.Commentaire.De(c.Ligne), c.Commentaire) << c.Ligne;
  }
  // The leading ampersand and the blanks are removed from the names and the comment is ignored; a
  // line that is no macro heading gives an empty list.
  EXPECT_EQ(ParametresMacro("M\tMACRO\t&A, B,C ; x"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(ParametresMacro("\tMVI A,B").empty());
}

TEST(LspEspace, RechercheDesProjetsBorneeEtSansDossiersCaches) {
  test::DossierTemp d;
  d.Ecrit("a.prj", "");
  // The extension is matched in any case.
  d.Ecrit("un/deux/trois/b.PRJ", "");
  // Four folders down is the last depth still searched.
  d.Ecrit("un/deux/trois/quatre/c.prj", "");
  d.Ecrit("un/deux/trois/quatre/cinq/f.prj", "");  // five folders down: beyond the search
  d.Ecrit(".cache/d.prj", "");
  d.Ecrit("un/e.asm", "");
  std::vector<std::string> noms;
  for (const auto& p : ChercheProjets(d.Chemin().string()))
    noms.push_back(std::filesystem::path(p).filename().string());
  // Sorted first, so that the test does not depend on the order in which folders are read.
  std::sort(noms.begin(), noms.end());
  EXPECT_EQ(noms, (std::vector<std::string>{"a.prj", "b.PRJ", "c.prj"}));
  // A folder that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(ChercheProjets((d.Chemin() / "absent").string()).empty());
}

}  // namespace
}  // namespace korv::lsp
