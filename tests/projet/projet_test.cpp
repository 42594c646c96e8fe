/*
 * Pins down the text format of project files and what loading one does to a Projet that already
 * holds values. Most tests write a file in a scratch folder, load it into a prepared Projet and
 * compare the fields. The prepared values matter: they show which fields a file replaces, which
 * ones it leaves alone, and that a refused file changes nothing. The last test carries the options
 * into an engine context and back.
 */
#include "projet/projet.h"

#include <gtest/gtest.h>

#include "outils/projet_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// Serves both as a project to write and as a filled target, so that a load which wrongly touches a
// field is noticed. CheminInclus stays empty.
Projet Exemple() {
  Projet p;
  p.Sources = {"C:\\dev\\main.asm", "C:\\dev\\util.asm"};
  p.Destination = "C:\\dev\\main.bin";
  p.Options.GenListing = p.Options.GenHex = true;
  p.CheminSources = "C:\\dev\\";
  return p;
}

TEST(Projet, IsWrittenAsItsSectionsInWindows1252WithCrLf) {
  DossierTemp d;
  EcritProjet(d / "p.prj", Exemple());
  EXPECT_EQ(d.Lit("p.prj"),
            "[Produit]\r\nProduit=Assembleur\r\n[Sources]\r\nC:\\dev\\main.asm\r\nC:\\dev\\util.asm\r\n"
            "[Binaire]\r\nC:\\dev\\main.bin\r\n[Options]\r\nGenereList=1\r\nGenereKorv=0\r\n"
            "GenereSymEmu=0\r\nEnregMsg=0\r\nSyntaxeKorv=0\r\nGenereEprom=0\r\nGenereHex=1\r\n"
            "[Chemins]\r\nSources=C:\\dev\\\r\nInclus=\r\n");
  Projet accents;
  accents.Sources = {"/tmp/élève.asm"};
  EcritProjet(d / "a.prj", accents);
  // The accents become single Windows-1252 bytes, E9 and E8, where the source text has two UTF-8
  // bytes for each. The empty destination still takes up a line under [Binaire].
  EXPECT_NE(d.Lit("a.prj").find("/tmp/\xE9l\xE8ve.asm\r\n[Binaire]\r\n\r\n[Options]"), std::string::npos);
}

TEST(Projet, ReadsBackWhatItWrote) {
  DossierTemp d;
  Projet p = Exemple();
  p.Options = {true, true, true, true, true, true, true};
  p.CheminInclus = "inc;/usr/inc";
  p.Sources.push_back("/tmp/élève.asm");
  EcritProjet(d / "p.prj", p);
  Projet lu;
  std::string message;
  EXPECT_EQ(ChargeProjet(d / "p.prj", lu, message), ResultatChargement::Charge);
  EXPECT_EQ(lu, p);

  Projet vide;
  EcritProjet(d / "v.prj", vide);
  // Starting from a filled project tells replaced fields from kept ones: the sources are emptied
  // and the two options set are cleared, while the destination survives.
  lu = Exemple();
  EXPECT_EQ(ChargeProjet(d / "v.prj", lu, message), ResultatChargement::Charge);
  EXPECT_EQ(lu.Sources, V{});
  EXPECT_EQ(lu.Destination, "C:\\dev\\main.bin");  // an empty line is not a destination
  EXPECT_EQ(lu.Options, OptionsAsm{});
}

TEST(Projet, PathsWrittenOnWindowsAreReadByThisSystem) {
  Projet p;
  p.Sources = {"src\\main.asm", "C:\\dev\\util.asm", "a/b.asm"};
  p.Destination = "sortie\\prog.bin";
  p.CheminSources = ".\\mod;lib\\";
  p.CheminInclus = "inc\\korvel";
  Projet lu = p;
  // Converts in place. Outside Windows the backslashes become slashes, but the ";" separators and
  // the drive letter stay.
  CheminsDuSysteme(lu);
#ifdef _WIN32
  EXPECT_EQ(lu, p);
#else
  EXPECT_EQ(lu.Sources, (V{"src/main.asm", "C:/dev/util.asm", "a/b.asm"}));
  EXPECT_EQ(lu.Destination, "sortie/prog.bin");
  EXPECT_EQ(lu.CheminSources, "./mod;lib/");
  EXPECT_EQ(lu.CheminInclus, "inc/korvel");
#endif
  EXPECT_EQ(lu.Options, p.Options);
}

TEST(Projet, SectionsEndAtAnEmptyLineOrAHeader) {
  // The first [Sources] stops at the empty line, and neither b.asm nor the second [Sources] is
  // added to it. "[Binaire] " with its trailing space is not the header asked for, so x.bin is
  // passed over.
  std::vector<std::string> l = {"[Sources]", "a.asm", "", "b.asm", "[Sources]", "c.asm",
                                "[Binaire] ", "x.bin", "[Binaire]", "y.bin", "[Autre]"};
  EXPECT_EQ(LitSection(l, "[Sources]"), V{"a.asm"});
  EXPECT_EQ(LitSection(l, "[Binaire]"), V{"y.bin"});
  EXPECT_EQ(LitSection(l, "[Chemins]"), V{});
  EXPECT_EQ(LitSection(l, "[Autre]"), V{});
  EXPECT_EQ(LitSection(l, "[sources]"), V{});
  DossierTemp d;
  // Mixes "\n" and "\r\n" endings and puts a stray line before the first header; neither may show
  // in the result.
  d.Ecrit("p.prj", "x\n[Sources]\r\nun.asm\ndeux.asm\r\n[Binaire]\n");
  EXPECT_EQ(LitSection(d / "p.prj", "[Sources]"), (V{"un.asm", "deux.asm"}));
  EXPECT_EQ(LitSection(d / "absent.prj", "[Sources]"), V{});
}

// Each case gives a line, the option before loading and the option expected after. A readable
// integer other than 1 clears the option, as 2 and -1 do, whereas text such as "oui" or nothing
// leaves it as it was. Hexadecimal forms of 1 count as 1. The key is case-sensitive, yet a longer
// key beginning with it, GenereHexa, is accepted.
TEST(Projet, OptionValuesAreIntegersAndOnlyOneSetsAnOption) {
  struct Cas {
    const char* ligne;
    bool avant, apres;
  } cas[] = {{"GenereHex=1", false, true},   {"GenereHex=0", true, false},
             {"GenereHex=2", true, false},   {"GenereHex=-1", true, false},
             {"GenereHex=oui", true, true},  {"GenereHex=", true, true},
             {"GenereHex=oui", false, false}, {"GenereHex = 1", false, true},
             {"GenereHex=$1", false, true},  {"GenereHex=0x01", false, true},
             {"GenereHex=+1", false, true},  {"GenereHex=1 2", false, false},
             {"generehex=1", false, false},  {"GenereHex1", true, true},
             {"GenereHexa=1", false, true},  {"GenereHex=\t1\t", false, true}};
  DossierTemp d;
  for (const auto& c : cas) {
    d.Ecrit("p.prj", std::string("[Options]\nGenereList=1\n") + c.ligne + "\n");
    Projet p;
    p.Options.GenHex = c.avant;
    std::string message;
    ASSERT_EQ(ChargeProjet(d / "p.prj", p, message), ResultatChargement::Charge);
    EXPECT_EQ(p.Options.GenHex, c.apres) << c.ligne;
    // GenereList sits on the line before the tested one and must be read whatever follows it.
    EXPECT_TRUE(p.Options.GenListing);
  }
}

// A missing or empty [Produit] section does not refuse the file, nor does text after "Assembleur";
// "Desassembleur" does.
TEST(Projet, OnlyAnAssemblerProjectIsRead) {
  struct Cas {
    const char* texte;
    bool accepte;
  } cas[] = {{"[Produit]\nProduit=Desassembleur\n[Sources]\nx.asm\n", false},
             {"[Produit]\nProduit=Assembleur 2\n[Sources]\nx.asm\n", true},
             {"[Produit]\nAssembleur\n[Sources]\nx.asm\n", true},
             {"[Sources]\nx.asm\n", true},
             {"[Produit]\n\n[Sources]\nx.asm\n", true}};
  DossierTemp d;
  for (const auto& c : cas) {
    d.Ecrit("rep/jeu.prj", c.texte);
    Projet p = Exemple();
    std::string message;
    ResultatChargement r = ChargeProjet(d / "rep/jeu.prj", p, message);
    if (c.accepte) {
      EXPECT_EQ(r, ResultatChargement::Charge) << c.texte;
      EXPECT_EQ(p.Sources, V{"x.asm"});
    } else {
      EXPECT_EQ(r, ResultatChargement::PasUnProjet);
      EXPECT_EQ(message, "jeu.prj n'est pas un projet pour l'assembleur");
      // The file named x.asm as a source, so equality here shows that the refusal came before any
      // field was changed.
      EXPECT_EQ(p, Exemple());
    }
  }
}

TEST(Projet, PathsNeedAnEqualSignAndKeepTheirText) {
  DossierTemp d;
  // "Sources" without "=" is ignored. "SourcesX=s=t" is taken for Sources, and its value starts
  // after the first "=", which gives "s=t". Spaces around the directories are kept.
  d.Ecrit("p.prj", "[Chemins]\nSources\nInclus= a ; b\nSourcesX=s=t\n");
  Projet p;
  p.CheminSources = "avant";
  std::string message;
  ChargeProjet(d / "p.prj", p, message);
  EXPECT_EQ(p.CheminSources, "s=t");
  EXPECT_EQ(p.CheminInclus, " a ; b");

  d.Ecrit("q.prj", "[Sources]\nx.asm\n");
  // Without a [Chemins] section the path already held must remain.
  p.CheminInclus = "garde";
  ChargeProjet(d / "q.prj", p, message);
  EXPECT_EQ(p.CheminInclus, "garde");
}

TEST(Projet, AnUnreadableFileIsReported) {
  DossierTemp d;
  std::filesystem::create_directory(d.Chemin() / "dossier.prj");
  struct Cas {
    std::string chemin, message;
  } cas[] = {
      {d / "absent.prj", "Impossible de lire le fichier " + (d / "absent.prj") +
                             " : fichier ou dossier absent"},
      {d / "dossier.prj", "Impossible de lire le fichier " + (d / "dossier.prj") +
                              " : c'est un dossier"},
      {"/dev/zero", "Impossible de lire le fichier /dev/zero : c'est un périphérique, pas un "
                    "fichier ordinaire"},
  };
  for (const auto& c : cas) {
    Projet p = Exemple();
    std::string message;
    EXPECT_EQ(ChargeProjet(c.chemin, p, message), ResultatChargement::Illisible) << c.chemin;
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(p, Exemple());
  }
}

TEST(Projet, OptionsGoToAndComeFromTheContext) {
  HorlogeFixe h;
  ProprietaireTest pr;
  TContexteAsm ctx(pr, &h);
  // Alternating values make a mix-up between two neighbouring options visible, in either
  // direction.
  OptionsAsm o{false, true, false, true, false, true, false};
  AppliqueOptions(ctx, o);
  EXPECT_TRUE(ctx.GenCompKorv && ctx.EnregMsg && ctx.GenEprom);
  EXPECT_FALSE(ctx.GenListing || ctx.GenSymEmu || ctx.SyntaxeKorv || ctx.GenHex);
  EXPECT_EQ(OptionsDe(ctx), o);
}

}  // namespace
}  // namespace korv::test
