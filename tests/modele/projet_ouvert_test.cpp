#include "modele/projet_ouvert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "execution/debogueur.h"
#include "outils/projet_test.h"
#include "socle/fichiers.h"

namespace korv {
namespace {

// What the model told, counted.
struct Observateur : IObservateurProjet {
  int projet = 0, documents = 0, points = 0, surveillances = 0, passages = 0, programmes = 0;
  void ProjetModifie() override { ++projet; }
  void DocumentModifie(const std::string&) override { ++documents; }
  void PointsArretModifies() override { ++points; }
  void SurveillancesModifiees() override { ++surveillances; }
  void PassageTermine() override { ++passages; }
  void ProgrammeModifie() override { ++programmes; }
};

// Lines 3, 4, 6 and 7 have code (at 0100H, 0102H, 0104H, 0105H).
const std::string Prog =
    "; essai\n"
    " ORG 100H\n"
    "DEBUT: MVI A,0\n"
    " MVI B,1\n"
    "; rien ici\n"
    " ADD B\n"
    " HLT\n";

class ProjetOuvertTest : public testing::Test {
 protected:
  test::DossierTemp dossier;
  test::HorlogeFixe horloge;
  test::ProprietaireTest proprietaire;
  TProjetOuvert modele;
  TContexteAsm ctx{proprietaire, &horloge, &modele.Fichiers()};
  Observateur vu;

  ProjetOuvertTest() {
    dossier.Ecrit("prog.asm", Prog);
    proprietaire.sources = {Chemin()};
    proprietaire.destination = dossier / "prog.bin";
    proprietaire.cheminSources = dossier.Chemin().string() + "/";
    modele.DefinitProjet(dossier / "prog.prj", Projet{{Chemin()}, dossier / "prog.bin", {}, "", ""});
    modele.Abonne(vu);
  }

  std::string Chemin(const std::string& nom = "prog.asm") const { return dossier / nom; }
  void Assemble(bool textesOuverts = false) { modele.Assemble(ctx, {true, textesOuverts}); }
  void Ouvre() { modele.Ouvre(Chemin(), dossier.Lit("prog.asm")); }
  // Lines of the breakpoints, by file then line.
  std::vector<int> Lignes() const {
    std::vector<int> lignes;
    for (const TPointArretSource& p : modele.PointsArret()) lignes.push_back(p.Ligne);
    return lignes;
  }
  std::vector<std::uint8_t> Octets() const {
    const auto programme = modele.Programme();
    return programme ? programme->Blocs.at(0).Octets : std::vector<std::uint8_t>{};
  }
};

// What changed on disk since the last run: a file it read rewritten (even
// to the same size, its date moved), removed, or one it did not read.
TEST_F(ProjetOuvertTest, LeDernierPassageSaitQuelsFichiersOntChangeDepuis) {
  dossier.Ecrit("autre.asm", " NOP\n");
  Assemble();
  EXPECT_FALSE(modele.FichiersLusChanges());
  EXPECT_FALSE(modele.ChangeDepuisPassage(Chemin()));
  EXPECT_TRUE(modele.ChangeDepuisPassage(Chemin("autre.asm")));
  EXPECT_EQ(modele.DernierPassage().Empreintes.size(), 1u);
  // The same size, a later date.
  std::string texte = dossier.Lit("prog.asm");
  texte[texte.find('0')] = '9';
  dossier.Ecrit("prog.asm", texte);
  const auto date = std::filesystem::last_write_time(Chemin());
  std::filesystem::last_write_time(Chemin(), date + std::chrono::seconds(2));
  EXPECT_TRUE(modele.ChangeDepuisPassage(Chemin()));
  EXPECT_TRUE(modele.FichiersLusChanges());
  Assemble();
  EXPECT_FALSE(modele.FichiersLusChanges());
  std::filesystem::remove(Chemin());
  EXPECT_TRUE(modele.ChangeDepuisPassage(Chemin()));
  EXPECT_TRUE(modele.FichiersLusChanges());
}

TEST_F(ProjetOuvertTest, UnAssemblageReussiDonneUnNouveauRecordEtUnNouveauProgramme) {
  Assemble();
  const TDernierPassage& p = modele.DernierPassage();
  EXPECT_TRUE(p.Fait);
  EXPECT_TRUE(p.Reussi);
  EXPECT_TRUE(p.Erreur.empty());
  EXPECT_FALSE(p.Messages.empty());
  EXPECT_EQ(p.Messages.size(), ctx.Messages.size());
  EXPECT_EQ(p.Contenu.Sources, std::vector<std::string>{Chemin()});
  ASSERT_EQ(p.FichiersLus.size(), 1u);
  EXPECT_EQ(CheminEntier(p.FichiersLus[0]), CheminEntier(Chemin()));
  const std::int32_t debut = p.References.Noms.Trouve("DEBUT");
  ASSERT_GE(debut, 0);
  ASSERT_FALSE(p.References.Definitions.empty());
  EXPECT_EQ(p.References.Definitions[0].IndNom, debut);
  EXPECT_EQ(p.References.Definitions[0].Ligne, 3);

  const auto programme = modele.Programme();
  ASSERT_NE(programme, nullptr);
  EXPECT_TRUE(modele.ProgrammeDuPassage());
  EXPECT_TRUE(modele.RaisonSansProgramme().empty());
  EXPECT_EQ(programme->Entree, 0x100);
  EXPECT_EQ(test::Hexa(Octets()), "3E 00 06 01 80 76");
  EXPECT_TRUE(programme->AvecCarte);
  EXPECT_EQ(vu.passages, 1);
  EXPECT_EQ(vu.programmes, 1);

  // Each run its own record and program.
  dossier.Ecrit("prog.asm", " MVI A,7\n");
  Assemble();
  EXPECT_NE(modele.Programme(), programme);
  EXPECT_EQ(test::Hexa(Octets()), "3E 07");
  EXPECT_EQ(modele.DernierPassage().References.Noms.Trouve("DEBUT"), -1);
  EXPECT_EQ(vu.programmes, 2);
}

TEST_F(ProjetOuvertTest, UnAssemblageEchoueGardeLeDernierBonProgramme) {
  Assemble();
  const auto bon = modele.Programme();
  ASSERT_NE(bon, nullptr);
  struct Cas {
    const char* nom;
    std::string source;  // empty: the source removed
  } cas[] = {{"ErreurDansLaSource", "; essai\n\n MVI A,\n"}, {"SourceAbsente", ""}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    if (c.source.empty())
      std::filesystem::remove(Chemin());
    else
      dossier.Ecrit("prog.asm", c.source);
    Assemble();
    const TDernierPassage& p = modele.DernierPassage();
    EXPECT_FALSE(p.Reussi);
    EXPECT_EQ(modele.Programme(), bon);
    EXPECT_FALSE(modele.ProgrammeDuPassage());
    EXPECT_FALSE(modele.RaisonSansProgramme().empty());
    EXPECT_EQ(vu.programmes, 1);
    if (!c.source.empty()) {
      const auto erreur = std::find_if(p.Messages.begin(), p.Messages.end(),
                                       [](const EntreeMessage& m) { return m.Erreur; });
      ASSERT_NE(erreur, p.Messages.end());
      EXPECT_EQ(erreur->Lieu.Ligne, 3);
    }
  }
  // A run without the map gives no program and keeps the last.
  dossier.Ecrit("prog.asm", Prog);
  modele.Assemble(ctx, {false, false});
  EXPECT_TRUE(modele.DernierPassage().Reussi);
  EXPECT_EQ(modele.Programme(), bon);
  EXPECT_FALSE(modele.ProgrammeDuPassage());
}

TEST_F(ProjetOuvertTest, UnAssemblageSansNouveauProgrammeGardeSesLignes) {
  Assemble();
  Ouvre();
  modele.BasculePointArret(Chemin(), 6);
  ASSERT_TRUE(modele.Edite(Chemin(), {{1, 0}, {1, 0}, " NOP\n"}));
  modele.NoteEnregistre(Chemin());
  dossier.Ecrit("prog.asm", " NOP\n" + Prog);
  // The program loaded is still the first run's: its map knows line 6.
  struct Cas {
    const char* nom;
    std::string source;
    bool avecProgramme;
  } cas[] = {{"Echoue", " MVI A,\n" + Prog, true}, {"SansLaCarte", " NOP\n" + Prog, false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    dossier.Ecrit("prog.asm", c.source);
    modele.Assemble(ctx, {c.avecProgramme, false});
    EXPECT_FALSE(modele.ProgrammeDuPassage());
    EXPECT_TRUE(modele.EditeDepuisAssemblage(Chemin()));
    EXPECT_EQ(modele.LignesAssemblees(), std::vector<int>{6});
    EXPECT_EQ(modele.LigneActuelle(Chemin(), 6), 7);
  }
  dossier.Ecrit("prog.asm", " NOP\n" + Prog);
  Assemble();
  EXPECT_FALSE(modele.EditeDepuisAssemblage(Chemin()));
  EXPECT_EQ(modele.LignesAssemblees(), std::vector<int>{7});
}

TEST_F(ProjetOuvertTest, LesTextesOuvertsSontAssemblesAuLieuDeLeursFichiers) {
  Ouvre();
  ASSERT_TRUE(modele.Edite(Chemin(), {{3, 13}, {3, 14}, "55H"}));
  EXPECT_TRUE(modele.Document(Chemin())->Modifie);
  Assemble(true);
  EXPECT_TRUE(modele.DernierPassage().TextesOuverts);
  EXPECT_EQ(test::Hexa(Octets()), "3E 55 06 01 80 76");
  EXPECT_EQ(dossier.Lit("prog.asm"), Prog);  // nothing written over the source
  // The run read the unsaved text: its lines are the map's.
  EXPECT_FALSE(modele.EditeDepuisAssemblage(Chemin()));
  // Without them, the file's.
  Assemble(false);
  EXPECT_FALSE(modele.DernierPassage().TextesOuverts);
  EXPECT_EQ(test::Hexa(Octets()), "3E 00 06 01 80 76");
  EXPECT_TRUE(modele.EditeDepuisAssemblage(Chemin()));
  // A context that does not read through the model reads the disk.
  TContexteAsm autre{proprietaire, &horloge};
  modele.Assemble(autre, {true, true});
  EXPECT_FALSE(modele.DernierPassage().TextesOuverts);
  EXPECT_EQ(test::Hexa(Octets()), "3E 00 06 01 80 76");
}

TEST_F(ProjetOuvertTest, UneEditionDeplaceUnPointDArretQueLaCarteConnaitASaLigneDuPassage) {
  Assemble();
  Ouvre();
  modele.BasculePointArret(Chemin(), 6);
  const int points = vu.points;
  ASSERT_TRUE(modele.Edite(Chemin(), {{1, 0}, {1, 0}, " NOP\n"}));
  EXPECT_EQ(vu.points, points + 1);
  EXPECT_TRUE(modele.EditeDepuisAssemblage(Chemin()));
  EXPECT_EQ(Lignes(), std::vector<int>{7});
  EXPECT_EQ(modele.LignesAssemblees(), std::vector<int>{6});
  EXPECT_EQ(modele.LigneActuelle(Chemin(), 3), 4);  // every line, breakpoint or not
  EXPECT_EQ(modele.LigneActuelle(Chemin(), 6), 7);
  // Set after the edit: unknown to the run's map until the next run.
  modele.BasculePointArret(Chemin(), 2);
  EXPECT_EQ(Lignes(), (std::vector<int>{2, 7}));
  EXPECT_EQ(modele.LignesAssemblees(), (std::vector<int>{0, 6}));
  std::vector<std::size_t> rangs;
  const std::vector<TPointArretSource> carte = modele.PointsPourCarte(&rangs);
  ASSERT_EQ(carte.size(), 1u);
  EXPECT_EQ(carte[0].Ligne, 6);
  EXPECT_EQ(rangs, std::vector<std::size_t>{1});

  // The debugger stops at the run's line 6 (ADD B), shown at line 7.
  TDebogueur debogueur(*modele.Programme(), TReglagesSim{}, nullptr);
  EXPECT_EQ(modele.LiePointsArret(debogueur), (std::vector<int>{LigneAuProchainAssemblage, 7}));
  ASSERT_TRUE(debogueur.Commence(CommandeExecution::Continue));
  ASSERT_TRUE(debogueur.Avance());
  EXPECT_EQ(debogueur.Arret().Raison, RaisonArret::PointArret);
  EXPECT_EQ(debogueur.Session().Cpu.Reg.PC, 0x104);

  // Saved, or back to the run's text, the file still is not what the run read.
  ASSERT_TRUE(modele.Edite(Chemin(), {{1, 0}, {2, 0}, ""}));
  modele.NoteEnregistre(Chemin());
  EXPECT_FALSE(modele.Document(Chemin())->Modifie);
  EXPECT_TRUE(modele.EditeDepuisAssemblage(Chemin()));
  EXPECT_EQ(Lignes(), (std::vector<int>{1, 6}));
  EXPECT_EQ(modele.LignesAssemblees(), (std::vector<int>{0, 6}));
  // The next run knows every breakpoint at its line.
  Assemble();
  EXPECT_FALSE(modele.EditeDepuisAssemblage(Chemin()));
  EXPECT_EQ(modele.LignesAssemblees(), Lignes());
}

TEST_F(ProjetOuvertTest, UnPointSurUneLigneSansCodeVaALaLigneQuiEnA) {
  Assemble();
  modele.DefinitPointsArret({{Chemin(), 5, "A > 1", 2, true}, {Chemin(), 6, "", 0, false}});
  TDebogueur debogueur(*modele.Programme(), TReglagesSim{}, nullptr);
  const int points = vu.points;
  // The two meet on line 6: the one above stays, with its settings.
  EXPECT_EQ(modele.LiePointsArret(debogueur), std::vector<int>{6});
  EXPECT_EQ(vu.points, points + 1);
  const std::vector<TPointArretSource> apres = modele.PointsArret();
  ASSERT_EQ(apres.size(), 1u);
  EXPECT_EQ(apres[0], (TPointArretSource{Chemin(), 6, "A > 1", 2, true}));
  // After the code's last line, no line to stop at.
  modele.BasculePointArret(Chemin(), 8);
  EXPECT_EQ(modele.LiePointsArret(debogueur), (std::vector<int>{6, 0}));

  // In a file edited since, the map's lines are not the text's: the dot
  // stays, and the line it stops at is told in today's lines.
  modele.DefinitPointsArret({{Chemin(), 5, "", 0, true}});
  Ouvre();
  ASSERT_TRUE(modele.Edite(Chemin(), {{1, 0}, {1, 0}, "\n\n"}));
  EXPECT_EQ(modele.LiePointsArret(debogueur), std::vector<int>{8});
  EXPECT_EQ(Lignes(), std::vector<int>{7});
}

TEST_F(ProjetOuvertTest, UnDocumentNonEnregistreALAssemblageSuitLesLignesDeSonFichier) {
  Ouvre();
  ASSERT_TRUE(modele.Edite(Chemin(), {{1, 0}, {1, 0}, " NOP\n"}));  // the run reads the file
  modele.BasculePointArret(Chemin(), 7);  // ADD B, line 6 of the file
  modele.BasculePointArret(Chemin(), 1);  // the line the file has not
  Assemble();
  EXPECT_TRUE(modele.EditeDepuisAssemblage(Chemin()));
  EXPECT_FALSE(modele.EditeDepuisAssemblage(Chemin("autre.asm")));
  EXPECT_EQ(Lignes(), (std::vector<int>{1, 7}));
  EXPECT_EQ(modele.LignesAssemblees(), (std::vector<int>{0, 6}));
  EXPECT_EQ(modele.LigneActuelle(Chemin(), 6), 7);
  EXPECT_EQ(modele.LigneActuelle(Chemin(), 1), 2);
}

TEST_F(ProjetOuvertTest, LesLignesDUnFichierEnCrLfSontCellesDeSonDocument) {
  std::string crlf;
  for (char c : Prog) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  dossier.Ecrit("prog.asm", crlf);
  modele.Ouvre(Chemin(), Prog);  // an editor's text, lines ending with LF
  ASSERT_TRUE(modele.Edite(Chemin(), {{1, 0}, {1, 0}, " NOP\n"}));
  modele.BasculePointArret(Chemin(), 7);
  Assemble();
  EXPECT_EQ(modele.LignesAssemblees(), std::vector<int>{6});
  EXPECT_EQ(modele.LigneActuelle(Chemin(), 7), 8);
  // Closed without saving: back to the file's line.
  modele.Ferme(Chemin());
  EXPECT_EQ(Lignes(), std::vector<int>{6});
}

TEST_F(ProjetOuvertTest, UnDocumentOuvertAvecUnAutreTexteQueSonFichierEnEstUneEdition) {
  modele.BasculePointArret(Chemin(), 6);
  Assemble();
  // An editor's unsaved buffer: two lines more at the top than the file.
  modele.Ouvre(Chemin(), " NOP\n NOP\n" + Prog);
  EXPECT_TRUE(modele.Document(Chemin())->Modifie);
  EXPECT_TRUE(modele.EditeDepuisAssemblage(Chemin()));
  EXPECT_EQ(Lignes(), std::vector<int>{8});
  EXPECT_EQ(modele.LignesAssemblees(), std::vector<int>{6});
  EXPECT_EQ(modele.LigneActuelle(Chemin(), 3), 5);
  // Closed, then the file shortened by another program while it was: lines
  // past its end go to its last when it opens again.
  modele.Ferme(Chemin());
  dossier.Ecrit("prog.asm", " NOP\n");
  modele.Ouvre(Chemin(), " NOP\n");
  EXPECT_FALSE(modele.Document(Chemin())->Modifie);
  EXPECT_EQ(modele.LigneActuelle(Chemin(), 6), 2);
  EXPECT_TRUE(Lignes().empty());
}

TEST_F(ProjetOuvertTest, LesPointsDefinisSontUnParLigneEtDeuxGraphiesFontUnFichier) {
  const std::string autreGraphie = dossier.Chemin().string() + "/./prog.asm";
  modele.DefinitPointsArret({{autreGraphie, 4, "B > 2", 7, false},
                             {Chemin("absent.asm"), 12, "", 0, true},
                             {Chemin(), 4, "", 0, true},  // same line: the first stays
                             {Chemin(), 0, "", 0, true},
                             {"", 3, "", 0, true}});
  std::vector<TPointArretSource> points = modele.PointsArret();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].Fichier, Chemin("absent.asm"));
  EXPECT_EQ(points[1], (TPointArretSource{autreGraphie, 4, "B > 2", 7, false}));
  // The file as the path given first names it, whichever names it now.
  modele.BasculePointArret(Chemin(), 2);
  EXPECT_EQ(modele.PointsArret()[1].Fichier, autreGraphie);
  modele.BasculePointArret(autreGraphie, 4);
  EXPECT_EQ(Lignes(), (std::vector<int>{12, 2}));
  // Edited, a breakpoint keeps its line of the last run.
  Assemble();
  Ouvre();
  ASSERT_TRUE(modele.Edite(Chemin(), {{1, 0}, {1, 0}, "\n"}));
  modele.ModifiePointArret(Chemin(), {Chemin(), 3, "A = 0", 0, true});
  EXPECT_EQ(modele.PointArret(Chemin(), 3)->LigneAssemblee, 2);
  EXPECT_EQ(modele.PointArret(Chemin(), 3)->Condition, "A = 0");
  // Lines past an open document's text go, and a document opened goes
  // without those past its text; a file not open keeps them.
  modele.DefinitPointsArret({{Chemin(), 3, "", 0, true}, {Chemin(), 40, "", 0, true},
                             {Chemin("autre.asm"), 40, "", 0, true}});
  EXPECT_EQ(Lignes(), (std::vector<int>{40, 3}));
  EXPECT_EQ(modele.LignesAssemblees(), (std::vector<int>{40, 2}));
  dossier.Ecrit("autre.asm", " NOP\n");
  modele.Ouvre(Chemin("autre.asm"), " NOP\n");
  EXPECT_EQ(Lignes(), std::vector<int>{3});
  // Out of the text, or not on a line, nothing is set.
  modele.BasculePointArret(Chemin(), 0);
  modele.BasculePointArret(Chemin(), 99);
  EXPECT_EQ(Lignes(), std::vector<int>{3});
}

TEST_F(ProjetOuvertTest, UnDocumentFermeSansEnregistrerSuitLeTexteRouvert) {
  Assemble();
  Ouvre();
  modele.BasculePointArret(Chemin(), 6);
  ASSERT_TRUE(modele.Edite(Chemin(), {{1, 0}, {1, 0}, " NOP\n NOP\n"}));
  EXPECT_EQ(Lignes(), std::vector<int>{8});
  const int points = vu.points;
  // Its edits dropped, the lines go back to the file's.
  modele.Ferme(Chemin());
  EXPECT_EQ(modele.Document(Chemin()), nullptr);
  EXPECT_EQ(Lignes(), std::vector<int>{6});
  EXPECT_EQ(vu.points, points + 1);
  Ouvre();
  EXPECT_EQ(Lignes(), std::vector<int>{6});
  EXPECT_EQ(modele.LigneActuelle(Chemin(), 6), 6);
  EXPECT_EQ(modele.LignesAssemblees(), std::vector<int>{6});
  EXPECT_TRUE(modele.EditeDepuisAssemblage(Chemin()));
}

TEST_F(ProjetOuvertTest, LesPointsDUnEditeurRemplacentCeuxDeSonFichier) {
  modele.BasculePointArret(Chemin("autre.asm"), 2);
  Assemble();
  Ouvre();
  modele.BasculePointArret(Chemin(), 6);
  ASSERT_TRUE(modele.RemplaceTexte(Chemin(), "\n" + Prog));
  ASSERT_EQ(Lignes(), (std::vector<int>{2, 7}));
  const int points = vu.points;
  // The same points: nothing told.
  modele.DefinitPointsFichier(Chemin(), {{Chemin(), 7, "", 0, true}});
  EXPECT_EQ(vu.points, points);
  // One kept on its line keeps its line of the run; one new has none.
  modele.DefinitPointsFichier(Chemin(), {{Chemin(), 7, "A = 2", 0, true}, {Chemin(), 3, "", 0, true}});
  EXPECT_EQ(vu.points, points + 1);
  EXPECT_EQ(Lignes(), (std::vector<int>{2, 3, 7}));
  EXPECT_EQ(modele.LignesAssemblees(), (std::vector<int>{2, 0, 6}));
  EXPECT_EQ(modele.PointArret(Chemin(), 7)->Condition, "A = 2");
  modele.DefinitPointsFichier(Chemin(), {});
  EXPECT_EQ(Lignes(), std::vector<int>{2});
}

TEST_F(ProjetOuvertTest, UnTexteEntierDonneApresUneEntreeDeplaceLesLignesCommeLEntree) {
  Assemble();
  Ouvre();
  modele.DefinitPointsArret({{Chemin(), 3, "", 0, true}, {Chemin(), 6, "", 0, true}});
  // Enter in the middle of line 3: line 3 stays, line 6 goes down.
  std::string texte = Prog;
  texte.insert(texte.find("MVI A") , "\n");
  ASSERT_TRUE(modele.RemplaceTexte(Chemin(), texte));
  EXPECT_EQ(Lignes(), (std::vector<int>{3, 7}));
  EXPECT_EQ(modele.Document(Chemin())->Texte.Texte(), texte);
  EXPECT_EQ(modele.LigneActuelle(Chemin(), 4), 5);
}

TEST_F(ProjetOuvertTest, UnRechargementGardeLesLignesSaufAuDelaDuTexte) {
  Assemble();
  Ouvre();
  modele.BasculePointArret(Chemin(), 2);
  modele.BasculePointArret(Chemin(), 7);
  const int points = vu.points;
  ASSERT_TRUE(modele.Recharge(Chemin(), " A\n B\n C\n D\n E\n F\n G\n H\n"));
  EXPECT_EQ(Lignes(), (std::vector<int>{2, 7}));
  EXPECT_EQ(vu.points, points);
  ASSERT_TRUE(modele.Recharge(Chemin(), " A\n B\n C"));
  EXPECT_EQ(Lignes(), std::vector<int>{2});
  EXPECT_EQ(vu.points, points + 1);
  EXPECT_TRUE(modele.EditeDepuisAssemblage(Chemin()));
  EXPECT_EQ(modele.LigneActuelle(Chemin(), 7), 3);
  EXPECT_FALSE(modele.Recharge(Chemin("absent.asm"), ""));
}

TEST_F(ProjetOuvertTest, LesSurveillancesEtUnAutreProjet) {
  std::string raison;
  EXPECT_TRUE(modele.AjouteSurveillance({{0x200, 0x20F}, false}, raison));
  EXPECT_FALSE(modele.AjouteSurveillance({{0x20F, 0x200}, true}, raison));
  EXPECT_FALSE(raison.empty());
  EXPECT_TRUE(modele.AjouteSurveillance({{0x300, 0x300}, true}, raison));
  modele.RetireSurveillance(7);
  modele.RetireSurveillance(0);
  EXPECT_EQ(modele.Surveillances(),
            (std::vector<TSurveillanceMemoire>{{{0x300, 0x300}, true}}));
  EXPECT_EQ(vu.surveillances, 3);

  Assemble();
  Ouvre();
  modele.BasculePointArret(Chemin(), 3);
  modele.Vide();
  EXPECT_TRUE(modele.CheminProjet().empty());
  EXPECT_TRUE(modele.Documents().empty());
  EXPECT_TRUE(modele.PointsArret().empty());
  EXPECT_TRUE(modele.Surveillances().empty());
  EXPECT_FALSE(modele.DernierPassage().Fait);
  EXPECT_EQ(modele.Programme(), nullptr);
  // Told no more once gone.
  modele.Desabonne(vu);
  const int projet = vu.projet;
  modele.DefinitProjet(Chemin("b.prj"), Projet{});
  EXPECT_EQ(vu.projet, projet);
  EXPECT_EQ(modele.CheminProjet(), Chemin("b.prj"));
}

}  // namespace
}  // namespace korv
