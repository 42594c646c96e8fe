// An assembled project run in the simulator: its image where its code goes,
// its symbols, and the trace naming labels, files and lines through
// modules, included files and macro expansions.
#include <gtest/gtest.h>

#include "execution/nommage.h"
#include "execution/programme.h"
#include "execution/trace.h"
#include "outils/projet_test.h"
#include "socle/fichiers.h"
#include "simulation/session.h"

namespace korv::test {
namespace {

// Two modules; the first includes a file of constants and one of code, and
// expands a macro.
struct ProjetDeuxModules {
  ProjetDeuxModules() {
    d.Ecrit("main.asm",
            "\tPUBLIC\tDEBUT\n"
            "\tINCLUDE\tdefs\n"
            "\tORG\t0C000H\n"
            "AFFICHE\tMACRO\n"
            "\tMVI\tA,CAR\n"
            "\tOUT\tPORT\n"
            "\tENDM\n"
            "DEBUT\tLXI\tSP,0FF00H\n"
            "\tAFFICHE\n"
            "\tINCLUDE\tcode\n"
            "\tCALL\tSOUS\n"
            "\tHLT\n");
    // With no ORG of its own, this module follows main.asm: HLT is at C00CH, so SOUS falls on
    // C00DH and its RET on C00EH.
    d.Ecrit("sous.asm", "\tPUBLIC\tSOUS\nSOUS\tNOP\n\tRET\n");
    d.Ecrit("inclus/defs.inc", "PORT\tEQU\t1\nCAR\tEQU\t4BH\n");
    d.Ecrit("inclus/code.inc", "\tINR\tA\n\tINR\tA\n");
  }
  void EcritProjet(const std::string& sources) {
    // Each path in sources must end with a newline, since [Binaire] is appended straight after it.
    // The order of the paths is the order of the modules in memory.
    d.Ecrit("p.prj", "[Produit]\nProduit=Assembleur\n[Sources]\n" + sources + "[Binaire]\n" + d / "p.bin" +
                         "\n[Options]\nGenereHex=1\n[Chemins]\nInclus=" + d / "inclus" + "\n");
  }
  // Reads p.prj again and builds a new context at each call, so one fixture can be loaded, given
  // another project and loaded again. The sources, destination and include path are copied into
  // proprietaire before the context is built on it.
  IssueChargement Charge() {
    Projet projet;
    std::string message;
    EXPECT_EQ(ChargeProjet(d / "p.prj", projet, message), ResultatChargement::Charge) << message;
    proprietaire.sources = projet.Sources;
    proprietaire.destination = projet.Destination;
    proprietaire.cheminInclus = projet.CheminInclus;
    ctx = std::make_unique<TContexteAsm>(proprietaire, &horloge);
    AppliqueOptions(*ctx, projet.Options);
    // this-> picks the member that the tests read; the local message holds what ChargeProjet said.
    const IssueChargement r = AssembleProgramme(*ctx, "p.prj", programme, this->message);
    return r;
  }
  std::string F(const std::string& nom) const { return d / nom; }

  DossierTemp d;
  HorlogeFixe horloge;
  ProprietaireTest proprietaire;
  // Declared after horloge and proprietaire, so it is destroyed before the two objects it was
  // built on.
  std::unique_ptr<TContexteAsm> ctx;
  TProgramme programme;
  std::string message;
};

TEST(ProjetExecution, TakesTheImageAtItsFirstAddressWithMapAndSymbols) {
  ProjetDeuxModules p;
  p.EcritProjet(p.F("main.asm") + "\n" + p.F("sous.asm") + "\n");
  ASSERT_EQ(p.Charge(), IssueChargement::Charge) << p.message;
  EXPECT_EQ(p.programme.Chargement, 0xC000);
  EXPECT_EQ(p.programme.Entree, 0xC000);
  ASSERT_EQ(p.programme.Blocs.size(), 1u);
  // 3+2+2+1+1+3+1 bytes for main.asm and its include, then 1+1 for sous.asm.
  EXPECT_EQ(p.programme.Taille(), 15u);
  EXPECT_TRUE(p.programme.AvecCarte);
  // The outputs the project asks for are written.
  EXPECT_TRUE(p.d.Existe("p.bin"));
  EXPECT_TRUE(p.d.Existe("p.hex"));
  std::map<std::string, std::uint16_t> valeurs;
  // Reading an absent name from the map gives 0, so a missing symbol fails the checks below, which
  // expect nonzero values.
  for (const auto& s : p.programme.Symboles) valeurs[s.Nom] = s.Valeur;
  EXPECT_EQ(valeurs["DEBUT"], 0xC000);
  EXPECT_EQ(valeurs["SOUS"], 0xC00D);
  EXPECT_EQ(valeurs["CAR"], 0x4B);
}

TEST(ProjetExecution, NamesAddressesByLabelAndSourceLine) {
  ProjetDeuxModules p;
  p.EcritProjet(p.F("main.asm") + "\n" + p.F("sous.asm") + "\n");
  ASSERT_EQ(p.Charge(), IssueChargement::Charge) << p.message;
  TNommeur n(p.programme);
  EXPECT_EQ(n.Etiquette(0xC000), "DEBUT");
  EXPECT_EQ(n.Etiquette(0xC00C), "DEBUT+12");
  EXPECT_EQ(n.Etiquette(0xC00E), "SOUS+1");
  EXPECT_EQ(n.Etiquette(0xC00D + 255), "SOUS+255");
  EXPECT_EQ(n.Etiquette(0xC00D + 256), "");  // too far for a label
  EXPECT_EQ(n.Etiquette(0xBFFF), "");
  EXPECT_EQ(n.Etiquette(0x004C), "");  // constants name exact values only
  EXPECT_EQ(n.NomExact(0x004B), "CAR");
  EXPECT_EQ(n.NomExact(0xC000), "DEBUT");  // a label before the constant _ORG_
  EXPECT_EQ(n.NomExact(0xC001), "");
  EXPECT_EQ(n.Lieu(0xC000), p.F("main.asm") + ":8");
  EXPECT_EQ(n.Lieu(0xC002), p.F("main.asm") + ":8");  // inside the statement's bytes
  // The OUT of the expansion: first the line of the call, then the macro's name and the line of
  // its body.
  EXPECT_EQ(n.Lieu(0xC005), p.F("main.asm") + ":9 (AFFICHE " + p.F("main.asm") + ":6)");
  EXPECT_EQ(n.Lieu(0xC008), p.F("inclus/code.inc") + ":2");
  EXPECT_EQ(n.Lieu(0xC00E), p.F("sous.asm") + ":3");
  EXPECT_EQ(n.Lieu(0xC00F), "");  // past the image
  EXPECT_EQ(n.Lieu(0xBFFF), "");
}

TEST(ProjetExecution, TheTraceFollowsModulesIncludedFilesAndMacros) {
  ProjetDeuxModules p;
  p.EcritProjet(p.F("main.asm") + "\n" + p.F("sous.asm") + "\n");
  ASSERT_EQ(p.Charge(), IssueChargement::Charge) << p.message;
  TSession session;
  ChargeDans(session, p.programme);
  session.Demarre(p.programme.Entree);
  TNommeur n(p.programme);
  SystemeFichiersMemoire fs;
  auto fichier = fs.CommenceEcriture("t.txt");
  TTrace trace(*fichier, &n);
  EXPECT_EQ(ExecuteProgramme(session, &trace, {}), RaisonArret::Halte);
  std::string raison;
  ASSERT_TRUE(trace.Termine(raison)) << raison;
  const ListeLignes lignes = DecoupeLignes(fs.Fichiers["t.txt"]);
  ASSERT_EQ(lignes.size(), 10u);  // the header and nine instructions
  auto contient = [&](std::size_t i, const std::string& texte) {
    EXPECT_NE(lignes[i].find(texte), std::string::npos) << lignes[i] << " / " << texte;
  };
  contient(0, "ADR");
  contient(1, "C000  DEBUT ");
  contient(1, "LXI SP,0FF00H");
  contient(2, p.F("main.asm") + ":9 (AFFICHE " + p.F("main.asm") + ":5)");
  contient(2, "MVI A,4BH");
  contient(4, p.F("inclus/code.inc") + ":1");
  contient(6, "CALL SOUS");
  contient(7, "C00D  SOUS ");
  contient(7, p.F("sous.asm") + ":2");
  // The state before each instruction: A after MVI A,4BH and one INR.
  contient(5, "4C 00 00 00 00 00 00 FF00");
  contient(9, "C00C  DEBUT+12");
  contient(9, "HLT");
  // T-states spent before HLT: LXI 10, MVI 7, OUT 10, two INR 8, CALL 18, NOP 4 and RET 10 make
  // 67.
  EXPECT_TRUE(lignes[9].ends_with("  67")) << lignes[9];
}

TEST(ProjetExecution, AProjectWithErrorsGivesNothingToRun) {
  ProjetDeuxModules p;
  p.d.Ecrit("faux.asm", "\tMOV\tA\n");
  p.EcritProjet(p.F("faux.asm") + "\n");
  EXPECT_EQ(p.Charge(), IssueChargement::ErreursProjet);
  EXPECT_EQ(p.message, "Le projet p.prj a des erreurs : rien à exécuter");
  // A source that does not exist gives another result than errors met while assembling.
  p.EcritProjet(p.F("absent.asm") + "\n");
  EXPECT_EQ(p.Charge(), IssueChargement::Refuse);
}

}  // namespace
}  // namespace korv::test
