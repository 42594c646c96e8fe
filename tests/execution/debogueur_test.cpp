// The debugger's engine over an assembled project of two modules, a macro
// and an included file: the places of addresses in the sources, the run
// commands, breakpoints with conditions and thresholds, watchpoints,
// read-only memory, stepping back, interrupts and a stop asked from another
// thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "execution/debogueur.h"
#include "outils/projet_test.h"
#include "socle/fichiers.h"

namespace korv::test {
namespace {

// main.asm, line by line, with the addresses of its statements:
//  9 C000 LXI SP   10 C003 MVI A,1   11 C005 MVI B,0
// 12 C007 ADD A, C008 INR B (DOUBLE, body lines 5 and 6)
// 13 code.inc: 1 C009 INX H, 2 C00A INX H
// 14 C00B CALL SOUS   15 C00E STA RESULTAT   16 C011 INR C   17 C012 JNZ
// 18 C015 HLT
// sous.asm: 2 C016 PUSH PSW, 3 C017 CALL SOUS2, 4 C01A POP PSW, 5 C01B RET,
// 6 C01C MVI A,55H, 7 C01E RET
constexpr const char* Principal =
    "\tPUBLIC\tDEBUT\n"
    "\tINCLUDE\tdefs\n"
    "\tORG\t0C000H\n"
    "DOUBLE\tMACRO\n"
    "\tADD\tA\n"
    "\tINR\tB\n"
    "\tENDM\n"
    "; pas de code ici\n"
    "DEBUT\tLXI\tSP,0FF00H\n"
    "\tMVI\tA,1\n"
    "\tMVI\tB,0\n"
    "\tDOUBLE\n"
    "\tINCLUDE\tcode\n"
    "\tCALL\tSOUS\n"
    "\tSTA\tRESULTAT\n"
    "BOUCLE\tINR\tC\n"
    "\tJNZ\tBOUCLE\n"
    "\tHLT\n";
constexpr const char* Sous =
    "\tPUBLIC\tSOUS\n"
    "SOUS\tPUSH\tPSW\n"
    "\tCALL\tSOUS2\n"
    "\tPOP\tPSW\n"
    "\tRET\n"
    "SOUS2\tMVI\tA,55H\n"
    "\tRET\n";

constexpr std::uint64_t Budget = 50'000'000;

// A project assembled in a scratch folder, its program in a debugger.
struct Projet8085 {
  explicit Projet8085(const std::string& principal = Principal, const std::string& sous = Sous) {
    a.Source("main.asm", principal);
    if (!sous.empty()) a.Source("sous.asm", sous);
    a.dossier.Ecrit("inclus/defs.inc", "RESULTAT\tEQU\t0C100H\nTROIS\tEQU\t3\n");
    a.dossier.Ecrit("inclus/code.inc", "\tINX\tH\n\tINX\tH\n");
    a.proprietaire.cheminInclus = a.dossier / "inclus";
    std::string message;
    EXPECT_EQ(AssembleProgramme(a.ctx, "p.prj", programme, message), IssueChargement::Charge) << message;
  }
  TDebogueur& Lance(const TReglagesSim& r = {}, IConsole* console = nullptr) {
    d = std::make_unique<TDebogueur>(programme, r, console);
    return *d;
  }
  std::string F(const std::string& nom) const { return a.dossier / nom; }
  // Prepares and runs a command to its end.
  const TArretDebogage& Fait(CommandeExecution c, const std::string& fichier = {}, int ligne = 0) {
    EXPECT_TRUE(d->Commence(c, fichier, ligne));
    EXPECT_TRUE(d->Avance(Budget)) << "la commande ne s'est pas terminée";
    return d->Arret();
  }
  const TRegistres& Reg() const { return d->Session().Cpu.Reg; }

  Assemblage a;
  TProgramme programme;
  std::unique_ptr<TDebogueur> d;
};

TEST(Debogueur, LoadsTheProgramAtItsEntry) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  EXPECT_EQ(p.Reg().PC, 0xC000);
  EXPECT_EQ(d.Session().Machine.Memoire[0xC000], 0x31);  // LXI SP
  EXPECT_EQ(d.Session().Machine.Memoire[0xC015], 0x76);  // HLT
  EXPECT_FALSE(d.Session().Cpu.BaisseAuService);
}

TEST(Debogueur, ALineWithoutCodeGivesTheNextLineThatHasSome) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  struct Cas {
    std::string fichier;
    int ligne;
    std::optional<std::uint16_t> adresse;
    int ligneCode;
  } cas[] = {
      {p.F("main.asm"), 8, 0xC000, 9},   // a comment
      {p.F("main.asm"), 1, 0xC000, 9},   // PUBLIC, INCLUDE, ORG
      {p.F("main.asm"), 5, 0xC000, 9},   // a macro's body: its code lies at the calls
      {p.F("main.asm"), 12, 0xC007, 12},  // the macro's call
      {p.F("main.asm"), 13, 0xC00B, 14},  // INCLUDE: its code is the included file's
      {p.F("main.asm"), 18, 0xC015, 18},
      {p.F("main.asm"), 19, std::nullopt, 0},
      {p.F("inclus/code.inc"), 2, 0xC00A, 2},
      {p.F("sous.asm"), 1, 0xC016, 2},
      {p.F("autre.asm"), 1, std::nullopt, 0},
  };
  for (const auto& c : cas) {
    int ligne = 0;
    EXPECT_EQ(d.AdresseLigne(c.fichier, c.ligne, &ligne), c.adresse) << c.fichier << ":" << c.ligne;
    EXPECT_EQ(ligne, c.ligneCode) << c.fichier << ":" << c.ligne;
  }
}

TEST(Debogueur, AnotherSpellingOfTheSamePathFindsTheFile) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  EXPECT_EQ(d.AdresseLigne(p.a.dossier / "inclus/../main.asm", 10), std::optional<std::uint16_t>(0xC003));
}

// The working folder for the time of a test.
class DansLeDossier {
 public:
  explicit DansLeDossier(const std::filesystem::path& dossier) : avant_(std::filesystem::current_path()) {
    std::filesystem::current_path(dossier);
  }
  ~DansLeDossier() { std::filesystem::current_path(avant_); }

 private:
  std::filesystem::path avant_;
};

// Sources named relative to the working folder, as a project file names
// them: the map holds those names, and the settings file gives the
// breakpoints back whole; they find their lines all the same.
TEST(Debogueur, BreakpointsFindFilesTheRunNamedRelativeToTheWorkingFolder) {
  Assemblage a;
  a.dossier.Ecrit("main.asm", "\tORG\t0C000H\n\tNOP\n\n\tHLT\n");
  DansLeDossier ici(a.dossier.Chemin());
  a.proprietaire.sources = {"main.asm"};
  TProgramme programme;
  std::string message;
  ASSERT_EQ(AssembleProgramme(a.ctx, "p.prj", programme, message), IssueChargement::Charge) << message;
  ASSERT_EQ(programme.Carte.Fichiers, std::vector<std::string>{"main.asm"});
  TReglagesSim r;
  r.PointsArret = {{"main.asm", 3, ""}};
  const std::string sim = a.dossier / "p.sim";
  EcritReglages(sim, r);
  EXPECT_NE(a.dossier.Lit("p.sim").find("\r\nmain.asm\t3\t"), std::string::npos);
  ASSERT_TRUE(LitReglages(sim, r, message)) << message;
  EXPECT_EQ(r.PointsArret[0].Fichier, a.dossier / "main.asm");
  TDebogueur d(programme, r, nullptr);
  EXPECT_EQ(d.LignesEffectives(), std::vector<int>{4});
  EXPECT_EQ(d.AdresseLigne("main.asm", 1), std::optional<std::uint16_t>(0xC000));
  ASSERT_TRUE(d.Commence(CommandeExecution::Continue));
  ASSERT_TRUE(d.Avance(Budget));
  EXPECT_EQ(d.Arret().Texte, "Point d'arrêt : main.asm:4");
}

TEST(Debogueur, PlacesAnAddressInTheModuleTheIncludedFileOrTheMacroBody) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  auto lieu = d.Lieu(0xC004);  // inside MVI A,1
  ASSERT_TRUE(lieu);
  EXPECT_EQ(lieu->Fichier, p.F("main.asm"));
  EXPECT_EQ(lieu->Ligne, 10);
  EXPECT_FALSE(lieu->DansCorps());
  lieu = d.Lieu(0xC008);
  ASSERT_TRUE(lieu);
  EXPECT_EQ(lieu->Fichier, p.F("main.asm"));
  EXPECT_EQ(lieu->Ligne, 12);
  EXPECT_EQ(lieu->NomCorps, "DOUBLE");
  EXPECT_EQ(lieu->FichierCorps, p.F("main.asm"));
  EXPECT_EQ(lieu->LigneCorps, 6);
  lieu = d.Lieu(0xC00A);
  ASSERT_TRUE(lieu);
  EXPECT_EQ(lieu->Fichier, p.F("inclus/code.inc"));
  EXPECT_EQ(lieu->Ligne, 2);
  lieu = d.Lieu(0xC01C);
  ASSERT_TRUE(lieu);
  EXPECT_EQ(lieu->Fichier, p.F("sous.asm"));
  EXPECT_EQ(lieu->Ligne, 6);
  EXPECT_FALSE(d.Lieu(0xC01F));
  EXPECT_FALSE(d.Lieu(0x0000));
}

TEST(Debogueur, InstructionMakesOneStep) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  const TArretDebogage& a = p.Fait(CommandeExecution::Instruction);
  EXPECT_TRUE(a.Fait);
  EXPECT_EQ(a.Raison, RaisonArret::Aucune);
  EXPECT_EQ(a.Texte, "Instruction exécutée");
  EXPECT_EQ(p.Reg().PC, 0xC003);
  EXPECT_EQ(p.Reg().SP, 0xFF00);
  EXPECT_EQ(d.EtatsDepuisArret(), 10u);  // LXI: 10 T-states
  EXPECT_EQ(d.InstructionsDepuisArret(), 1u);
  p.Fait(CommandeExecution::Instruction);
  EXPECT_EQ(p.Reg().PC, 0xC005);
  EXPECT_EQ(d.EtatsDepuisArret(), 7u);  // MVI r: 7
  EXPECT_DOUBLE_EQ(d.Secondes(), 17.0 / 3072000);
}

TEST(Debogueur, LineRunsAWholeMacroCallLine) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  for (std::uint16_t pc : {0xC003, 0xC005, 0xC007}) {
    EXPECT_TRUE(p.Fait(CommandeExecution::Ligne).Fait);
    EXPECT_EQ(p.Reg().PC, pc);
  }
  // Line 12: ADD A and INR B, then the included file's first line.
  const TArretDebogage& a = p.Fait(CommandeExecution::Ligne);
  EXPECT_TRUE(a.Fait);
  EXPECT_EQ(p.Reg().PC, 0xC009);
  EXPECT_EQ(p.Reg()[RegA], 2);
  EXPECT_EQ(p.Reg()[RegB], 1);
  EXPECT_EQ(d.InstructionsDepuisArret(), 2u);
}

TEST(Debogueur, LineStepsOverACallAndCursorGoesToALine) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  const TArretDebogage& a = p.Fait(CommandeExecution::Curseur, p.F("main.asm"), 14);
  EXPECT_TRUE(a.Fait);
  EXPECT_EQ(a.Texte, "Ligne atteinte : main.asm:14");
  EXPECT_EQ(p.Reg().PC, 0xC00B);
  EXPECT_EQ(p.Fait(CommandeExecution::Ligne).Texte, "Ligne exécutée");
  EXPECT_EQ(p.Reg().PC, 0xC00E);
  EXPECT_EQ(p.Reg().SP, 0xFF00);
  EXPECT_EQ(p.Reg()[RegA], 2);  // PUSH PSW and POP PSW around SOUS2's MVI A,55H
  // CALL 18, PUSH 12, CALL 18, MVI 7, RET 10, POP 10, RET 10.
  EXPECT_EQ(d.EtatsDepuisArret(), 85u);
  EXPECT_EQ(d.InstructionsDepuisArret(), 7u);
}

TEST(Debogueur, CursorOnALineWithoutCodeAfterItPreparesNothing) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  EXPECT_FALSE(d.Commence(CommandeExecution::Curseur, p.F("main.asm"), 19));
  EXPECT_FALSE(d.Commence(CommandeExecution::Curseur, p.F("autre.asm"), 1));
  EXPECT_TRUE(d.Avance(Budget));  // nothing to run
  EXPECT_EQ(p.Reg().PC, 0xC000);
}

TEST(Debogueur, ContinueStopsAtABreakpointAndOutReturnsToTheCaller) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  d.DefinitPointsArret({{p.F("sous.asm"), 6, ""}});
  EXPECT_EQ(d.LignesEffectives(), std::vector<int>{6});
  const TArretDebogage& a = p.Fait(CommandeExecution::Continue);
  EXPECT_EQ(a.Raison, RaisonArret::PointArret);
  EXPECT_FALSE(a.Fait);
  EXPECT_EQ(a.Texte, "Point d'arrêt : sous.asm:6");
  EXPECT_EQ(p.Reg().PC, 0xC01C);
  EXPECT_EQ(p.Reg().SP, 0xFEFA);
  EXPECT_EQ(p.Reg().HL(), 0x0002);
  EXPECT_EQ(d.Passages(), std::vector<std::uint32_t>{1});
  // Out of SOUS2: to the instruction after its call, SP as before the call.
  EXPECT_EQ(p.Fait(CommandeExecution::Sortie).Texte, "Retour à l'appelant");
  EXPECT_EQ(p.Reg().PC, 0xC01A);
  EXPECT_EQ(p.Reg().SP, 0xFEFC);
  EXPECT_EQ(p.Reg()[RegA], 0x55);
  // Out of SOUS, over POP PSW: back in main.
  EXPECT_TRUE(p.Fait(CommandeExecution::Sortie).Fait);
  EXPECT_EQ(p.Reg().PC, 0xC00E);
  EXPECT_EQ(p.Reg().SP, 0xFF00);
  EXPECT_EQ(p.Reg()[RegA], 2);
}

TEST(Debogueur, TheProgramsEndIsAHaltThatNothingWakes) {
  Projet8085 p;
  p.Lance();
  const TArretDebogage& a = p.Fait(CommandeExecution::Continue);
  EXPECT_EQ(a.Raison, RaisonArret::Halte);
  EXPECT_EQ(a.Texte, "HLT : le processeur attend une interruption");
  EXPECT_FALSE(a.ErreurProgramme);
  EXPECT_EQ(p.Reg().PC, 0xC016);
  EXPECT_EQ(p.Reg()[RegC], 0);  // 256 rounds of INR C
  EXPECT_EQ(p.d->Session().Machine.Memoire[0xC100], 2);
}

// Conditions and thresholds at BOUCLE (line 16), reached with C = 0, 1, 2...
TEST(Debogueur, ABreakpointStopsWhenItsConditionHoldsFromItsThresholdOn) {
  struct Cas {
    const char* condition;
    std::uint32_t seuil;
    std::vector<int> arrets;  // C at each stop
  } cas[] = {
      {"", 0, {0, 1, 2}},
      {"", 1, {0, 1, 2}},
      {"", 5, {4, 5, 6}},
      {"C = 10", 0, {10}},
      {"C > 250", 2, {252, 253, 254}},
      {"C AND 1", 3, {5, 7, 9}},
      {"(C MOD 100) = 0", 0, {0, 100, 200}},
  };
  for (const auto& c : cas) {
    Projet8085 p;
    TDebogueur& d = p.Lance();
    d.DefinitPointsArret({{p.F("main.asm"), 16, c.condition, c.seuil}});
    std::vector<int> arrets;
    for (std::size_t i = 0; i < c.arrets.size(); ++i) {
      ASSERT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::PointArret) << c.condition;
      arrets.push_back(p.Reg()[RegC]);
    }
    EXPECT_EQ(arrets, c.arrets) << c.condition << " " << c.seuil;
    EXPECT_EQ(d.Passages()[0], std::max<std::uint32_t>(c.seuil, 1) + c.arrets.size() - 1) << c.condition;
  }
  // Past the last passage where it holds, the run goes on to the HLT.
  Projet8085 p;
  TDebogueur& d = p.Lance();
  d.DefinitPointsArret({{p.F("main.asm"), 16, "C = 10"}});
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::PointArret);
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
}

TEST(Debogueur, AnInactiveBreakpointDoesNotStopAndAnyOfSeveralStops) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  d.DefinitPointsArret({{p.F("main.asm"), 16, "", 0, false}, {p.F("sous.asm"), 7, "A = 0"}});
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  // Two on one line: the one whose condition holds stops.
  p.d->Redemarre();
  d.DefinitPointsArret({{p.F("main.asm"), 16, "C = 3"}, {p.F("main.asm"), 16, "C = 7"}});
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::PointArret);
  EXPECT_EQ(p.Reg()[RegC], 3);
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::PointArret);
  EXPECT_EQ(p.Reg()[RegC], 7);
  EXPECT_EQ(d.Passages(), (std::vector<std::uint32_t>{1, 1}));
}

TEST(Debogueur, AddressBreakpointsStopWithTheirConditionAndSayWhichStopped) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  // SOUS2 (C01CH) and BOUCLE (C011H) from its third passage where C is odd.
  d.DefinitPointsAdresse({{0xC01C, ""}, {0xC011, "C AND 1", 2}});
  const TArretDebogage& a = p.Fait(CommandeExecution::Continue);
  EXPECT_EQ(a.Raison, RaisonArret::PointArret);
  EXPECT_EQ(p.Reg().PC, 0xC01C);
  EXPECT_EQ(a.PointsAdresse, (std::vector<std::size_t>{0}));
  EXPECT_TRUE(a.Points.empty());
  EXPECT_NE(a.Texte.find("0C01CH"), std::string::npos) << a.Texte;
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).PointsAdresse, (std::vector<std::size_t>{1}));
  EXPECT_EQ(p.Reg()[RegC], 3);
  // A line's breakpoint on the same address: each names itself, both when both stop.
  d.DefinitPointsArret({{p.F("main.asm"), 16, ""}});
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Points, (std::vector<std::size_t>{0}));
  EXPECT_TRUE(d.Arret().PointsAdresse.empty());
  EXPECT_EQ(p.Reg()[RegC], 4);
  const TArretDebogage& b = p.Fait(CommandeExecution::Continue);
  EXPECT_EQ(b.Points, (std::vector<std::size_t>{0}));
  EXPECT_EQ(b.PointsAdresse, (std::vector<std::size_t>{1}));
  EXPECT_EQ(p.Reg()[RegC], 5);
  EXPECT_EQ(d.PassagesAdresse(), (std::vector<std::uint32_t>{1, 3}));
  // Set again as they were, they keep their counts; the line's is left.
  d.DefinitPointsAdresse({{0xC011, "C AND 1", 2}});
  EXPECT_EQ(d.PassagesAdresse(), (std::vector<std::uint32_t>{3}));
  d.DefinitPointsAdresse({});
  d.DefinitPointsArret({});
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
}

TEST(Debogueur, ABreakpointSetAgainKeepsItsCountAndTheSettingsFollow) {
  Projet8085 p;
  TReglagesSim r;
  r.PointsArret = {{p.F("main.asm"), 16, ""}};
  TDebogueur& d = p.Lance(r);
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::PointArret);  // the settings' own
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::PointArret);
  const std::vector<TPointArretSource> points = {{p.F("sous.asm"), 2, ""}, {p.F("main.asm"), 16, ""},
                                                 {p.F("main.asm"), 16, "C > 100"}};
  d.DefinitPointsArret(points);
  EXPECT_EQ(d.Passages(), (std::vector<std::uint32_t>{0, 2, 0}));
  EXPECT_EQ(d.LignesEffectives(), (std::vector<int>{2, 16, 16}));
  EXPECT_EQ(d.Reglages().PointsArret, points);
  d.DefinitSurveillances({{{0x8000, 0x80FF}, true}});
  EXPECT_EQ(d.Reglages().Surveillances, (std::vector<TSurveillanceMemoire>{{{0x8000, 0x80FF}, true}}));
  // Removed, it no longer stops.
  d.DefinitPointsArret({});
  EXPECT_FALSE(d.Session().Machine.Attributs[0xC011] & AttrArret);
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
}

TEST(Debogueur, StepsStopAtABreakpointOnTheWay) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  d.DefinitPointsArret({{p.F("sous.asm"), 6, ""}});
  ASSERT_TRUE(p.Fait(CommandeExecution::Curseur, p.F("main.asm"), 14).Fait);
  // F10 over CALL SOUS meets SOUS2's breakpoint: the step ends there, and
  // its own stop after the call is gone.
  const TArretDebogage& a = p.Fait(CommandeExecution::Ligne);
  EXPECT_EQ(a.Raison, RaisonArret::PointArret);
  EXPECT_FALSE(a.Fait);
  EXPECT_EQ(p.Reg().PC, 0xC01C);
  EXPECT_FALSE(d.Session().Machine.Attributs[0xC00E] & AttrArret);
  // Stepping from a breakpoint's line runs its instruction, and counts no passage.
  EXPECT_TRUE(p.Fait(CommandeExecution::Instruction).Fait);
  EXPECT_EQ(p.Reg().PC, 0xC01E);
  EXPECT_EQ(d.Passages(), std::vector<std::uint32_t>{1});
}

TEST(Debogueur, LineWhereTheMapHasNoLineIsOneInstruction) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  d.Session().Cpu.Reg.PC = 0x0000;  // zeros: NOP, outside the program
  const TArretDebogage& a = p.Fait(CommandeExecution::Ligne);
  EXPECT_TRUE(a.Fait);
  EXPECT_EQ(a.Texte, "Instruction exécutée");
  EXPECT_EQ(p.Reg().PC, 0x0001);
  EXPECT_EQ(d.InstructionsDepuisArret(), 1u);
  // And a step that leaves the map ends there.
  Projet8085 q("\tORG\t0C000H\n\tJMP\t0\n", "");
  q.Lance();
  EXPECT_TRUE(q.Fait(CommandeExecution::Ligne).Fait);
  EXPECT_EQ(q.Reg().PC, 0x0000);
}

TEST(Debogueur, AConditionThatCannotBeReadStopsAndSaysWhy) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  d.DefinitPointsArret({{p.F("main.asm"), 16, "C = INCONNU"}});
  const TArretDebogage& a = p.Fait(CommandeExecution::Continue);
  EXPECT_EQ(a.Raison, RaisonArret::PointArret);
  EXPECT_EQ(p.Reg().PC, 0xC011);
  EXPECT_EQ(a.Texte, "Point d'arrêt : main.asm:16 : condition impossible à évaluer (Nom inconnu : INCONNU)");
}

TEST(Debogueur, ConditionsReadRegistersFlagsAndSymbols) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  d.DefinitPointsArret({{p.F("sous.asm"), 6, ""}});
  ASSERT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::PointArret);
  // A=2 B=1 C=0 HL=0002 SP=FEFA PC=C01C; INR B left Z, S, CY clear.
  d.Session().Machine.Memoire[0x0002] = 0x9C;
  struct Cas {
    const char* condition;
    std::int32_t valeur;
  } cas[] = {
      {"A", 2},
      {"a = 2", 1},
      {"B = 1 AND C = 0", 1},
      {"HL > TROIS", 0},
      {"(HL + 1) = TROIS", 1},
      {"HL + 1 = TROIS", 2},  // comparisons bind as products do: HL + (1 = TROIS)
      {"BC", 0x0100},
      {"DE", 0},
      {"SP = 0FEFAH", 1},
      {"PC = SOUS2", 1},
      {"$ = PC", 1},
      {"M", 0x9C},
      {"M AND 80H", 0x80},
      {"HIGH(PSW)", 2},
      {"LOW(PSW) AND 41H", 0},
      {"CY", 0},
      {"Z", 0},
      {"S", 0},
      {"RESULTAT + 10H", 0xC110},
      {"DEBUT", 0xC000},
      {"SOUS", 0xC016},
      {"'A'", 0x41},
      {"1010X", 10},
  };
  for (const auto& c : cas) {
    std::string erreur;
    EXPECT_EQ(d.EvalueCondition(c.condition, erreur), std::optional<std::int32_t>(c.valeur)) << c.condition
                                                                                              << " " << erreur;
  }
  // One more instruction: A = 55H, and MVI leaves the flags.
  p.Fait(CommandeExecution::Instruction);
  std::string erreur;
  EXPECT_EQ(d.EvalueCondition("A = 55H AND PC = 0C01EH", erreur), std::optional<std::int32_t>(1)) << erreur;
}

TEST(Debogueur, ConditionErrorsAreInFrench) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  struct Cas {
    const char* condition;
    const char* erreur;
  } cas[] = {
      {"INCONNU = 1", "Nom inconnu : INCONNU"},
      {"A = ", "Expression incomplète ou manquante"},
      {"", "Expression incomplète ou manquante"},
      {"(A + 1", "Parenthèse fermante manquante"},
      {"A 1", "Expression mal terminée : la lecture s'arrête au caractère 3, à « 1 »"},
      {"A, B", "Expression mal terminée : la lecture s'arrête au caractère 2, à « , B »"},
      // What the assembler's operands end at (a separator, a comment, what
      // is no token) leaves a condition unread.
      {"A==5", "Expression mal terminée : la lecture s'arrête au caractère 2, à « ==5 »"},
      {"A =< 5", "Expression mal terminée : la lecture s'arrête au caractère 3, à « =< 5 »"},
      {"A = 5 ; B", "Expression mal terminée : la lecture s'arrête au caractère 7, à « ; B »"},
      {"A == 1 AND B = 2 AND C = 3 AND D = 4",
       "Expression mal terminée : la lecture s'arrête au caractère 3, à « == 1 AND B = 2 AND C = 3… »"},
      {"é = A", "Expression mal terminée : la lecture s'arrête au caractère 1, à « é = A »"},
      {"B = 1 # 2", "Expression mal terminée : la lecture s'arrête au caractère 7, à « # 2 »"},
      {"HL = 1 AND DE = 2 AND BC === 3 AND SP = 4",
       "Expression mal terminée : la lecture s'arrête au caractère 26, à « === 3 AND SP = 4 »"},
      {"(A)é", "Expression mal terminée : la lecture s'arrête au caractère 4, à « é »"},
      {"A / 0", "Division par zéro"},
      {"'ABC'", "La condition ne donne pas une valeur numérique"},
      {"1FFFFFFFH", "Erreur dans la valeur numérique 1FFFFFFF"},
      {"A = 'X", "Erreur dans une constante alphanumérique"},
  };
  for (const auto& c : cas) {
    std::string erreur;
    EXPECT_EQ(d.EvalueCondition(c.condition, erreur), std::nullopt) << c.condition;
    EXPECT_EQ(erreur, c.erreur) << c.condition;
  }
  std::string erreur;
  EXPECT_EQ(d.EvalueCondition(std::string(20000, '(') + "A", erreur), std::nullopt);
  EXPECT_EQ(erreur, "Expression trop imbriquée");
  EXPECT_EQ(d.EvalueCondition("A = 0", erreur), std::optional<std::int32_t>(1));  // and it still works
}

TEST(Debogueur, AWatchedWriteStopsAfterTheInstruction) {
  Projet8085 p;
  TReglagesSim r;
  r.Surveillances = {{{0xC100, 0xC100}, false}};
  TDebogueur& d = p.Lance(r);
  const TArretDebogage& a = p.Fait(CommandeExecution::Continue);
  EXPECT_EQ(a.Raison, RaisonArret::Surveillance);
  EXPECT_FALSE(a.ErreurProgramme);
  EXPECT_EQ(a.Texte, "Accès surveillé : écriture en 0C100H");
  EXPECT_EQ(p.Reg().PC, 0xC011);
  EXPECT_EQ(d.Session().Machine.Memoire[0xC100], 2);
}

TEST(Debogueur, AWatchedReadStopsWhenReadsAreWatched) {
  Projet8085 p("\tORG\t0C000H\n\tLDA\t0C100H\n\tHLT\n", "");
  TReglagesSim r;
  r.Surveillances = {{{0xC100, 0xC100}, false}};
  TDebogueur& d = p.Lance(r);
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  d.Redemarre();
  d.DefinitSurveillances({{{0xC0FF, 0xC100}, true}});
  const TArretDebogage& a = p.Fait(CommandeExecution::Continue);
  EXPECT_EQ(a.Raison, RaisonArret::Surveillance);
  EXPECT_EQ(a.Texte, "Accès surveillé : lecture en 0C100H");
  EXPECT_EQ(p.Reg().PC, 0xC003);
}

TEST(Debogueur, AWriteToReadOnlyMemoryStopsTheRunAsTheProgramsError) {
  Projet8085 p;
  TReglagesSim r;
  r.MemoireMorte = {{0xC100, 0xC1FF}};
  TDebogueur& d = p.Lance(r);
  const TArretDebogage& a = p.Fait(CommandeExecution::Continue);
  EXPECT_TRUE(a.ErreurProgramme);
  EXPECT_EQ(a.Texte, "Écriture refusée en mémoire morte à 0C100H par l'instruction en 0C00EH");
  EXPECT_EQ(p.Reg().PC, 0xC011);
  EXPECT_EQ(d.Session().Machine.Memoire[0xC100], 0);
  // The run goes on from there when asked.
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
}

TEST(Debogueur, ReadOnlyWritesDoNotStopAPlainSession) {
  TSession s;
  const std::uint8_t programme[] = {0x3E, 0x07, 0x32, 0x00, 0xF0, 0x76};  // MVI A,7; STA 0F000H; HLT
  s.Charge(programme, sizeof programme, 0x0100);
  s.AjouteMemoireMorte(0xF000, 0xFFFF);
  s.Demarre(0x0100);
  EXPECT_EQ(s.Execute(), RaisonArret::Halte);
  EXPECT_EQ(s.Machine.EcrituresRefusees, std::vector<std::uint16_t>{0xF000});
  EXPECT_TRUE(s.Machine.RefusArret.empty());
}

TEST(Debogueur, SteppingBackRestoresRegistersFlagsAndMemoryExactly) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  ASSERT_TRUE(p.Fait(CommandeExecution::Curseur, p.F("main.asm"), 15).Fait);
  d.Session().Machine.Memoire[0xC100] = 0xA5;
  d.Session().Cpu.Reg[RegF] = DrapS | DrapZ | DrapAC | DrapP | DrapCY;
  const TRegistres avant = p.Reg();
  const auto memoire = d.Session().Machine.Memoire;
  const std::uint64_t etats = d.Session().Cpu.Etats;
  // STA, then INR C (flags change), then JNZ.
  for (int i = 0; i < 3; ++i) p.Fait(CommandeExecution::Instruction);
  EXPECT_EQ(d.Session().Machine.Memoire[0xC100], 2);
  EXPECT_NE(p.Reg()[RegF], avant[RegF]);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(d.Recule());
  EXPECT_EQ(p.Reg(), avant);
  EXPECT_TRUE(d.Session().Machine.Memoire == memoire);
  EXPECT_EQ(d.Session().Cpu.Etats, etats);
  EXPECT_EQ(d.EtatsDepuisArret(), 0u);
  EXPECT_EQ(d.InstructionsDepuisArret(), 0u);
}

TEST(Debogueur, RestartLoadsTheProgramAnewAndKeepsTheBreakpoints) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  d.DefinitPointsArret({{p.F("main.asm"), 16, ""}});
  p.Fait(CommandeExecution::Continue);
  p.Fait(CommandeExecution::Continue);
  EXPECT_EQ(d.Passages()[0], 2u);
  d.Session().Machine.Memoire[0xC003] = 0;
  d.Redemarre();
  EXPECT_EQ(p.Reg().PC, 0xC000);
  EXPECT_EQ(d.Session().Cpu.Etats, 0u);
  EXPECT_EQ(d.Session().Machine.Memoire[0xC100], 0);
  EXPECT_EQ(d.Session().Machine.Memoire[0xC003], 0x3E);
  EXPECT_EQ(d.Passages()[0], 0u);
  EXPECT_FALSE(d.Recule());
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::PointArret);
  EXPECT_EQ(p.Reg()[RegC], 0);
}

// The settings' processor runs the program, and stays at a restart; its
// lines other than INTR are not there for the interrupt buttons.
TEST(Debogueur, TheSettingsChooseTheProcessorAndARestartKeepsIt) {
  Projet8085 p;
  const std::uint64_t etats8085 = [&] {
    p.Lance();
    EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
    return p.d->Session().Cpu.Etats;
  }();
  TReglagesSim r;
  r.Processeur = ModeleProcesseur::I8080;
  TDebogueur& d = p.Lance(r);
  EXPECT_EQ(p.Reg()[RegF], 0x02);
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  const std::uint64_t etats8080 = d.Session().Cpu.Etats;
  EXPECT_GT(etats8080, etats8085);  // MOV, INR, INX, PUSH, HLT take longer
  d.Redemarre();
  EXPECT_EQ(d.Session().Cpu.Modele, ModeleProcesseur::I8080);
  EXPECT_EQ(p.Reg()[RegF], 0x02);
  d.DefinitLigne(LigneTRAP, true);
  d.DefinitLigne(Ligne65, true);
  EXPECT_EQ(d.Session().Cpu.Int.Lignes, 0);
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  EXPECT_EQ(d.Session().Cpu.Etats, etats8080);
}

TEST(Debogueur, TheCommandsOwnStopLeavesTheUsersBreakpointInPlace) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  // A breakpoint on the line after the call: F10 over the call stops there
  // with its own mark, which goes away; the user's stays.
  d.DefinitPointsArret({{p.F("main.asm"), 15, ""}});
  ASSERT_TRUE(p.Fait(CommandeExecution::Curseur, p.F("main.asm"), 14).Fait);
  EXPECT_TRUE(p.Fait(CommandeExecution::Ligne).Fait);
  EXPECT_EQ(p.Reg().PC, 0xC00E);
  EXPECT_TRUE(d.Session().Machine.Attributs[0xC00E] & AttrArret);
  // And the command's mark on a line without breakpoint is gone once done.
  ASSERT_TRUE(p.Fait(CommandeExecution::Curseur, p.F("main.asm"), 18).Fait);
  EXPECT_FALSE(d.Session().Machine.Attributs[0xC015] & AttrArret);
  d.Redemarre();
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::PointArret);
  EXPECT_EQ(p.Reg().PC, 0xC00E);
}

TEST(Debogueur, TheSettingsMoveTheProgramAndItsEntry) {
  Projet8085 p;
  TReglagesSim r;
  r.Chargement = 0x4000;
  r.Entree = 0x4003;
  TDebogueur& d = p.Lance(r);
  EXPECT_EQ(d.Session().Machine.Memoire[0x4000], 0x31);
  EXPECT_EQ(d.Session().Machine.Memoire[0xC000], 0x00);
  EXPECT_EQ(p.Reg().PC, 0x4003);
  EXPECT_EQ(d.AdresseLigne(p.F("main.asm"), 10), std::optional<std::uint16_t>(0x4003));
  ASSERT_TRUE(d.Lieu(0x4016));
  EXPECT_EQ(d.Lieu(0x4016)->Fichier, p.F("sous.asm"));
}

// HLT waits for an interrupt: RST 7.5 unmasked and enabled, its handler at
// 003CH counting in C.
constexpr const char* Attente =
    "\tORG\t0C000H\n"
    "\tLXI\tSP,0FF00H\n"
    "\tMVI\tA,08H\n"
    "\tSIM\n"
    "\tEI\n"
    "\tHLT\n"
    "\tMVI\tB,1\n"
    "\tHLT\n";

void EcritTraitant(TDebogueur& d) {
  auto& m = d.Session().Machine.Memoire;
  m[0x003C] = 0x0C;  // INR C
  m[0x003D] = 0xFB;  // EI
  m[0x003E] = 0xC9;  // RET
}

TEST(Debogueur, AHaltIsWokenByAnInterruptRaisedByTheUser) {
  Projet8085 p(Attente, "");
  TDebogueur& d = p.Lance();
  EcritTraitant(d);
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  EXPECT_EQ(p.Reg().PC, 0xC008);
  // Nothing raised: it still waits.
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  d.DefinitLigne(Ligne75, true);
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  EXPECT_EQ(p.Reg()[RegC], 1);
  EXPECT_EQ(p.Reg()[RegB], 1);
  EXPECT_EQ(p.Reg().PC, 0xC00B);
  EXPECT_EQ(p.Reg().SP, 0xFF00);
}

TEST(Debogueur, AnInterruptAcceptedIsOneStepAndLineRunsItsHandlerThrough) {
  Projet8085 p(Attente, "");
  TDebogueur& d = p.Lance();
  EcritTraitant(d);
  ASSERT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  d.DefinitLigne(Ligne75, true);
  const TArretDebogage& a = p.Fait(CommandeExecution::Instruction);
  EXPECT_TRUE(a.Fait);
  EXPECT_EQ(a.Texte, "Interruption acceptée");
  EXPECT_EQ(p.Reg().PC, 0x003C);
  EXPECT_EQ(p.Reg().SP, 0xFEFE);
  EXPECT_EQ(d.EtatsDepuisArret(), 12u);
  EXPECT_EQ(d.InstructionsDepuisArret(), 0u);
  ASSERT_TRUE(d.Recule());
  EXPECT_EQ(p.Reg().PC, 0xC008);
  EXPECT_TRUE(d.Session().Cpu.Halte);
  // F10 with the interrupt pending: the handler runs to its RET, then the
  // line after the HLT is done.
  d.DefinitLigne(Ligne75, true);
  EXPECT_TRUE(p.Fait(CommandeExecution::Ligne).Fait);
  EXPECT_EQ(p.Reg()[RegC], 1);
  EXPECT_EQ(p.Reg().PC, 0xC00A);
  EXPECT_EQ(p.Reg()[RegB], 1);
}

// RST 6.5 is a level: served, it stays raised until the user lowers it. Its
// handler at 0034H counts in C and returns without enabling interrupts.
TEST(Debogueur, ALevelLineStaysAsTheUserSetIt) {
  Projet8085 p(Attente, "");
  TDebogueur& d = p.Lance();
  auto& m = d.Session().Machine.Memoire;
  m[0x0034] = 0x0C;  // INR C
  m[0x0035] = 0xC9;  // RET
  ASSERT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  d.DefinitLigne(Ligne65, true);
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  EXPECT_EQ(p.Reg()[RegC], 1);
  EXPECT_EQ(p.Reg().PC, 0xC00B);
  EXPECT_TRUE(d.Session().Cpu.Int.Lignes & Ligne65);
  EXPECT_EQ(d.Session().Cpu.LitRim() & 0x20, 0x20);  // RIM shows it pending
  d.DefinitLigne(Ligne65, false);
  EXPECT_FALSE(d.Session().Cpu.Int.Lignes & Ligne65);
  // INTR with the RST 6 its device supplies: the handler at 0030H.
  d.Redemarre();
  m[0x0030] = 0x04;  // INR B
  m[0x0031] = 0xC9;  // RET
  ASSERT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  d.DefinitLigne(LigneINTR, true, 0xF7);
  EXPECT_TRUE(p.Fait(CommandeExecution::Instruction).Fait);
  EXPECT_EQ(p.Reg().PC, 0x0030);
}

// TRAP is an edge that no DI or mask holds back, and lowering it does not
// withdraw it; RST 7.5 waits while interrupts are disabled.
TEST(Debogueur, TrapWakesAHaltThatInterruptsDisabledKeep) {
  Projet8085 p("\tORG\t0C000H\n\tLXI\tSP,0FF00H\n\tDI\n\tHLT\n\tHLT\n", "");
  TDebogueur& d = p.Lance();
  ASSERT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  d.DefinitLigne(Ligne75, true);
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  EXPECT_EQ(p.Reg().PC, 0xC005);
  d.DefinitLigne(LigneTRAP, true);
  d.DefinitLigne(LigneTRAP, false);
  EXPECT_TRUE(p.Fait(CommandeExecution::Instruction).Fait);
  EXPECT_EQ(p.Reg().PC, 0x0024);
  EXPECT_EQ(p.Reg().SP, 0xFEFE);
  EXPECT_FALSE(d.Session().Cpu.Halte);
}

TEST(Debogueur, AStopAskedFromAnotherThreadEndsTheRun) {
  Projet8085 p("\tORG\t0C000H\nBOUCLE\tINX\tH\n\tJMP\tBOUCLE\n", "");
  TDebogueur& d = p.Lance();
  ASSERT_TRUE(d.Commence(CommandeExecution::Continue));
  std::thread arret([&d] { d.DemandeArret(); });
  bool fini = d.Avance();
  arret.join();
  EXPECT_TRUE(fini);
  EXPECT_EQ(d.Arret().Raison, RaisonArret::Interrompue);
  EXPECT_EQ(d.Arret().Texte, "Arrêt demandé");
  // A stop asked while nothing runs is not kept for the next command.
  d.DemandeArret();
  EXPECT_TRUE(p.Fait(CommandeExecution::Instruction).Fait);
}

TEST(Debogueur, ABudgetSpentLeavesTheCommandToBeContinued) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  ASSERT_TRUE(d.Commence(CommandeExecution::Continue));
  EXPECT_FALSE(d.Avance(100));
  EXPECT_FALSE(d.Arret().Fait);
  EXPECT_GE(d.Session().Cpu.Etats, 100u);
  EXPECT_TRUE(d.Avance(Budget));
  EXPECT_EQ(d.Arret().Raison, RaisonArret::Halte);
}

class ConsoleTest : public IConsole {
 public:
  std::string Texte;
  void Ecrit(std::uint8_t c) override { Texte += static_cast<char>(c); }
  int Lit() override { return -1; }
  bool Pret() override { return false; }
};

TEST(Debogueur, TheConsolePortWritesOnTheConsoleUnlessThereIsNone) {
  struct Cas {
    std::optional<std::uint8_t> port;
    const char* texte;
  } cas[] = {{0x10, "K"}, {0x20, ""}, {std::nullopt, ""}};
  for (const auto& c : cas) {
    Projet8085 p("\tORG\t0C000H\n\tMVI\tA,'K'\n\tOUT\t10H\n\tHLT\n", "");
    ConsoleTest console;
    TReglagesSim r;
    r.PortConsole = c.port;
    TDebogueur& d = p.Lance(r, &console);
    EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
    EXPECT_EQ(console.Texte, c.texte);
    EXPECT_EQ(d.Session().Machine.DernieresSorties[0x10], 'K');
  }
}

// Under CP/M, a step into the system entry serves the call: the step ends
// where it returns to.
TEST(Debogueur, ASystemCallServedIsOneStep) {
  Projet8085 p(
      "\tORG\t100H\n\tMVI\tC,9\n\tLXI\tD,TEXTE\n\tCALL\t5\n\tMVI\tC,9\n\tCALL\t5\n\tRET\n"
      "TEXTE\tDB\t'OK$'\n",
      "");
  ConsoleTest console;
  TReglagesSim r;
  r.Cpm = true;
  p.Lance(r, &console);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(p.Fait(CommandeExecution::Instruction).Fait);
  EXPECT_EQ(p.Reg().PC, 0x0005);
  EXPECT_TRUE(p.Fait(CommandeExecution::Instruction).Fait);
  EXPECT_EQ(p.Reg().PC, 0x0108);
  EXPECT_EQ(console.Texte, "OK");
  // F10 over the second call, then the end of the program.
  EXPECT_TRUE(p.Fait(CommandeExecution::Ligne).Fait);
  EXPECT_TRUE(p.Fait(CommandeExecution::Ligne).Fait);
  EXPECT_EQ(p.Reg().PC, 0x010D);
  EXPECT_EQ(console.Texte, "OKOK");
  const TArretDebogage& a = p.Fait(CommandeExecution::Continue);
  EXPECT_EQ(a.Raison, RaisonArret::FinCpm);
  EXPECT_FALSE(a.ErreurProgramme);
}

// Gives the keys queued; with none, asks the command to stop and gives up
// the read, as the window's pause does.
class ConsoleAbandon : public IConsole {
 public:
  TDebogueur* Debogueur = nullptr;
  std::string Touches;
  std::string Texte;
  void Ecrit(std::uint8_t c) override { Texte += static_cast<char>(c); }
  int Lit() override {
    if (Touches.empty()) {
      Debogueur->DemandeArret();
      return Abandon;
    }
    const int c = static_cast<unsigned char>(Touches.front());
    Touches.erase(0, 1);
    return c;
  }
  bool Pret() override { return !Touches.empty(); }
};

// A read given up ends the command as a pause before the IN, whatever the
// command; the next one reads again, a breakpoint on the IN included.
TEST(Debogueur, AReadGivenUpIsAPauseBeforeTheIn) {
  // C000 MVI A,1 (7 T-states); C002 IN 10H (line 3); C004 MOV B,A; C005 HLT.
  Projet8085 p("\tORG\t0C000H\n\tMVI\tA,1\n\tIN\t10H\n\tMOV\tB,A\n\tHLT\n", "");
  ConsoleAbandon console;
  TReglagesSim r;
  r.PortConsole = 0x10;
  r.PointsArret = {{p.F("main.asm"), 3, ""}};
  TDebogueur& d = p.Lance(r, &console);
  console.Debogueur = &d;
  ASSERT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::PointArret);
  ASSERT_EQ(p.Reg().PC, 0xC002);
  for (CommandeExecution c : {CommandeExecution::Continue, CommandeExecution::Instruction,
                              CommandeExecution::Ligne}) {
    const TArretDebogage& a = p.Fait(c);
    EXPECT_EQ(a.Raison, RaisonArret::Interrompue);
    EXPECT_FALSE(a.Fait);
    EXPECT_FALSE(a.ErreurProgramme);
    EXPECT_EQ(a.Texte, "Arrêt demandé : le programme attend une touche");
    EXPECT_EQ(p.Reg().PC, 0xC002);
    EXPECT_EQ(p.Reg()[RegA], 1);
    EXPECT_EQ(d.Session().Cpu.Etats, 7u);
    EXPECT_EQ(d.EtatsDepuisArret(), 0u);
    EXPECT_EQ(d.InstructionsDepuisArret(), 0u);
  }
  // Stepping back from there undoes the MVI, not an IN.
  EXPECT_TRUE(d.Recule());
  EXPECT_EQ(p.Reg().PC, 0xC000);
  EXPECT_TRUE(p.Fait(CommandeExecution::Instruction).Fait);
  console.Touches = "k";
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::Halte);
  EXPECT_EQ(p.Reg()[RegB], 'k');
  EXPECT_EQ(d.InstructionsDepuisArret(), 3u);  // IN, MOV, HLT
}

// Under CP/M, a step into the system entry whose read is given up leaves PC
// there; the next step serves the call.
TEST(Debogueur, ACpmReadGivenUpStaysAtTheSystemEntry) {
  Projet8085 p("\tORG\t100H\n\tMVI\tC,1\n\tCALL\t5\n\tMOV\tB,A\n\tRET\n", "");
  ConsoleAbandon console;
  TReglagesSim r;
  r.Cpm = true;
  TDebogueur& d = p.Lance(r, &console);
  console.Debogueur = &d;
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(p.Fait(CommandeExecution::Instruction).Fait);
  ASSERT_EQ(p.Reg().PC, 0x0005);
  for (CommandeExecution c : {CommandeExecution::Instruction, CommandeExecution::Continue}) {
    const TArretDebogage& a = p.Fait(c);
    EXPECT_EQ(a.Raison, RaisonArret::Interrompue);
    EXPECT_FALSE(a.ErreurProgramme);
    EXPECT_EQ(p.Reg().PC, 0x0005);
    EXPECT_EQ(d.InstructionsDepuisArret(), 0u);
  }
  console.Touches = "x";
  EXPECT_TRUE(p.Fait(CommandeExecution::Instruction).Fait);
  EXPECT_EQ(p.Reg().PC, 0x0105);
  EXPECT_EQ(p.Reg()[RegA], 'x');
  EXPECT_EQ(console.Texte, "x");
  EXPECT_EQ(p.Fait(CommandeExecution::Continue).Raison, RaisonArret::FinCpm);
  EXPECT_EQ(p.Reg()[RegB], 'x');
}

TEST(Debogueur, TheStateLimitAndAnUnknownSystemCallAreTheProgramsErrors) {
  Projet8085 p;
  TDebogueur& d = p.Lance();
  d.Session().LimiteEtats = 50;
  const TArretDebogage& a = p.Fait(CommandeExecution::Continue);
  EXPECT_EQ(a.Raison, RaisonArret::LimiteEtats);
  EXPECT_TRUE(a.ErreurProgramme);
  EXPECT_EQ(a.Texte, "Limite d'états T atteinte");

  Projet8085 cpm("\tORG\t100H\n\tMVI\tC,99\n\tCALL\t5\n\tRET\n", "");
  TReglagesSim r;
  r.Cpm = true;
  cpm.Lance(r);
  const TArretDebogage& b = cpm.Fait(CommandeExecution::Continue);
  EXPECT_EQ(b.Raison, RaisonArret::AppelInconnu);
  EXPECT_TRUE(b.ErreurProgramme);
  EXPECT_TRUE(b.Texte.starts_with("Appel système CP/M non pris en charge : fonction 99")) << b.Texte;
}

}  // namespace
}  // namespace korv::test
