// The simulator settings file of a project: written and read back whole,
// breakpoint paths relative to its folder, the defaults when it is missing,
// and a French message naming the file and line for what cannot be read.
#include <gtest/gtest.h>

#include <filesystem>

#include "execution/programme.h"
#include "execution/reglages_sim.h"
#include "outils/projet_test.h"
#include "socle/fichiers.h"

namespace korv::test {
namespace {

// An absolute path outside the project's folder, as the system writes one.
#ifdef _WIN32
const std::string DossierAilleurs = "C:/ailleurs/";
#else
const std::string DossierAilleurs = "/ailleurs/";
#endif
// Stands for a source outside the project's folder, whose path must be kept absolute. It is built
// from DossierAilleurs, which has to be defined above it in this file to be initialized first.
const std::string Ailleurs = DossierAilleurs + "commun.asm";

namespace fs = std::filesystem;

TEST(ReglagesSim, TheFileIsTheProjectsWithTheExtensionSim) {
  EXPECT_EQ(CheminReglages("/a/b/horloge.prj"), "/a/b/horloge.sim");
  // The dot belongs to the folder b.c, not to the file name, so the extension is added instead of
  // replacing ".c/horloge".
  EXPECT_EQ(CheminReglages("/a/b.c/horloge"), "/a/b.c/horloge.sim");
  EXPECT_EQ(CheminReglages("horloge.prj"), "horloge.sim");
}

TEST(ReglagesSim, AMissingFileGivesTheDefaults) {
  DossierTemp d;
  TReglagesSim r;
  // Filled with other values first, to show that the reader resets the caller's settings instead
  // of leaving them as they were.
  r.Cpm = true;
  r.PointsArret.push_back({"x.asm", 3, ""});
  std::string message;
  // A missing file is a success with no message: a project without saved settings simply runs with
  // the defaults.
  EXPECT_TRUE(LitReglages(d / "absent.sim", r, message));
  EXPECT_EQ(r, TReglagesSim{});
  EXPECT_EQ(r.PortConsole, std::optional<std::uint8_t>(0x10));
  EXPECT_EQ(r.Horloge, 3072000u);
  EXPECT_FALSE(r.Chargement);
  EXPECT_FALSE(r.Entree);
  EXPECT_TRUE(message.empty());
}

// Values chosen away from the defaults, so that a field lost on the way to the file or back shows
// in the comparison: console port A0H against 10H, clock 6144000 against 3072000.
TReglagesSim ReglagesComplets(const DossierTemp& d) {
  TReglagesSim r;
  r.Chargement = 0xD000;
  r.Entree = 0xD003;
  r.MemoireMorte = {{0x0000, 0x0FFF}, {0xF000, 0xFFFF}};
  r.PortConsole = 0xA0;
  r.Horloge = 6144000;
  r.Cpm = true;
  r.TempsReel = true;
  r.Processeur = ModeleProcesseur::I8080;
  // The fields are file, line, condition, number of passes and enabled state. The conditions hold
  // characters that the file format uses itself: a tab, "=" and ";". The third path lies outside
  // the folder.
  r.PointsArret = {
      {d / "horloge.asm", 23, "", 0, true},
      {d / "modules/affiche.asm", 7, "A = 0\tAND HL > TABLE+10H", 3, false},
      {Ailleurs, 1, "B<>'=' ; pas un commentaire", 1, true},
  };
  // The second watch covers a single address, written as a range whose two ends are equal.
  r.Surveillances = {{{0xC100, 0xC10F}, false}, {{0x8000, 0x8000}, true}};
  r.Essais = {d / "mult.essais", d / "essais/table.essais", DossierAilleurs + "commun.essais"};
  return r;
}

TEST(ReglagesSim, WhatIsWrittenIsReadBackWhole) {
  DossierTemp d;
  const TReglagesSim r = ReglagesComplets(d);
  EcritReglages(d / "p.sim", r);
  TReglagesSim lu;
  std::string message;
  ASSERT_TRUE(LitReglages(d / "p.sim", lu, message)) << message;
  EXPECT_EQ(lu, r);
  // The text: CR LF, addresses as the assembler writes them, paths inside
  // the folder relative to it.
  const std::string texte = d.Lit("p.sim");
  // A hexadecimal number that begins with a letter gets a leading zero, as in 0D000H, because an
  // assembler would otherwise read it as a name.
  EXPECT_NE(texte.find("[Simulation]\r\nChargement=0D000H\r\nEntree=0D003H\r\nConsole=0A0H\r\n"),
            std::string::npos)
      << texte;
  EXPECT_NE(texte.find("\r\n0F000H-0FFFFH\r\n"), std::string::npos) << texte;
  EXPECT_NE(texte.find("\r\nProcesseur=8080\r\n"), std::string::npos) << texte;
  // On disk the condition comes last, after the passes and the enabled state, unlike in the
  // struct. Its own tab can then stay as it is, since whatever follows the fourth tab belongs to
  // the condition.
  EXPECT_NE(texte.find("\r\nmodules/affiche.asm\t7\t3\t0\tA = 0\tAND HL > TABLE+10H\r\n"), std::string::npos)
      << texte;
  // An empty condition still leaves its tab at the end of the line, so the number of separators
  // does not change.
  EXPECT_NE(texte.find("\r\nhorloge.asm\t23\t0\t1\t\r\n"), std::string::npos) << texte;
  EXPECT_NE(texte.find("\r\n" + Ailleurs + "\t1\t"), std::string::npos) << texte;
  EXPECT_NE(texte.find("\r\n[Essais]\r\nmult.essais\r\nessais/table.essais\r\n" + DossierAilleurs + "commun.essais\r\n"),
            std::string::npos)
      << texte;
  // The project's folder appears nowhere in the text, so the project can be moved with its
  // settings.
  EXPECT_EQ(texte.find(d.Chemin().string()), std::string::npos) << texte;
}

TEST(ReglagesSim, NoConsoleAndNoAddressesAreKept) {
  DossierTemp d;
  TReglagesSim r;
  // The default is a console on port 10H, so its absence has to be written out as "aucune". The
  // load and entry addresses default to none, and leaving their keys out is enough.
  r.PortConsole.reset();
  EcritReglages(d / "p.sim", r);
  EXPECT_NE(d.Lit("p.sim").find("Console=aucune\r\n"), std::string::npos);
  EXPECT_NE(d.Lit("p.sim").find("Processeur=8085\r\n"), std::string::npos);
  EXPECT_EQ(d.Lit("p.sim").find("Chargement"), std::string::npos);
  EXPECT_EQ(d.Lit("p.sim").find("[Essais]"), std::string::npos);
  TReglagesSim lu;
  std::string message;
  ASSERT_TRUE(LitReglages(d / "p.sim", lu, message)) << message;
  EXPECT_EQ(lu, r);
}

TEST(ReglagesSim, UnknownKeysAndSectionsAreIgnored) {
  SystemeFichiersMemoire m;
  // The unknown section holds a line without "=", which would be an error in [Simulation].
  // Skipping must end at the next header, as the ROM range after it is still expected.
  m.Fichiers["p.sim"] =
      "[Simulation]\r\nHorloge=2000000\r\nCouleur=rouge\r\n[Fenetres]\r\nn'importe quoi\r\n"
      "[MemoireMorte]\r\n0F000H-0FFFFH\r\n";
  TReglagesSim r;
  std::string message;
  ASSERT_TRUE(LitReglages("p.sim", r, message, m)) << message;
  EXPECT_EQ(r.Horloge, 2000000u);
  EXPECT_EQ(r.MemoireMorte, (std::vector<TPlageMemoire>{{0xF000, 0xFFFF}}));
}

TEST(ReglagesSim, WrongLinesAreRefusedNamingTheFileAndLine) {
  struct Cas {
    const char* texte;
    const char* message;
  } cas[] = {
      {"du texte\nqui n'en est pas\n", "Fichier p.sim, ligne 1 : "},
      {"[Autre]\nx=1\n", "Fichier p.sim, ligne 1 : "},
      {"[Simulation]\nChargement=10000H\n", "Fichier p.sim, ligne 2 : adresse de chargement incorrecte"},
      {"[Simulation]\nEntree=12G4H\n", "Fichier p.sim, ligne 2 : adresse d'entrée incorrecte"},
      {"[Simulation]\n\nConsole=100H\n", "Fichier p.sim, ligne 3 : port de la console incorrect"},
      {"[Simulation]\nHorloge=0\n", "Fichier p.sim, ligne 2 : fréquence d'horloge nulle"},
      {"[Simulation]\nHorloge=99999999999\n", "Fichier p.sim, ligne 2 : fréquence d'horloge incorrecte"},
      {"[Simulation]\nCPM=2\n", "Fichier p.sim, ligne 2 : CPM doit valoir 0 ou 1"},
      {"[Simulation]\nProcesseur=Z80\n", "Fichier p.sim, ligne 2 : processeur inconnu (8085 ou 8080) : « Z80 »"},
      {"[Simulation]\nTempsReel\n", "Fichier p.sim, ligne 2 : ligne sans « = »"},
      {"[MemoireMorte]\n0F000H-0EFFFH\n", "Fichier p.sim, ligne 2 : plage de mémoire morte incorrecte"},
      {"[PointsArret]\na.asm\t0\t0\t1\t\n", "Fichier p.sim, ligne 2 : numéro de ligne incorrect"},
      {"[PointsArret]\na.asm\t3\t-1\t1\t\n", "Fichier p.sim, ligne 2 : nombre de passages incorrect"},
      {"[PointsArret]\na.asm\t3\t0\toui\t\n", "Fichier p.sim, ligne 2 : état du point d'arrêt incorrect"},
      {"[PointsArret]\na.asm 3\n", "Fichier p.sim, ligne 2 : point d'arrêt incomplet"},
      {"[Surveillances]\n0C000H-0C0FFH\t2\n", "Fichier p.sim, ligne 2 : surveillance incorrecte"},
  };
  for (const auto& c : cas) {
    SystemeFichiersMemoire m;
    m.Fichiers["/d/p.sim"] = c.texte;
    TReglagesSim r;
    // A value that is not the default, so the last check proves that a refused file leaves the
    // defaults, neither the caller's settings nor those read before the wrong line.
    r.Horloge = 1;
    std::string message;
    EXPECT_FALSE(LitReglages("/d/p.sim", r, message, m)) << c.texte;
    EXPECT_TRUE(message.starts_with(c.message)) << c.texte << " / " << message;
    EXPECT_EQ(r, TReglagesSim{}) << c.texte;
  }
}

TEST(ReglagesSim, AFolderOrAnUnreadableFileIsRefused) {
  DossierTemp d;
  // The path exists but is a folder, which must be reported as an error and not taken for a
  // missing file.
  fs::create_directories(d.Chemin() / "p.sim");
  TReglagesSim r;
  std::string message;
  EXPECT_FALSE(LitReglages(d / "p.sim", r, message));
  EXPECT_NE(message.find("p.sim"), std::string::npos) << message;
  EXPECT_EQ(r, TReglagesSim{});
  // Nor can a folder be written over.
  EXPECT_THROW(EcritReglages(d / "p.sim", r), ErreurFichier);
}

TEST(ReglagesSim, APathThatCannotBeWrittenOnOneLineIsRefused) {
  DossierTemp d;
  TReglagesSim r;
  // The tab separates the fields of a breakpoint line, so one inside the path would shift the
  // fields after it when read back.
  r.PointsArret.push_back({d / "a\tb.asm", 1, ""});
  EXPECT_THROW(EcritReglages(d / "p.sim", r), ErreurFichier);
  // The refusal leaves no settings file behind, not even a partial one.
  EXPECT_FALSE(d.Existe("p.sim"));
}

// The bundled example assembled as the window assembles it: every file the
// map names comes back from the settings file as the same string.
TEST(ReglagesSim, TheExamplesFilesComeBackAsTheRunNamesThem) {
  const fs::path exemple = fs::path(KORVASM_DONNEES_GOLDEN) / ".." / ".." / ".." / "exemple";
  Assemblage a;
  // Works on a copy, so what the test writes stays out of the bundled example.
  fs::copy(exemple, a.dossier.Chemin(), fs::copy_options::recursive);
  Projet p;
  std::string message;
  ASSERT_EQ(ChargeProjet(a.dossier / "horloge.prj", p, message), ResultatChargement::Charge) << message;
  // The project file names its sources relative to itself. They, the destination and the search
  // paths are placed under the scratch folder before the assembly that uses them.
  for (const auto& s : p.Sources) a.proprietaire.sources.push_back(a.dossier / s);
  a.proprietaire.destination = a.dossier / p.Destination;
  a.proprietaire.cheminSources = DansDossier(a.dossier, p.CheminSources);
  a.proprietaire.cheminInclus = DansDossier(a.dossier, p.CheminInclus);
  AppliqueOptions(a.ctx, p.Options);
  TProgramme programme;
  ASSERT_EQ(AssembleProgramme(a.ctx, "horloge.prj", programme, message), IssueChargement::Charge) << message;
  // With at least two files, the round trip covers more than the main source.
  ASSERT_GE(programme.Carte.Fichiers.size(), 2u);
  TReglagesSim r;
  int ligne = 1;
  for (const auto& f : programme.Carte.Fichiers) r.PointsArret.push_back({f, ligne++, ""});
  const std::string sim = CheminReglages(a.dossier / "horloge.prj");
  EcritReglages(sim, r);
  EXPECT_EQ(a.dossier.Lit("horloge.sim").find(a.dossier.Chemin().string()), std::string::npos);
  TReglagesSim lu;
  ASSERT_TRUE(LitReglages(sim, lu, message)) << message;
  // The sizes must agree before the loop indexes both lists together; it also relies on the
  // breakpoints coming back in the order written.
  ASSERT_EQ(lu.PointsArret.size(), programme.Carte.Fichiers.size());
  for (std::size_t i = 0; i < lu.PointsArret.size(); ++i)
    EXPECT_EQ(lu.PointsArret[i].Fichier, programme.Carte.Fichiers[i]);
}

}  // namespace
}  // namespace korv::test
