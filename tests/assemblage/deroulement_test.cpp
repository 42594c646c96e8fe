// Whole runs of AssembleProjet: passes, pseudo-module, resets and outputs.
#include <gtest/gtest.h>

#include <set>

#include "assemblage/assemblage.h"
#include "socle/fichiers.h"
#include "outils/projet_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// Directory iteration has no fixed order, so the names go into a set and a whole folder can be
// compared in one go. Subfolders are listed by name but not entered.
std::set<std::string> Fichiers(const DossierTemp& d) {
  std::set<std::string> r;
  for (const auto& f : std::filesystem::directory_iterator(d.Chemin()))
    r.insert(f.path().filename().string());
  return r;
}

// RADIX H closes the first module and still holds in the second: DB 41 gives 41H and EQU 10 gives
// 10H. LXI and CALL take six bytes from 100H, which puts TEXTE at 106H, and its two bytes put
// AFFICHE at 108H.
TEST(Deroulement, TwoRunsGiveTheSameImageAndSymbols) {
  Assemblage a;
  a.Source("un.asm", "\tORG 100H\nDEBUT\tLXI H,TEXTE\n\tCALL AFFICHE\n\tRADIX H\n")
      .Source("deux.asm", "TEXTE\tDB 41,0\nN\tEQU 10\nAFFICHE\tMVI A,N\n\tRET\n");
  a.Lance();
  // The image and the symbols are copied out before the second run, which works on the same
  // context again. Anything the first run left behind would then show up as a difference.
  std::vector<std::uint8_t> image = a.Binaire();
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

// _END_ is the location counter after the last line and may pass FFFFH: two NOPs from FFFFH give
// 10001H. The expected _ORG_ is _END_ less the bytes produced, kept to 16 bits: three bytes
// followed by ORG 1 give 1 - 3, that is FFFEH.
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

// USE places util after main, so LIRE lies at 3, just behind the three bytes of the CALL that
// refers forward to it. The _orgend_ pseudo-module is announced in pass one but not in pass two.
// The three lines counted are USE, CALL and RET.
TEST(Deroulement, ModulesAddedByUseAreAssembledInBothPasses) {
  Assemblage a;
  a.dossier.Ecrit("lib/util.asm", "LIRE\tRET\n");
  a.proprietaire.cheminSources = (a.dossier.Chemin() / "lib").string();
  a.Source("main.asm", "\tUSE util\n\tCALL LIRE\n").Lance();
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
  // X takes the value of Y one line before Y exists, and an EQU that refers forward makes the run
  // fatal.
  a.Source("t.asm", "X\tEQU Y\nY\tEQU 1\n");
  a.Source("u.asm", "Z\tNOP\n");
  a.Lance();
  EXPECT_TRUE(a.ctx.Fatal);
  // The source list is kept and just the text changes, with Y now ahead of X. Z is expected at 0
  // because the EQU lines before it produce no bytes.
  a.dossier.Ecrit("t.asm", "Y\tEQU 1\nX\tEQU Y\n");
  a.Lance();
  EXPECT_FALSE(a.ctx.Fatal);
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(a.Valeur("X"), 1);
  EXPECT_EQ(a.Valeur("Z"), 0);
  EXPECT_TRUE(a.ctx.ListeEtiMod.empty());
  EXPECT_EQ(a.Messages()[a.Messages().size() - 2], "Erreurs : 0");
}

TEST(Deroulement, OnlyTheFilesAskedForAreWritten) {
  Assemblage a;
  a.Source("t.asm", "\tNOP\n").Lance();
  EXPECT_EQ(Fichiers(a.dossier), (std::set<std::string>{"prog.bin", "t.asm"}));

  Assemblage b;
  // The destination below has no extension, so the suffixes follow the whole name. With prog.bin
  // the listing is prog.lst instead, the extension being replaced.
  b.ctx.GenListing = b.ctx.GenSymEmu = b.ctx.GenHex = b.ctx.EnregMsg = true;
  b.proprietaire.destination = b.dossier / "sortie";
  b.Source("t.asm", "\tNOP\n").Lance();
  EXPECT_EQ(Fichiers(b.dossier), (std::set<std::string>{"sortie", "sortie.lst", "sortie_sym.txt",
                                                        "sortie.hex", "sortie_msg.txt", "t.asm"}));
}

TEST(Deroulement, SourcesInEveryCharacterSetAssembleAlike) {
  struct Cas {
    const char* nom;
    // Held as a std::string because the UTF-16 text contains zero bytes, where a plain C string
    // would end. Its length is therefore given: a two-byte mark and ten two-byte characters make
    // 22. All four cases hold the same two accented letters and must give one byte for each.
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

TEST(Deroulement, AFolderGivenAsSourceEndsTheRunWithItsReason) {
  Assemblage a;
  std::filesystem::create_directory(a.dossier.Chemin() / "rep.asm");
  // The list is set directly because Source takes the text of a file, and here the path is a
  // folder.
  a.proprietaire.sources = {a.dossier / "rep.asm"};
  // The exception is caught by hand so that its text can be compared. ADD_FAILURE covers the case
  // where nothing is thrown.
  try {
    a.Lance();
    ADD_FAILURE() << "no file error";
  } catch (const ErreurFichier& e) {
    EXPECT_EQ(std::string(e.what()),
              "Impossible de lire le fichier " + (a.dossier / "rep.asm") + " : c'est un dossier");
  }
  // The flag stays false because the checks let the folder through and the error comes later, from
  // reading it. No image is written by then.
  EXPECT_FALSE(a.ctx.ArretVerifications);
  EXPECT_FALSE(a.dossier.Existe("prog.bin"));
}

TEST(Deroulement, ATextFileThatCannotBeWrittenEndsTheRun) {
  Assemblage a;
  a.ctx.GenListing = true;
  // The folder "absent" is not created, so nothing can be opened in it. The exception leaves Lance
  // after pass two, which is why the summary messages don't follow the last "Passe 2".
  a.proprietaire.destination = a.dossier / "absent/prog.bin";
  a.Source("t.asm", "\tNOP\n");
  EXPECT_THROW(a.Lance(), ErreurFichier);
  EXPECT_EQ(a.Messages().back(), "Assemblage du fichier t.asm Passe 2");
}

// A listing many buffers long is written whole, once, with nothing left
// beside it.
TEST(Deroulement, ALongListingIsWrittenWhole) {
  Assemblage a;
  a.ctx.GenListing = true;
  std::string source;
  for (int i = 0; i < 20000; ++i) source += "\tNOP\t; instruction " + std::to_string(i) + "\n";
  a.Source("t.asm", source).Lance();
  const V lignes = a.LignesSortie(".lst");
  // An ASSERT, since the indexes below would run past a shorter list. Four heading lines come
  // first, so instruction i stands at index 4 + i: the last, 19999, is at 20003 and its address is
  // 4E1FH.
  ASSERT_GT(lignes.size(), 20004u);
  EXPECT_EQ(lignes[4], "0000H  00" + std::string(11, ' ') + "\tNOP\t; instruction 0");
  EXPECT_EQ(lignes[20003], "4E1FH  00" + std::string(11, ' ') + "\tNOP\t; instruction 19999");
  EXPECT_EQ(lignes.back(), "Erreurs : 0");
  EXPECT_EQ(Fichiers(a.dossier), (std::set<std::string>{"prog.bin", "prog.lst", "t.asm"}));
  // A fatal run leaves the last listing as it was.
  const std::string listing = a.dossier.Lit("prog.lst");
  // The forward EQU comes after the same 20000 lines, so the run turns fatal with a long listing
  // already behind it. The file on disk must still match the earlier one to the byte.
  a.dossier.Ecrit("t.asm", source + "X\tEQU Y\nY\tEQU 1\n");
  a.Lance();
  ASSERT_TRUE(a.ctx.Fatal);
  EXPECT_EQ(a.dossier.Lit("prog.lst"), listing);
  EXPECT_EQ(Fichiers(a.dossier), (std::set<std::string>{"prog.bin", "prog.lst", "t.asm"}));
}

TEST(Deroulement, TheCountStartsAgainAfterTheChecks) {
  Assemblage a;
  a.Lance();  // no source: one error
  // The same context is used again after the run without a source. The count in the context, the
  // status handed to the owner and the summary line must all agree.
  a.Source("t.asm", "\tFOO\n").Lance();
  EXPECT_EQ(a.ctx.CptErr, 2);
  EXPECT_EQ(a.proprietaire.statut, 2);
  EXPECT_EQ(a.Messages()[a.Messages().size() - 2], "Erreurs : 2");
}

// Each error tells the owner the file the run read its line from, as opened,
// and the line there: an expansion's lines lie at the line of the call.
TEST(Deroulement, ErrorsCarryTheFileAndLineTheRunReadThemFrom) {
  Assemblage a;
  a.dossier.Ecrit("lib/util.asm", "\tNOP\n\tMOV Q,A\n");
  a.dossier.Ecrit("inc/defs.inc", "X\tEQU 1\n\tINR Q\n");
  a.proprietaire.cheminSources = a.dossier / "lib";
  a.proprietaire.cheminInclus = a.dossier / "inc";
  a.Source("main.asm",
           "M\tMACRO\n\tNOP\n\tINR Q\n\tENDM\n\tUSE util\n\tINCLUDE defs\n\tM\n");
  a.Lance();
  std::vector<std::tuple<std::string, int, bool, std::string>> lieux;
  for (const auto& m : a.proprietaire.messages)
    if (m.Erreur)
      lieux.emplace_back(m.Lieu.Chemin, m.Lieu.Ligne, m.Fatale, std::string(m.Detail()));
  const std::string main = a.dossier / "main.asm";
  EXPECT_EQ(lieux, (std::vector<std::tuple<std::string, int, bool, std::string>>{
                       {a.dossier / "inc/defs.inc", 2, false, "Mauvais nom de registre (Q)"},
                       {main, 7, false, "Mauvais nom de registre (Q)"},
                       {a.dossier / "lib/util.asm", 2, false, "Mauvais nom de registre (Q)"}}));
  // Files appear in the order they are first read and once each, although the run makes two
  // passes.
  EXPECT_EQ(a.ctx.FichiersLus, (V{main, a.dossier / "inc/defs.inc", a.dossier / "lib/util.asm"}));
}

// The error is reported at line 0; its place is the end of the file, where
// the ENDIF is missing, or the call of a macro whose body leaves an IF open.
TEST(Deroulement, AnOpenIfIsLocatedAtTheEndOfItsFile) {
  for (auto [source, ligne] : {std::pair{"\tNOP\n\tIF 1\n\tNOP\n", 3},
                               std::pair{"M\tMACRO\n\tIF 1\n\tENDM\n\tNOP\n\tM\n\tNOP\n", 5}}) {
    Assemblage a;
    a.Source("main.asm", source).Lance();
    // Checked with ASSERT because the search below dereferences its result without comparing it
    // with end().
    ASSERT_EQ(a.Erreurs().size(), 1u);
    const EntreeMessage& m =
        *std::find_if(a.ctx.Messages.begin(), a.ctx.Messages.end(), [](auto& m) { return m.Erreur; });
    EXPECT_TRUE(m.Fatale);
    EXPECT_EQ(m.Detail(), "Erreur fatale : déséquilibre IF / ELSE / ELSEIF / ENDIF");
    EXPECT_EQ(m.Lieu.Chemin, a.dossier / "main.asm");
    EXPECT_EQ(m.Lieu.Ligne, ligne) << source;
  }
}

}  // namespace
}  // namespace korv::test
