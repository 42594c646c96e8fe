// Test files of routines: every key read, the lines that cannot be
// understood, and each kind of result of a case run on a small program.
#include <gtest/gtest.h>

#include <sstream>

#include "execution/debogueur.h"
#include "execution/essais.h"
#include "execution/nommage.h"
#include "outils/projet_test.h"

namespace korv::test {
namespace {

// MULT8 (HL = A * B by additions), SOMME (of TABLE into RESULTAT, sent to
// port 20H, "OK" on the console, C from port 30H), FIN (a loop forever),
// ARRET (a HLT inside a routine).
constexpr const char* Source =
    "\tORG\t100H\n"
    "MULT8\tLXI\tH,0\n"
    "\tMOV\tE,A\n"
    "\tMVI\tD,0\n"
    "\tMOV\tA,B\n"
    "\tORA\tA\n"
    "\tRZ\n"
    "BOUCLE\tDAD\tD\n"
    "\tDCR\tB\n"
    "\tJNZ\tBOUCLE\n"
    "\tRET\n"
    "SOMME\tLXI\tH,TABLE\n"
    "\tMVI\tB,3\n"
    "\tXRA\tA\n"
    "SB\tADD\tM\n"
    "\tINX\tH\n"
    "\tDCR\tB\n"
    "\tJNZ\tSB\n"
    "\tSTA\tRESULTAT\n"
    "\tOUT\t20H\n"
    "\tIN\t10H\n"
    "\tOUT\t10H\n"
    "\tIN\t10H\n"
    "\tOUT\t10H\n"
    "\tIN\t30H\n"
    "\tMOV\tC,A\n"
    "\tHLT\n"
    "FIN\tJMP\tFIN\n"
    "ARRET\tHLT\n"
    "\tRET\n"
    "TABLE\tDB\t0,0,0\n"
    "RESULTAT\tDB\t0\n";

// Assembles Source once for a test and keeps both the assembly and the loaded program, so cases
// can name its symbols. Tests work addresses out from these rather than hard-coding most of them;
// with ORG 100H, MULT8 is 0100H, SOMME 010FH, FIN 012CH, ARRET 012FH and RESULTAT 0134H. Adding or
// resizing an instruction in Source moves those addresses and changes the state counts the tests
// below spell out.
struct Programme {
  Programme() {
    // The source has to be registered before the assembly that reads it. EXPECT is used here
    // because a gtest ASSERT returns from the function, which a constructor does not allow.
    a.Source("m.asm", Source);
    std::string message;
    EXPECT_EQ(AssembleProgramme(a.ctx, "m.prj", programme, message), IssueChargement::Charge) << message;
  }
  // Goes through the assembly's own symbol value, narrowed to a 16-bit address, so that expected
  // addresses do not depend on the case reader being tested.
  std::uint16_t Symbole(const std::string& nom) const { return static_cast<std::uint16_t>(a.Valeur(nom)); }
  // The cases of the text, read; a failure fails the test.
  std::vector<TEssai> Lit(const std::string& texte) const {
    std::vector<TEssai> essais;
    std::string message;
    // A function that returns a value cannot use ASSERT_TRUE, so after a failure the test goes on
    // with whatever essais holds; callers that index the result check its size first.
    EXPECT_TRUE(LitLignesEssais(Lignes(texte), "m.essais", programme.Symboles, essais, message)) << message;
    return essais;
  }
  // The result line of each case of the text.
  std::vector<std::string> Resultats(const std::string& texte, const TReglagesSim& reglages = {}) const {
    TNommeur nommeur(programme);
    std::vector<std::string> lignes;
    // Each case is run on its own from the same const programme, in the order of the text, so the
    // lines can be compared with a list by position.
    for (const TEssai& e : Lit(texte)) lignes.push_back(LigneResultat(e, ExecuteEssai(programme, reglages, e, &nommeur)));
    return lignes;
  }
  // Splits text the way a file's lines would arrive. A final newline adds no empty last line, and
  // element i is line i + 1 in messages. It is static so that tests can pass text that must fail
  // without going through Lit.
  static std::vector<std::string> Lignes(const std::string& texte) {
    std::vector<std::string> lignes;
    std::stringstream flux(texte);
    for (std::string l; std::getline(flux, l);) lignes.push_back(l);
    return lignes;
  }
  Assemblage a;
  TProgramme programme;
};

// One section uses the keys in varied spellings: with or without accents, in capitals, with
// comments after the value. The second section leaves most of them out, which shows the defaults.
TEST(Essais, EveryKeyIsReadOverTheProgramsSymbols) {
  Programme p;
  const auto essais = p.Lit(
      "; commentaire\n"
      "\n"
      "[Un cas, avec son nom]   ; et un commentaire\n"
      "Appel = MULT8+1   ; pas la première instruction\n"
      "Registres = A=5 b=0FFH HL=TABLE+1 SP=0F000H CY=1 z=0\n"
      "Registres = DE=-1\n"
      "Mémoire = TABLE: 1, 'A', W 1234H, -1\n"
      "Entrées = 30H: 1, 2\n"
      "Console entrée = \"a;b\\n\"\n"
      "Interruption = RST7.5@1000/500\n"
      "Limite = 5000\n"
      "Processeur = 8080\n"
      "Attendu = HL=35 PC=0120H K=1\n"
      "ATTENDU MEMOIRE = RESULTAT: 23H\n"
      "Attendu sorties = 20H: 6, 7\n"
      "Attendu sorties = 21H:\n"
      "Console = \"OK \\\"x\\\"\"\n"
      "États = 353\n"
      "Etats max = 400\n"
      "[Autre]\n"
      "Depuis = SOMME\n"
      "Jusqua = FIN\n");
  ASSERT_EQ(essais.size(), 2u);
  const TEssai& e = essais[0];
  EXPECT_EQ(e.Nom, "Un cas, avec son nom");
  EXPECT_EQ(e.Fichier, "m.essais");
  EXPECT_EQ(e.Ligne, 3);
  EXPECT_EQ(e.Appel, p.Symbole("MULT8") + 1);
  // The two Registres lines add up in the order written instead of the second replacing the first.
  // Names come back in capitals (b gives B), and DE=-1 wraps to FFFFH.
  const std::vector<std::pair<std::string, std::uint16_t>> registres = {
      {"A", 5}, {"B", 0xFF}, {"HL", p.Symbole("TABLE") + 1}, {"SP", 0xF000}, {"CY", 1}, {"Z", 0}, {"DE", 0xFFFF}};
  ASSERT_EQ(e.Registres.size(), registres.size());
  for (std::size_t i = 0; i < registres.size(); ++i) {
    EXPECT_EQ(e.Registres[i].Nom, registres[i].first);
    EXPECT_EQ(e.Registres[i].Valeur, registres[i].second) << registres[i].first;
  }
  ASSERT_EQ(e.Memoire.size(), 1u);
  EXPECT_EQ(e.Memoire[0].Adresse, p.Symbole("TABLE"));
  // A W item is a 16-bit word stored low byte first, so W 1234H gives 34H then 12H, and -1 as a
  // byte gives FFH.
  EXPECT_EQ(e.Memoire[0].Octets, (std::vector<std::uint8_t>{1, 'A', 0x34, 0x12, 0xFF}));
  ASSERT_EQ(e.Entrees.size(), 1u);
  EXPECT_EQ(e.Entrees[0].Port, 0x30);
  EXPECT_EQ(e.Entrees[0].Valeurs, (std::vector<std::uint8_t>{1, 2}));
  // The semicolon inside the quotes is text, not the start of a comment, and the two characters \n
  // in the file become one newline.
  EXPECT_EQ(e.ConsoleEntree, "a;b\n");
  ASSERT_EQ(e.Interruptions.size(), 1u);
  EXPECT_EQ(e.Interruptions[0].Ligne, Ligne75);
  // The number after @ is the state count of the first request, and the one after the slash is the
  // period.
  EXPECT_EQ(e.Interruptions[0].Etats, 1000u);
  EXPECT_EQ(e.Interruptions[0].Periode, 500u);
  EXPECT_EQ(e.Limite, 5000u);
  EXPECT_EQ(e.Processeur, ModeleProcesseur::I8080);
  ASSERT_EQ(e.Attendu.size(), 3u);
  EXPECT_EQ(e.Attendu[1].Nom, "PC");
  EXPECT_EQ(e.Attendu[1].Valeur, 0x120);
  ASSERT_EQ(e.AttenduMemoire.size(), 1u);
  EXPECT_EQ(e.AttenduMemoire[0].Adresse, p.Symbole("RESULTAT"));
  ASSERT_EQ(e.AttenduSorties.size(), 2u);
  EXPECT_EQ(e.AttenduSorties[0].Valeurs, (std::vector<std::uint8_t>{6, 7}));
  // A port listed with nothing after the colon is kept as an entry with no values, which differs
  // from not naming the port at all.
  EXPECT_TRUE(e.AttenduSorties[1].Valeurs.empty());
  EXPECT_EQ(e.Console, "OK \"x\"");
  EXPECT_EQ(e.Etats, 353u);
  EXPECT_EQ(e.EtatsMax, 400u);
  EXPECT_EQ(essais[1].Depuis, p.Symbole("SOMME"));
  EXPECT_EQ(essais[1].Jusqua, p.Symbole("FIN"));
  // Appel and Processeur are optional values: empty here means the key was not given, which a
  // plain 0 could not tell apart from address 0.
  EXPECT_FALSE(essais[1].Appel);
  // The limit a case gets when it has no Limite key, so a routine that never ends still stops.
  EXPECT_EQ(essais[1].Limite, 10'000'000u);
  EXPECT_FALSE(essais[1].Processeur);
}

// Cas lines turn one section into several cases. Each starts from the section's keys and adds its
// own registers and expectations.
TEST(Essais, EachCasLineIsACaseOverTheSectionsKeys) {
  Programme p;
  const auto essais = p.Lit(
      "[MULT8, table]\n"
      "Registres = SP=0F000H\n"
      "Cas = A=0 B=9 -> HL=0\n"
      "Appel = MULT8\n"
      "Cas = -> HL=0 CY=0\n");
  ASSERT_EQ(essais.size(), 2u);
  EXPECT_EQ(essais[0].Nom, "MULT8, table : A=0 B=9 -> HL=0");
  EXPECT_EQ(essais[0].Ligne, 3);
  // Appel is written after the first Cas line and still applies to it: section keys count wherever
  // they stand in the section.
  EXPECT_EQ(essais[0].Appel, p.Symbole("MULT8"));
  ASSERT_EQ(essais[0].Registres.size(), 3u);
  EXPECT_EQ(essais[0].Registres[0].Nom, "SP");
  EXPECT_EQ(essais[0].Registres[2].Nom, "B");
  // Only SP from the section remains; the A and B of the first Cas line do not carry over to the
  // second.
  EXPECT_EQ(essais[1].Registres.size(), 1u);
  EXPECT_EQ(essais[1].Attendu.size(), 2u);
}

TEST(Essais, ALineThatCannotBeUnderstoodIsNamedWithItsFileAndLine) {
  Programme p;
  const std::pair<const char*, const char*> cas[] = {
      {"Appel = MULT8\n", "ligne 1 : ligne avant le premier cas"},
      {"[A]\nAppel MULT8\n", "ligne 2 : ligne sans « = » : « Appel MULT8 »"},
      {"[A]\nAppel = MULT8\nAttendus = HL=1\n", "ligne 3 : clé inconnue : « attendus »"},
      {"[A]\nAppel = INCONNU\n", "ligne 2 : adresse illisible : « INCONNU » : Nom inconnu : INCONNU"},
      {"[A]\nAppel = 10000H\n", "ligne 2 : adresse hors de 0..65535"},
      {"[A]\nAppel = MULT8\nRegistres = Q=1\n", "ligne 3 : registre ou drapeau attendu"},
      {"[A]\nAppel = MULT8\nRegistres = A=256\n", "ligne 3 : A : valeur hors de -128..255"},
      {"[A]\nAppel = MULT8\nRegistres = CY=2\n", "ligne 3 : CY : drapeau (0 ou 1) hors de 0..1"},
      {"[A]\nAppel = MULT8\nRegistres = PC=0\n", "ligne 3 : PC se donne par Appel ou Depuis"},
      {"[A]\nAppel = MULT8\nRegistres =\n", "ligne 3 : registres attendus"},
      {"[A]\nAppel = MULT8\nMemoire = 1, 2\n", "ligne 3 : adresse: octets attendus"},
      {"[A]\nAppel = MULT8\nMemoire = 0FFFFH: 1, 2\n", "ligne 3 : les octets passent la fin de la mémoire"},
      {"[A]\nAppel = MULT8\nEntrees = 100H: 1\n", "ligne 3 : port hors de 0..255"},
      {"[A]\nAppel = MULT8\nConsole = OK\n", "ligne 3 : texte entre guillemets attendu"},
      {"[A]\nAppel = MULT8\nInterruption = NMI@10\n", "ligne 3 : interruption attendue"},
      {"[A]\nAppel = MULT8\nEtats = beaucoup\n", "ligne 3 : nombre d'états T incorrect"},
      {"[A]\nAppel = MULT8\nLimite = 0\n", "ligne 3 : limite nulle"},
      {"[A]\nAppel = MULT8\nLimite = 10000000001\n", "ligne 3 : limite trop grande, au plus 10000000000 états T"},
      {"[A]\nAppel = MULT8\nProcesseur = Z80\n", "ligne 3 : processeur inconnu (8085 ou 8080)"},
      {"[A]\nAppel = MULT8\nCas = A=1\n", "ligne 3 : Cas s'écrit registres -> attendu"},
      {"[A]\nRegistres = A=1\n[B]\nAppel = MULT8\n", "ligne 1 : le cas « A » demande Appel"},
      {"[A]\nAppel = MULT8\nDepuis = SOMME\n", "ligne 1 : le cas « A » demande Appel"},
      {"[A]\nAppel = MULT8\nJusqua = FIN\n", "ligne 1 : Jusqua va avec Depuis"},
      {"[A\nAppel = MULT8\n", "ligne 1 : en-tête de cas incorrect"},
      {"[ ]\n", "ligne 1 : en-tête de cas incorrect"},
      {"; rien\n", "ligne 1 : aucun cas"},
  };
  for (const auto& [texte, attendu] : cas) {
    std::vector<TEssai> essais;
    std::string message;
    EXPECT_FALSE(LitLignesEssais(Programme::Lignes(texte), "/d/m.essais", p.programme.Symboles, essais, message))
        << texte;
    // rfind with position 0 tests for a prefix, so a message may go on after the expected part.
    // The path passed is /d/m.essais, and the message must hold only the file name.
    EXPECT_EQ(message.rfind(std::string("Fichier m.essais, ") + attendu, 0), 0u) << texte << "\n" << message;
    // A refused text must leave no cases behind, even when its earlier lines were valid.
    EXPECT_TRUE(essais.empty());
  }
}

// A section's memory goes into each of its cases: a file cannot make the
// reader hold more than its bound.
TEST(Essais, AFileCannotAskForUnboundedMemory) {
  Programme p;
  std::string texte = "[A]\nAppel = MULT8\nMemoire = 0:";
  // Builds one line of 60000 zero bytes; the first item has no comma before it.
  for (int i = 0; i < 60000; ++i) texte += i ? ",0" : " 0";
  texte += "\n";
  for (int i = 0; i < 300; ++i) texte += "Cas = A=1 -> A=1\n";
  std::vector<TEssai> essais;
  std::string message;
  EXPECT_FALSE(LitLignesEssais(Programme::Lignes(texte), "m.essais", p.programme.Symboles, essais, message));
  EXPECT_EQ(message, "Fichier m.essais, ligne 1 : trop d'octets et de cas pour un fichier d'essais");
  const std::size_t fin = texte.find("Cas = ");
  // Each Cas line is 17 characters with its newline, so this cuts the text right after the 200th
  // one, leaving 12,000,000 bytes in total. Changing the text of the Cas line means changing the
  // 17.
  texte.resize(fin + 200 * 17);  // 200 cases of 60000 bytes stay within it
  ASSERT_TRUE(LitLignesEssais(Programme::Lignes(texte), "m.essais", p.programme.Symboles, essais, message))
      << message;
  EXPECT_EQ(essais.size(), 200u);
}

TEST(Essais, AFileThatCannotBeReadSaysWhy) {
  Programme p;
  std::vector<TEssai> essais;
  std::string message;
  EXPECT_FALSE(LitEssais(p.a.dossier / "absent.essais", p.programme.Symboles, essais, message));
  EXPECT_NE(message.find("absent.essais"), std::string::npos) << message;
  // A UTF-8 byte order mark and CRLF line ends must both be dropped: a mark left in place would
  // come before the [ of the header, and a carriage return would stay at the end of each value.
  p.a.dossier.Ecrit("m.essais", "\xEF\xBB\xBF[Cas é]\r\nAppel = MULT8\r\n");
  ASSERT_TRUE(LitEssais(p.a.dossier / "m.essais", p.programme.Symboles, essais, message)) << message;
  ASSERT_EQ(essais.size(), 1u);
  EXPECT_EQ(essais[0].Nom, "Cas é");
}

TEST(Essais, CasesThatPassCountTheirStates) {
  Programme p;
  // The counts follow from the instruction timings. For 5 x 7 on the 8085, 35 states come before
  // the loop, 7 rounds of 24 less 3 for the last untaken jump make 165, and RET adds 10: 210.
  // SOMME stops on its HLT with PC just past it, hence SOMME+29. The case that both starts and
  // stops at SB runs a full round of 27 states, so the stop address does not count before the
  // first instruction. On the 8080, 1 x 1 takes 71.
  EXPECT_EQ(p.Resultats("[MULT8 5 x 7]\nAppel = MULT8\nRegistres = A=5 B=7 SP=0F000H CY=1\n"
                        "Attendu = HL=35 CY=0 A=7 B=0 SP=0F000H\nEtats max = 400\nEtats = 210\n"
                        "[Somme]\nDepuis = SOMME\nMemoire = TABLE: 1, 2, 3\nAttendu memoire = RESULTAT: 6\n"
                        "Attendu sorties = 20H: 6\nAttendu sorties = 10H: 4FH, 4BH\nEntrees = 30H: 42H\n"
                        "Console entree = \"OK\"\nConsole = \"OK\"\nAttendu = C=42H PC=SOMME+29\n"
                        "[Jusqu'à une adresse]\nDepuis = SOMME\nJusqua = SB\nAttendu = PC=SB B=3 A=0 Z=1\n"
                        "[Un tour de boucle]\nDepuis = SB\nJusqua = SB\nMemoire = TABLE: 5\nRegistres = HL=TABLE B=3\n"
                        "Attendu = PC=SB A=5 B=2 HL=TABLE+1\n"
                        "[Sur le 8080]\nProcesseur = 8080\nAppel = MULT8\nRegistres = A=1 B=1\nEtats = 71\n"),
            (std::vector<std::string>{"OK  MULT8 5 x 7 (210 états T)", "OK  Somme (181 états T)",
                                      "OK  Jusqu'à une adresse (21 états T)", "OK  Un tour de boucle (27 états T)",
                                      "OK  Sur le 8080 (71 états T)"}));
}

// Each kind of failure, every difference of a case named.
TEST(Essais, EachDifferenceIsNamed) {
  Programme p;
  // Differences in one case are joined with " ; " instead of stopping at the first. With no
  // console input the two reads of port 10H give 0, which the program sends back, hence \x00\x00.
  // HLT is a normal end for a case started with Depuis but a failure for Appel, which must end on
  // the routine's return.
  const std::pair<const char*, const char*> cas[] = {
      {"Appel = MULT8\nRegistres = A=5 B=7\nAttendu = HL=36 A=8 CY=1",
       "HL attendu 0024H (36), obtenu 0023H (35) ; A attendu 08H (8), obtenu 07H (7) ; CY attendu 1, obtenu 0"},
      {"Depuis = SOMME\nMemoire = TABLE: 1, 2, 3\nAttendu memoire = RESULTAT: 7\nAttendu sorties = 20H: 6, 6",
       "mémoire en 0134H (RESULTAT) attendue 07H (7), obtenue 06H (6) ; sorties du port 20H attendues 06H "
       "06H, obtenues 06H"},
      {"Depuis = SOMME\nConsole = \"KO\\n\"", "console attendue « KO\\n », obtenue « \\x00\\x00 »"},
      {"Appel = MULT8\nRegistres = A=255 B=255\nEtats max = 400\nEtats = 6161",
       "états T attendus 6161, obtenus 6162 ; états T au plus 400, obtenus 6162"},
      {"Depuis = FIN\nLimite = 1000", "emballement : pas fini après 1000 états T, PC en 012CH (FIN)"},
      {"Appel = ARRET", "HLT en 012FH (ARRET) avant le retour de la routine"},
      {"Depuis = SOMME\nAttendu sorties = 21H: 1\nAttendu = PC=0", "PC attendu 0000H (0), obtenu 012CH (300) ; "
       "sorties du port 21H attendues 01H, obtenues aucune"},
  };
  for (const auto& [texte, ecarts] : cas) {
    const auto lignes = p.Resultats(std::string("[Cas]\n") + texte + "\n");
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_EQ(lignes[0], std::string("ÉCHEC Cas : ") + ecarts) << texte;
  }
}

// A fresh load for each case: what one case wrote is not there for the next.
TEST(Essais, CasesNeverLeakIntoEachOther) {
  Programme p;
  // The second case sets no memory, so it sees the zeros of the program's DB lines; a 3 left in
  // RESULTAT or 1s in TABLE would show that the first case had altered the shared programme.
  EXPECT_EQ(p.Resultats("[Écrit]\nDepuis = SOMME\nMemoire = TABLE: 1, 1, 1\nAttendu memoire = RESULTAT: 3\n"
                        "[Relit]\nDepuis = SOMME\nAttendu memoire = TABLE: 0, 0, 0\nAttendu memoire = RESULTAT: 0\n"),
            (std::vector<std::string>{"OK  Écrit (181 états T)", "OK  Relit (181 états T)"}));
}

// The line of what cannot be read, for a front end that goes there.
TEST(Essais, TheLineOfAFileThatCannotBeReadIsGivenApart) {
  Programme p;
  std::vector<TEssai> essais;
  std::string message;
  // Starts at a value that neither call should give, so a reader that leaves it untouched is
  // noticed.
  int ligne = -1;
  EXPECT_FALSE(LitLignesEssais(Programme::Lignes("[A]\nAppel = MULT8\nAttendus = HL=1\n"), "m.essais",
                               p.programme.Symboles, essais, message, &ligne));
  EXPECT_EQ(ligne, 3);
  EXPECT_FALSE(LitEssais(p.a.dossier / "absent.essais", p.programme.Symboles, essais, message, Disque(), &ligne));
  // 0 stands for a failure tied to no line, since real lines start at 1. The 3 from the call
  // before must be overwritten.
  EXPECT_EQ(ligne, 0);
}

// A project's test files: those its settings name, else every .essais
// beside it, by name; folders and other files are not.
TEST(Essais, AProjectsTestFilesAreTheSettingsOnesElseThoseBesideIt) {
  DossierTemp d;
  d.Ecrit("b.essais", "");
  d.Ecrit("A.ESSAIS", "");
  d.Ecrit("c.essais.txt", "");
  d.Ecrit("p.prj", "");
  // A folder whose name ends in .essais checks that the entry's kind is looked at, not just its
  // extension.
  std::filesystem::create_directory(d / "dossier.essais");
  const std::string dossier = d.Chemin().string() + "/";
  TReglagesSim r;
  EXPECT_EQ(FichiersEssaisProjet(d / "p.prj", r),
            (std::vector<std::string>{dossier + "A.ESSAIS", dossier + "b.essais"}));
  r.Essais = {"/ailleurs/x.essais"};
  // Names from the settings replace the search altogether and come back as given, although two
  // test files do lie beside the project.
  EXPECT_EQ(FichiersEssaisProjet(d / "p.prj", r), r.Essais);
  EXPECT_TRUE(FichiersEssaisProjet("", TReglagesSim{}).empty());
}

// A case set up on the debugger's session, as a front end opens it to step
// through: stopped at its start, registers, memory and inputs set, the
// return address pushed, its processor taken.
TEST(Essais, ACaseSetsUpADebuggersSessionAtItsStart) {
  Programme p;
  const std::vector<TEssai> essais =
      p.Lit("[A]\nAppel = SOMME\nProcesseur = 8080\nRegistres = A=5 HL=1234H SP=0F000H CY=1\n"
            "Memoire = TABLE: 1, 2, 3\nEntrees = 30H: 42H\n");
  ASSERT_EQ(essais.size(), 1u);
  TReglagesSim r;
  // An entry point other than the case's start, so that finding PC at SOMME below proves the case
  // decides where the session begins.
  r.Entree = p.Symbole("MULT8");
  TDebogueur d(p.programme, ReglagesEssai(r, essais[0]), nullptr);
  TEntreesEssai entrees;
  // MonteEssai prepares the session without running it and returns the addresses at which the case
  // ends; for Appel that is the one return address.
  const auto fins = MonteEssai(d.Session(), essais[0], entrees);
  const TSession& s = d.Session();
  EXPECT_EQ(s.Cpu.Modele, ModeleProcesseur::I8080);
  EXPECT_EQ(s.Cpu.Reg.PC, p.Symbole("SOMME"));
  EXPECT_EQ(s.Cpu.Reg[RegA], 5);
  EXPECT_EQ(s.Cpu.Reg.HL(), 0x1234);
  EXPECT_TRUE(s.Cpu.Reg[RegF] & DrapCY);
  // Pushing the return address takes two bytes, so SP goes from F000H to EFFEH.
  EXPECT_EQ(s.Cpu.Reg.SP, 0xEFFE);
  ASSERT_EQ(fins.size(), 1u);
  // The 8080 and 8085 keep the low byte of a pushed address at SP and the high byte above it;
  // putting the two together must give the end address.
  EXPECT_EQ(s.Machine.Memoire[0xEFFE] | s.Machine.Memoire[0xEFFF] << 8, fins[0]);
  EXPECT_EQ(s.Machine.Memoire[p.Symbole("TABLE") + 2], 3);
  EXPECT_EQ(entrees.Entree(0x30), 0x42);
  // The port had a single value, 42H; once its list is used up, a read gives FFH.
  EXPECT_EQ(entrees.Entree(0x30), 0xFF);
}

// The project's machine settings apply: read-only memory, the console port,
// the processor.
TEST(Essais, TheMachineSettingsApply) {
  Programme p;
  TReglagesSim r;
  // Both ends of a range are included, so this covers exactly the byte at RESULTAT. STA then has
  // no effect on it, and the case expects it still 0 though the sum is 6.
  r.MemoireMorte = {{p.Symbole("RESULTAT"), p.Symbole("RESULTAT")}};
  // Without a console port, 10H is an ordinary port: its reads give FFH, and the program sends
  // those two values back out, as the case expects.
  r.PortConsole.reset();
  r.Processeur = ModeleProcesseur::I8080;
  EXPECT_EQ(p.Resultats("[Somme]\nDepuis = SOMME\nMemoire = TABLE: 1, 2, 3\nAttendu memoire = RESULTAT: 0\n"
                        "Attendu sorties = 10H: 0FFH, 0FFH\nEtats = 187\n",
                        r),
            (std::vector<std::string>{"OK  Somme (187 états T)"}));
}

std::size_t Compte(const std::string& texte, const std::string& motif) {
  std::size_t n = 0;
  // The search resumes one character after each match, so overlapping matches would count too; the
  // tags looked for below cannot overlap themselves.
  for (auto p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + 1)) ++n;
  return n;
}

// The elements and attributes JUnit's schema requires, counts that agree,
// and text escaped.
TEST(Essais, TheJUnitReportHasWhatItsReadersRequire) {
  Programme p;
  TSuiteEssais suite;
  suite.Nom = "dossier/m.essais";
  // One case passes and two fail. With no registers given, MULT8 leaves by RZ with HL at 0, which
  // misses the expected 1; the third never ends and reaches its limit of 100 states.
  suite.Essais = p.Lit("[Bon <1>]\nAppel = MULT8\n[Mauvais & \"2\"]\nAppel = MULT8\nAttendu = HL=1\n"
                       "[Mauvais 3]\nDepuis = FIN\nLimite = 100\n");
  // Resultats is filled in the order of Essais, one result for each case, so a case and its result
  // share an index.
  for (const TEssai& e : suite.Essais) suite.Resultats.push_back(ExecuteEssai(p.programme, {}, e));
  // Passing the same suite twice makes the totals differ from those of one suite: 6 tests and 4
  // failures overall against 3 and 2 in each. A case that runs away counts as a failure, not as an
  // error.
  const std::string x = RapportJUnit({suite, suite});
  EXPECT_EQ(x.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites ", 0), 0u) << x;
  // The text searched for stops at the opening quote of time, because the duration is not a value
  // the test can fix.
  EXPECT_NE(x.find("<testsuites name=\"korvasm-sim\" tests=\"6\" failures=\"4\" errors=\"0\" time=\""),
            std::string::npos)
      << x;
  EXPECT_EQ(Compte(x, "<testsuite name=\"dossier/m.essais\" tests=\"3\" failures=\"2\" errors=\"0\" skipped=\"0\" time=\""),
            2u)
      << x;
  EXPECT_EQ(Compte(x, "<testcase name=\""), 6u);
  // The class name is the test file's name without its folder or extension: dossier/m.essais gives
  // m.
  EXPECT_EQ(Compte(x, "classname=\"m\" time=\""), 6u);
  EXPECT_EQ(Compte(x, "<failure message=\""), 4u);
  EXPECT_EQ(Compte(x, "</failure>"), 4u);
  // Names are free text from the test file, so <, >, & and quotes must be escaped or the attribute
  // would no longer be valid XML.
  EXPECT_NE(x.find("name=\"Bon &lt;1&gt;\""), std::string::npos) << x;
  EXPECT_NE(x.find("name=\"Mauvais &amp; &quot;2&quot;\""), std::string::npos) << x;
  EXPECT_NE(x.find("<failure message=\"HL attendu 0001H (1), obtenu 0000H (0)\" type=\"echec\">"),
            std::string::npos)
      << x;
  EXPECT_EQ(Compte(x, "</testsuite>"), 2u);
  EXPECT_TRUE(x.ends_with("</testsuites>\n"));
}

}  // namespace
}  // namespace korv::test
