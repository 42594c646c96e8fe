// Whole runs of AssembleProjet: passes, pseudo-module, resets and outputs.
#include <gtest/gtest.h>

#include <set>

#include "engine/assemblage.h"
#include "engine/fichiers.h"
#include "outils/projet_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// The set sorts the names, since the order of a directory listing is not defined. The expected
// sets name the sources as well, so an extra file of any kind fails the comparison.
std::set<std::string> Fichiers(const DossierTemp& d) {
  std::set<std::string> r;
  for (const auto& f : std::filesystem::directory_iterator(d.Chemin()))
    r.insert(f.path().filename().string());
  return r;
}

// The radix set at the end of un.asm carries over into deux.asm, so 41 and 10 are read as
// hexadecimal. TEXTE falls at 106H, after two instructions of three bytes, and AFFICHE at 108H.
TEST(Deroulement, TwoRunsGiveTheSameImageAndSymbols) {
  Assemblage a;
  a.Source("un.asm", "\tORG 100H\nDEBUT\tLXI H,TEXTE\n\tCALL AFFICHE\n\tRADIX H\n")
      .Source("deux.asm", "TEXTE\tDB 41,0\nN\tEQU 10\nAFFICHE\tMVI A,N\n\tRET\n");
  a.Lance();
  std::vector<std::uint8_t> image = a.Binaire();
  // Name and value pairs are kept in table order, so the second run must give the same order too.
  std::vector<std::pair<std::string, std::int32_t>> symboles;
  for (const auto& x : a.ctx.Etiq.Entrees()) symboles.emplace_back(x.Nom, x.Rec.Valeur);
  EXPECT_EQ(Hexa(image), "21 06 01 CD 08 01 41 00 3E 10 C9");
  EXPECT_EQ(a.Erreurs(), V{});
  a.Lance();
  EXPECT_EQ(a.Binaire(), image);
  std::vector<std::pair<std::string, std::int32_t>> encore;
  for (const auto& x : a.ctx.Etiq.Entrees()) encore.emplace_back(x.Nom, x.Rec.Valeur);
  EXPECT_EQ(encore, symboles);
  EXPECT_EQ(a.Erreurs(), V{});
}

// The expected _ORG_ is _END_ less the number of bytes, on 16 bits: in the fourth case 1 - 3 gives
// FFFEH. _END_ itself is not cut to 16 bits, as 10001H in the last case shows.
TEST(Deroulement, OrgAndEndSymbolsComeFromTheEndOfPassOne) {
  struct Cas {
    const char* source;
    std::int32_t org, fin;
  } cas[] = {{"\tORG 0C000H\n\tDS 10\n", 0xC000, 0xC00A},
             {"\tORG 100H\n\tNOP\n", 0x100, 0x101},
             {"\tNOP\n", 0, 1},
             {"\tDB 1,2,3\n\tORG 1\n", 0xFFFE, 1},
             {"\tORG 0FFFFH\n\tNOP\n\tNOP\n", 0xFFFF, 0x10001}};
  for (const auto& c : cas) {
    Assemblage a;
    a.Source("t.asm", c.source).Lance();
    EXPECT_EQ(a.Valeur("_ORG_"), c.org) << c.source;
    EXPECT_EQ(a.Valeur("_END_"), c.fin) << c.source;
    EXPECT_EQ(a.Erreurs(), V{}) << c.source;
  }
}

TEST(Deroulement, ModulesAddedByUseAreAssembledInBothPasses) {
  Assemblage a;
  a.dossier.Ecrit("lib/util.asm", "LIRE\tRET\n");
  a.proprietaire.cheminSources = (a.dossier.Chemin() / "lib").string();
  a.Source("main.asm", "\tUSE util\n\tCALL LIRE\n").Lance();
  // Built with a slash, in the form the "Fichier ajouté" message must show to the character.
  std::string util = (a.dossier.Chemin() / "lib").string() + "/util.asm";
  EXPECT_EQ(a.Messages(),
            (V{"Assemblage du fichier main.asm Passe 1", "Fichier ajouté : " + util,
               "Assemblage du fichier util.asm Passe 1", "Assemblage du fichier _orgend_.asm Passe 1",
               "Assemblage du fichier main.asm Passe 2", "Assemblage du fichier util.asm Passe 2",
               "Lignes assemblées : 3", "Taille du binaire : 4 octets", "Erreurs : 0",
               "Fin d'assemblage"}));
  EXPECT_EQ(Hexa(a.Binaire()), "CD 03 00 C9");
  // The window's list is not lengthened.
  EXPECT_EQ(a.proprietaire.sources.size(), 1u);
}

TEST(Deroulement, ARunAfterAFatalRunStartsClean) {
  Assemblage a;
  // The forward reference to Y in an EQU makes this run fatal. The second version of the file
  // differs just in the order of its two lines.
  a.Source("t.asm", "X\tEQU Y\nY\tEQU 1\n");
  a.Source("u.asm", "Z\tNOP\n");
  a.Lance();
  EXPECT_TRUE(a.ctx.Fatal);
  a.dossier.Ecrit("t.asm", "Y\tEQU 1\nX\tEQU Y\n");
  a.Lance();
  EXPECT_FALSE(a.ctx.Fatal);
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(a.Valeur("X"), 1);
  EXPECT_EQ(a.Valeur("Z"), 0);
  EXPECT_TRUE(a.ctx.ListeEtiMod.empty());
  // The last message is "Fin d'assemblage", so the error count is the one before it.
  EXPECT_EQ(a.Messages()[a.Messages().size() - 2], "Erreurs : 0");
}

TEST(Deroulement, OnlyTheFilesAskedForAreWritten) {
  Assemblage a;
  a.Source("t.asm", "\tNOP\n").Lance();
  EXPECT_EQ(Fichiers(a.dossier), (std::set<std::string>{"prog.bin", "t.asm"}));

  Assemblage b;
  b.ctx.GenListing = b.ctx.GenSymEmu = b.ctx.GenHex = b.ctx.EnregMsg = true;
  // Without an extension to replace, the listing, symbol, hex and message files add their endings
  // to "sortie".
  b.proprietaire.destination = b.dossier / "sortie";
  b.Source("t.asm", "\tNOP\n").Lance();
  EXPECT_EQ(Fichiers(b.dossier), (std::set<std::string>{"sortie", "sortie.lst", "sortie_sym.txt",
                                                        "sortie.hex", "sortie_msg.txt", "t.asm"}));
}

TEST(Deroulement, SourcesInEveryCharacterSetAssembleAlike) {
  struct Cas {
    const char* nom;
    // A std::string with a given length, because every second byte of the plain letters in the
    // UTF-16 case is zero. The mark and ten characters take 22 bytes.
    std::string octets;
  } cas[] = {{"Windows1252", "\tDB '\xE9\x9C'\r\n"},
             {"Utf8", "\tDB '\xC3\xA9\xC5\x93'\n"},
             {"Utf8Bom", "\xEF\xBB\xBF\tDB '\xC3\xA9\xC5\x93'\n"},
             {"Utf16", std::string("\xFF\xFE\t\0D\0B\0 \0'\0\xE9\0\x53\x01'\0\r\0\n\0", 22)}};
  for (const auto& c : cas) {
    Assemblage a;
    a.Source("t.asm", c.octets).Lance();
    EXPECT_EQ(Hexa(a.Binaire()), "18 19") << c.nom;
    EXPECT_EQ(a.Erreurs(), V{}) << c.nom;
  }
}

// The checks before the passes report the folder as a missing source and stop the run there. That
// message is therefore the whole list, with no line for a pass and no summary.
TEST(Deroulement, ADirectoryIsNotASourceFile) {
  Assemblage a;
  std::filesystem::create_directory(a.dossier.Chemin() / "rep.asm");
  a.proprietaire.sources = {a.dossier / "rep.asm"};
  a.Lance();
  EXPECT_EQ(a.Messages(), V{"Fichier source absent " + (a.dossier / "rep.asm")});
  EXPECT_TRUE(a.ctx.ArretVerifications);
}

TEST(Deroulement, ATextFileThatCannotBeWrittenEndsTheRun) {
  Assemblage a;
  a.ctx.GenListing = true;
  // The missing folder makes the output fail once both passes are done, so the last message is
  // still that of pass two.
  a.proprietaire.destination = a.dossier / "absent/prog.bin";
  a.Source("t.asm", "\tNOP\n");
  EXPECT_THROW(a.Lance(), ErreurFichier);
  EXPECT_EQ(a.Messages().back(), "Assemblage du fichier t.asm Passe 2");
}

TEST(Deroulement, TheCountStartsAgainAfterTheChecks) {
  Assemblage a;
  a.Lance();  // no source: one error
  // Runs in the context that already counted an error for the empty source list. The context, the
  // owner's status and the summary must show the same number.
  a.Source("t.asm", "\tFOO\n").Lance();
  EXPECT_EQ(a.ctx.CptErr, 2);
  EXPECT_EQ(a.proprietaire.statut, 2);
  EXPECT_EQ(a.Messages()[a.Messages().size() - 2], "Erreurs : 2");
}

}  // namespace
}  // namespace korv::test
