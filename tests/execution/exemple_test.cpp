// The bundled example project, assembled as korvasm-sim assembles it and run
// in the simulator: its wait routine lasts one second at 3.072 MHz, and its
// screen shows the time moving on by one second a line, carries included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "execution/programme.h"
#include "outils/projet_test.h"
#include "simulation/session.h"

namespace korv::test {
namespace {

namespace fs = std::filesystem;

const fs::path DossierExemple = fs::path(KORVASM_DONNEES_GOLDEN) / ".." / ".." / ".." / "exemple";
constexpr std::uint64_t EtatsSeconde = 3'072'000;  // one second at 3.072 MHz

class EcranTest : public IConsole {
 public:
  std::string Texte;
  void Ecrit(std::uint8_t c) override { Texte += static_cast<char>(c); }
  int Lit() override { return -1; }
  bool Pret() override { return false; }
};

// The 1-based line of horloge.asm that holds texte.
int LigneSource(const std::string& texte) {
  std::ifstream f(DossierExemple / "horloge.asm");
  std::string ligne;
  for (int n = 1; std::getline(f, ligne); ++n)
    if (ligne.find(texte) != std::string::npos) return n;
  return 0;
}

// The example assembled at a given time of day, loaded into a session with
// its screen port on a console.
class Exemple {
 public:
  explicit Exemple(DateHeure heure) {
    a.horloge.date = heure;
    fs::copy(DossierExemple, a.dossier.Chemin(), fs::copy_options::recursive);
    Projet p;
    std::string message;
    EXPECT_EQ(ChargeProjet(a.dossier / "horloge.prj", p, message), ResultatChargement::Charge) << message;
    for (const auto& s : p.Sources) a.proprietaire.sources.push_back(a.dossier / s);
    a.proprietaire.destination = a.dossier / p.Destination;
    a.proprietaire.cheminSources = DansDossier(a.dossier, p.CheminSources);
    a.proprietaire.cheminInclus = DansDossier(a.dossier, p.CheminInclus);
    AppliqueOptions(a.ctx, p.Options);
    EXPECT_EQ(AssembleProgramme(a.ctx, "horloge.prj", programme, message), IssueChargement::Charge)
        << message;
    ChargeDans(session, programme);
    session.BrancheConsole(0x10, &ecran);
    session.Demarre(programme.Entree);
    session.LimiteEtats = 20 * EtatsSeconde;
  }

  // The statement of horloge.asm at a line: its address and length.
  const TEnonceCarte* Enonce(int ligne) const {
    const auto& carte = programme.Carte;
    for (const auto& e : carte.Enonces)
      if (e.Ligne == ligne && e.IndFichier >= 0 &&
          fs::path(carte.Fichiers[static_cast<std::size_t>(e.IndFichier)]).filename() == "horloge.asm")
        return &e;
    return nullptr;
  }

  // Runs to the next breakpoint; false when something else stopped the run.
  bool VaAuPointArret() { return session.Execute() == RaisonArret::PointArret; }

  Assemblage a;
  TProgramme programme;
  TSession session;
  EcranTest ecran;
};

TEST(Exemple, TheWaitLastsOneSecondFromTheCallToTheNextInstruction) {
  Exemple x({5, 3, 2025, 9, 7, 3});
  ASSERT_EQ(x.a.Erreurs(), std::vector<std::string>{});
  const TEnonceCarte* appel = x.Enonce(LigneSource("CALL\tATTENDS"));
  ASSERT_NE(appel, nullptr);
  ASSERT_EQ(appel->Longueur, 3);
  ASSERT_EQ(x.session.Machine.Memoire[static_cast<std::uint16_t>(appel->Adresse)], 0xCD);  // CALL
  const auto apres = static_cast<std::uint16_t>(appel->Adresse + appel->Longueur);
  x.session.AjouteArret(static_cast<std::uint16_t>(appel->Adresse));
  x.session.AjouteArret(apres);
  // Every round of the loop, not only the first.
  for (int tour = 0; tour < 3; ++tour) {
    ASSERT_TRUE(x.VaAuPointArret()) << tour;
    ASSERT_EQ(x.session.Cpu.Reg.PC, appel->Adresse) << tour;
    const std::uint64_t avant = x.session.Cpu.Etats;
    const std::uint16_t pile = x.session.Cpu.Reg.SP;
    ASSERT_TRUE(x.VaAuPointArret()) << tour;
    ASSERT_EQ(x.session.Cpu.Reg.PC, apres) << tour;
    EXPECT_EQ(x.session.Cpu.Etats - avant, EtatsSeconde) << tour;
    EXPECT_EQ(x.session.Cpu.Reg.SP, pile) << tour;
  }
}

// Each case: the assembly time, then the lines the screen shows after one
// and two seconds.
TEST(Exemple, TheScreenShowsTheTimeMovingOnEachSecond) {
  struct Cas {
    DateHeure heure;
    const char* debut;
    const char* lignes;
  } cas[] = {
      {{5, 3, 2025, 9, 7, 3}, "09:07:03", "09:07:04\n09:07:05\n"},
      {{5, 3, 2025, 9, 7, 58}, "09:07:58", "09:07:59\n09:08:00\n"},
      {{31, 12, 2024, 9, 59, 59}, "09:59:59", "10:00:00\n10:00:01\n"},
      {{31, 12, 2024, 19, 59, 59}, "19:59:59", "20:00:00\n20:00:01\n"},
      {{31, 12, 2024, 23, 59, 58}, "23:59:58", "23:59:59\n00:00:00\n"},
  };
  for (const auto& c : cas) {
    Exemple x(c.heure);
    const TEnonceCarte* appel = x.Enonce(LigneSource("CALL\tATTENDS"));
    ASSERT_NE(appel, nullptr);
    x.session.AjouteArret(static_cast<std::uint16_t>(appel->Adresse));
    for (int tour = 0; tour < 3; ++tour) ASSERT_TRUE(x.VaAuPointArret()) << c.debut;
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", c.heure.Jour, c.heure.Mois, c.heure.Annee);
    // é and à are the Korvel's characters 18H and 10H.
    EXPECT_EQ(x.ecran.Texte, std::string("Horloge assembl\x18" "e le ") + date + " \x10 " + c.debut +
                                 "\n" + c.lignes)
        << c.debut;
    // Just over two seconds have passed: the waits, and the little work between them.
    EXPECT_GT(x.session.Cpu.Etats, 2 * EtatsSeconde);
    EXPECT_LT(x.session.Cpu.Etats, 2 * EtatsSeconde + 5000);
  }
}

}  // namespace
}  // namespace korv::test
