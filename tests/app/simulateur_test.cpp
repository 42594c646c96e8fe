// The korvasm-sim program itself: its command line, exit status, console,
// final state and JSON, run as a user runs it.
#include <gtest/gtest.h>

#include "app/lancement.h"

namespace korv::test {
namespace {

// The path is pasted into the shell line as adjacent string literals, so KORVASM_SIM_BINAIRE has
// to be a literal. The single quotes keep a path with spaces in one word. The arguments go in
// unquoted, which lets a case group options, leave them empty or bring its own quotes, as '1;2'
// does.
Resultat Sim(const DossierTemp& d, const std::string& arguments) {
  return Execute(d, "'" KORVASM_SIM_BINAIRE "' " + arguments);
}

// A folder with the project p.prj over the source p.asm.
DossierTemp Projet(const std::string& source) {
  DossierTemp d;
  d.Ecrit("p.asm", source);
  // Only the source varies from test to test. The name p.asm and the line numbers of the source
  // reappear in traces, so text added at the head of the source would shift them.
  d.Ecrit("p.prj", "[Produit]\nProduit=Assembleur\n[Sources]\np.asm\n[Binaire]\np.bin\n");
  return d;
}

// Cuts a text into its lines, without their newlines. Only what a newline ends counts: "a\nb"
// gives one line, "a", and an empty text gives none. Empty lines are kept, so the counts the tests
// check include them.
std::vector<std::string> Lignes(const std::string& texte) {
  std::vector<std::string> r;
  std::size_t debut = 0;
  for (std::size_t p; (p = texte.find('\n', debut)) != std::string::npos; debut = p + 1)
    r.push_back(texte.substr(debut, p - debut));
  return r;
}

// A mistake on the command line gives status 64, nothing on standard output and exactly two lines
// of error: the reason, then the pointer to the help.
TEST(Simulateur, CommandLineMistakesPointToTheHelp) {
  DossierTemp d;
  // 76H is HLT, so each program would run and end at once if the mistake were let through. The HEX
  // file holds the same byte at address 0: 01H + 76H = 77H, whose two's complement is the checksum
  // 89H.
  d.Ecrit("p.bin", "\x76");
  d.Ecrit("p.hex", ":010000007689\n:00000001FF\n");
  d.Ecrit("p.com", "\xC9");
  // Each pair is the arguments and the start of the message after the program's name. The reason
  // is compared as a prefix, so it may stop before the value that the message quotes. 65536 and
  // 10000H are both one past the last address, while C000H fails for its form: a number has to
  // begin with a digit, as 0C000H does in the next test.
  const std::pair<const char*, const char*> cas[] = {
      {"--foo p.bin", "option inconnue : --foo"},
      {"-x p.bin", "option inconnue : -x"},
      {"", "aucun programme à exécuter"},
      {"-q", "aucun programme à exécuter"},
      {"p.bin p.hex", "un seul programme à la fois"},
      {"p.bin --arret", "l'option --arret attend une valeur"},
      {"--json=1 p.bin", "l'option --json ne prend pas de valeur"},
      {"--chargement 10000H p.bin", "--chargement : adresse hors de 0000H..0FFFFH"},
      {"--chargement 65536 p.bin", "--chargement : adresse hors de 0000H..0FFFFH"},
      {"--chargement C000H p.bin", "--chargement : adresse incorrecte : « C000H »"},
      {"--chargement 12G p.bin", "--chargement : adresse incorrecte"},
      {"--chargement 0xG p.bin", "--chargement : adresse incorrecte"},
      {"--chargement 99999999999999999999 p.bin", "--chargement : adresse incorrecte"},
      {"--arret 1FFFFH p.bin", "--arret : adresse hors de"},
      {"--debut 8Q9 p.bin", "--debut : adresse incorrecte"},
      {"--rom 10-5 p.bin", "--rom : plage vide"},
      {"--rom 10 p.bin", "--rom : plage attendue sous la forme DEBUT-FIN"},
      {"--rom 0-10000H p.bin", "--rom : adresse hors de"},
      {"--console 100H p.bin", "--console : port incorrect"},
      {"--console X p.bin", "--console : port incorrect"},
      {"--max-etats 0 p.bin", "--max-etats : nombre d'états T incorrect"},
      // A value is read to its end, never in part.
      {"--max-etats 1000==5 p.bin", "--max-etats : nombre d'états T incorrect : « 1000==5 »"},
      {"--arret A==5 p.bin", "--arret : adresse incorrecte : « A==5 »"},
      {"--debut 100H+1 p.bin", "--debut : adresse incorrecte : « 100H+1 »"},
      {"--console '1;2' p.bin", "--console : port incorrect (0 à 0FFH) : « 1;2 »"},
      {"--interruption RST8.5@10 p.bin", "--interruption : interruption attendue"},
      {"--interruption INTR:8@10 p.bin", "--interruption : interruption attendue"},
      {"--interruption TRAP@10/0 p.bin", "--interruption : interruption attendue"},
      {"--interruption TRAP p.bin", "--interruption : interruption attendue"},
      {"--horloge 0 p.bin", "--horloge : fréquence incorrecte"},
      {"--horloge 1.2.3 p.bin", "--horloge : fréquence incorrecte"},
      {"--horloge 5000 p.bin", "--horloge : fréquence incorrecte"},
      {"--trace= p.bin", "--trace : nom de fichier attendu"},
      {"--cpm --chargement 100H p.com", "--chargement ne va pas avec --cpm"},
      {"--chargement 0 p.hex", "--chargement ne vaut que pour un binaire"},
      {"--processeur 8086 p.bin", "--processeur : processeur inconnu (8085 ou 8080) : « 8086 »"},
      {"p.bin --processeur", "l'option --processeur attend une valeur"},
      {"--processeur 8080 --interruption TRAP@10 p.bin", "--interruption : le 8080 n'a que INTR"},
      {"--interruption RST5.5@10 --processeur=8080 p.bin", "--interruption : le 8080 n'a que INTR"},
  };
  for (const auto& [arguments, raison] : cas) {
    const Resultat r = Sim(d, arguments);
    EXPECT_EQ(r.code, 64) << arguments;
    EXPECT_EQ(r.sortie, "") << arguments;
    const auto lignes = Lignes(r.erreur);
    // This has to be an ASSERT: with fewer than two lines, the indexing below would read past the
    // end of the vector.
    ASSERT_EQ(lignes.size(), 2u) << arguments << "\n" << r.erreur;
    EXPECT_TRUE(lignes[0].starts_with(std::string("korvasm-sim : ") + raison)) << lignes[0];
    EXPECT_EQ(lignes[1], "Essayez « korvasm-sim --help » pour plus d'informations.");
  }
}

TEST(Simulateur, NumbersAreReadAsTheAssemblerReadsThem) {
  // A HLT at C000H; everything else is zeros (NOP).
  DossierTemp d;
  // The single byte is placed by --chargement. A run from C000H and a run that slides there
  // through the NOPs both end with PC at C001H, one past the HLT, so that value shows where the
  // byte was loaded.
  d.Ecrit("p.bin", "\x76");
  // All are the same number, 49152: in octal 1×32768 + 4×4096, in binary 32768 + 16384. H, Q, X
  // and N are the suffixes for hexadecimal, octal, binary and decimal, and the case of the letters
  // does not count.
  for (const char* adresse : {"0C000H", "0c000h", "49152", "0xC000", "0XC000", "140000Q", "1100000000000000X",
                              "49152N"}) {
    const Resultat r = Sim(d, std::string("--chargement ") + adresse + " p.bin");
    EXPECT_EQ(r.code, 0) << adresse << r.erreur;
    EXPECT_NE(r.erreur.find("PC=C001"), std::string::npos) << adresse << r.erreur;
  }
  // Joined values, short options grouped, and the options that take any number.
  const char* bons[] = {
      "--chargement=0C000H p.bin",       "-qa0C000H --chargement 0C000H p.bin",
      "--rom 0-0FFFFH --chargement 0C000H p.bin", "--console 0FFH --chargement 0C000H p.bin",
      "--interruption INTR:7@100/50 --chargement 0C000H p.bin",
      "--interruption rst7.5@0 --chargement 0C000H p.bin", "--horloge 6 --chargement 0C000H p.bin",
      "--horloge 1,5 --chargement 0C000H p.bin", "--max-etats 1 --chargement 0C000H p.bin",
      "--chargement 0C000H -- p.bin",
      "--processeur 8080 --interruption INTR:7@100 --chargement 0C000H p.bin",
      "--processeur=8085 --interruption TRAP@100 --chargement 0C000H p.bin",
  };
  // Only status 64 is ruled out, because the question is whether the command line is accepted. A
  // breakpoint or a limit of one T-state may end a run with another status than 0.
  for (const char* arguments : bons) EXPECT_NE(Sim(d, arguments).code, 64) << arguments;
}

TEST(Simulateur, HelpAndVersion) {
  DossierTemp d;
  Resultat r = Sim(d, "--help");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.sortie.starts_with("Utilisation : korvasm-sim [OPTIONS] PROGRAMME\n"));
  for (const char* option : {"--chargement", "--debut", "--arret", "--max-etats", "--rom", "--console",
                             "--interruption", "--horloge", "--trace", "--json", "--cpm", "--silencieux",
                             "--processeur"})
    EXPECT_NE(r.sortie.find(option), std::string::npos) << option;
  // The short form must give the very text of the long one. r still holds the result of --help
  // here and is replaced just after.
  EXPECT_EQ(Sim(d, "-h").sortie, r.sortie);
  r = Sim(d, "-V");
  EXPECT_EQ(r.code, 0);
  // Only the name is checked, so a change of version number does not break the test.
  EXPECT_TRUE(r.sortie.starts_with("korvasm-sim "));
}

TEST(Simulateur, TheFinalStateOnStandardError) {
  DossierTemp d = Projet("\tORG\t100H\nDEBUT\tMVI\tA,81H\n\tORA\tA\nFIN\tHLT\n");
  // At 1 MHz a T-state lasts one microsecond, so the 16 T-states read directly as 0,000016 s. The
  // code takes 0100H to 0103H, hence PC=0104 after the HLT, named FIN+1. 81H has its top bit set
  // and two bits at one, which gives S=1 and even parity, P=1.
  const Resultat r = Sim(d, "--horloge 1 p.prj");
  EXPECT_EQ(r.code, 0);
  // MVI 7, ORA 4, HLT 5.
  EXPECT_EQ(Lignes(r.erreur),
            (std::vector<std::string>{"Arrêt : HLT", "A=81 B=00 C=00 D=00 E=00 H=00 L=00 SP=0000 PC=0104 (FIN+1)",
                                      "Drapeaux : S=1 Z=0 K=1 AC=0 P=1 V=0 CY=0", "Instructions : 3",
                                      "États T : 16", "Temps à 1 MHz : 0,000016 s"}));
  // The assembly's messages on standard output, as korvasm shows them.
  EXPECT_NE(r.sortie.find("Fin d'assemblage\n"), std::string::npos);
  // With -q a run that ends well says nothing at all: neither the assembly's messages nor the
  // summary appear.
  const Resultat q = Sim(d, "-q p.prj");
  EXPECT_EQ(q.code, 0);
  EXPECT_EQ(q.sortie, "");
  EXPECT_EQ(q.erreur, "");
  // Without --horloge the clock is 3.072 MHz: 16 / 3.072 is about 5.2 microseconds, shown as
  // 0,000005 s with six decimals.
  EXPECT_NE(Sim(d, "p.prj").erreur.find("Temps à 3,072 MHz : 0,000005 s"), std::string::npos);
}

// The 8080 counts its own T-states and has neither K nor V.
TEST(Simulateur, TheFinalStateOfAnEightyEighty) {
  DossierTemp d = Projet("\tORG\t100H\nDEBUT\tMVI\tA,81H\n\tORA\tA\nFIN\tHLT\n");
  // -q does not silence the JSON, which is the result asked for. The whole object of flags is
  // compared, braces included, so a K or V slipped among them would fail the test.
  const Resultat r = Sim(d, "-q --processeur 8080 --json p.prj");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.sortie.find("\"drapeaux\":{\"S\":1,\"Z\":0,\"AC\":0,\"P\":1,\"CY\":0}"), std::string::npos)
      << r.sortie;
  const Resultat t = Sim(d, "--processeur 8080 --horloge 1 p.prj");
  EXPECT_EQ(t.code, 0);
  // MVI 7, ORA 4, HLT 7.
  const auto lignes = Lignes(t.erreur);
  ASSERT_EQ(lignes.size(), 6u) << t.erreur;
  EXPECT_EQ(lignes[2], "Drapeaux : S=1 Z=0 AC=0 P=1 CY=0");
  EXPECT_EQ(lignes[4], "États T : 18");
}

// --essais on a project: one line per case, the summary alone on the last
// line, the exit status, the project's settings, the JUnit report and the
// trace of the first failing case.
TEST(Simulateur, TestFilesRunTheirCasesOnTheProject) {
  // DOUBLE costs 4 + 4 + 10 = 18 T-states on the 8085 and turns 21 into 42. Its three instructions
  // are one byte each, which puts LENT at 0103H. LENT jumps to itself, so nothing but a limit can
  // end a case that starts there.
  DossierTemp d = Projet("\tORG\t100H\nDOUBLE\tMOV\tB,A\n\tADD\tB\n\tRET\nLENT\tJMP\tLENT\n");
  d.Ecrit("bons.essais", "[Double]\nAppel = DOUBLE\nRegistres = A=21\nAttendu = A=42 B=21 CY=0\nEtats = 18\n");
  d.Ecrit("mauvais.essais",
          "[Faux]\nAppel = DOUBLE\nRegistres = A=1\nAttendu = A=3\n[Lent]\nDepuis = LENT\nLimite = 100\n");
  Resultat r = Sim(d, "--essais bons.essais p.prj");
  EXPECT_EQ(r.code, 0) << r.erreur;
  EXPECT_EQ(r.sortie, "OK  Double (18 états T)\n1 réussis, 0 échoués\n");
  EXPECT_EQ(r.erreur, "");

  // --essais may be repeated, with its value joined or apart, and the files run in the order
  // given. A failing case does not stop those after it: Faux gets 1 + 1 = 2 where 3 is expected,
  // then Lent still runs to its limit of 100 T-states.
  r = Sim(d, "--essais bons.essais --essais=mauvais.essais --junit r.xml --trace t.txt p.prj");
  EXPECT_EQ(r.code, 1) << r.erreur;
  EXPECT_EQ(Lignes(r.sortie), (std::vector<std::string>{
                                  "OK  Double (18 états T)", "ÉCHEC Faux : A attendu 03H (3), obtenu 02H (2)",
                                  "ÉCHEC Lent : emballement : pas fini après 100 états T, PC en 0103H (LENT)",
                                  "1 réussis, 2 échoués"}));
  // The counts are checked at both levels: three cases for the whole report, and two for
  // mauvais.essais, where both fail.
  const std::string xml = d.Lit("r.xml");
  EXPECT_NE(xml.find("<testsuites name=\"korvasm-sim\" tests=\"3\" failures=\"2\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<testsuite name=\"mauvais.essais\" tests=\"2\" failures=\"2\""), std::string::npos) << xml;
  // The trace is the first failing case's: MOV, ADD, RET from DOUBLE.
  const auto trace = Lignes(d.Lit("t.txt"));
  // One heading and three instructions. Lent fails too, but its jumps at 0103H must not be in the
  // file, and neither must the passing run of Double.
  ASSERT_EQ(trace.size(), 4u) << d.Lit("t.txt");
  // One-byte instructions from 0100H: the line after the heading begins with 0100, the next with
  // 0101, the last with 0102.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(trace[i + 1].starts_with("010" + std::to_string(i))) << trace[i + 1];

  // The project's settings: the 8080, unless the command line says otherwise.
  d.Ecrit("p.sim", "[Simulation]\nProcesseur=8080\n");
  // No option names p.sim: it is found from the project's name. MOV between registers takes 5
  // T-states on the 8080 against 4 on the 8085, so the same case now costs 5 + 4 + 10 = 19 and
  // fails on its Etats alone.
  r = Sim(d, "--essais bons.essais p.prj");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.sortie, "ÉCHEC Double : états T attendus 18, obtenus 19\n0 réussis, 1 échoués\n");
  r = Sim(d, "--processeur 8085 --essais bons.essais p.prj");
  EXPECT_EQ(r.code, 0) << r.sortie;
}

TEST(Simulateur, ATestFileThatCannotBeUnderstoodRunsNothing) {
  DossierTemp d = Projet("\tORG\t100H\nDOUBLE\tADD\tA\n\tRET\n");
  d.Ecrit("bons.essais", "[Double]\nAppel = DOUBLE\n");
  // The key is Attendu, without a final s. The message quotes the key in lower case, whatever its
  // spelling in the file.
  d.Ecrit("faux.essais", "[Double]\nAppel = DOUBLE\nAttendus = A=1\n");
  // The first pair puts a good file before the bad one: the empty standard output shows that the
  // good file's case was not run either. The others are a missing test file and reports or traces
  // aimed at a test file, the project's settings or a folder. Where the expected text is only the
  // program's name, the wording of the reason is left open.
  const std::pair<const char*, const char*> cas[] = {
      {"--essais bons.essais --essais faux.essais p.prj",
       "korvasm-sim : Fichier faux.essais, ligne 3 : clé inconnue : « attendus »\n"},
      {"--essais absent.essais p.prj", "korvasm-sim : "},
      {"--essais bons.essais --junit bons.essais p.prj", "korvasm-sim : "},
      {"--essais bons.essais --junit p.sim p.prj",
       "korvasm-sim : Impossible d'écrire p.sim : c'est le fichier des réglages du projet"},
      {"--essais bons.essais --trace ./p.sim p.prj",
       "korvasm-sim : Impossible d'écrire ./p.sim : c'est le fichier des réglages du projet"},
      {"--essais bons.essais --junit . p.prj", "korvasm-sim : Impossible d'écrire . : c'est un dossier"},
  };
  for (const auto& [arguments, erreur] : cas) {
    const Resultat r = Sim(d, arguments);
    EXPECT_EQ(r.code, 2) << arguments;
    EXPECT_EQ(r.sortie, "") << arguments;
    EXPECT_TRUE(r.erreur.starts_with(erreur)) << arguments << "\n" << r.erreur;
  }
  EXPECT_EQ(d.Lit("bons.essais"), "[Double]\nAppel = DOUBLE\n");  // never written over
  // p.sim is refused as an output although it does not exist yet, and the refusal must not leave
  // an empty one behind. Later runs would otherwise read it as the project's settings.
  EXPECT_FALSE(d.Existe("p.sim"));
  DossierTemp e = Projet("\tORG\t100H\nDOUBLE\tADD\tA\n\tRET\n");
  e.Ecrit("bons.essais", "[Double]\nAppel = DOUBLE\n");
  // A second folder is used because the runs in d need p.sim to be absent.
  e.Ecrit("p.sim", "n'importe quoi\n");
  const Resultat r = Sim(e, "--essais bons.essais p.prj");
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(r.erreur.starts_with("korvasm-sim : Fichier p.sim, ligne 1 : ")) << r.erreur;
  // These are combinations of options that cannot go together, or an empty value: status 64, as
  // for other command line mistakes, where a file that cannot be used gives 2.
  const std::pair<const char*, const char*> refus[] = {
      {"--junit r.xml p.prj", "--junit ne va qu'avec --essais"},
      {"--essais bons.essais --json p.prj", "--essais ne va pas avec"},
      {"--essais bons.essais --rom 0-10H p.prj", "--essais ne va pas avec"},
      {"--essais= p.prj", "--essais : nom de fichier attendu"},
  };
  for (const auto& [arguments, raison] : refus) {
    const Resultat r = Sim(d, arguments);
    EXPECT_EQ(r.code, 64) << arguments;
    EXPECT_TRUE(r.erreur.starts_with(std::string("korvasm-sim : ") + raison)) << arguments << "\n" << r.erreur;
  }
}

// Status 0 is for a program that halted, 1 for a run stopped before that or a project with errors,
// 2 for a file that cannot be used, 64 for the command line. An unknown label is a command line
// mistake even though it takes the program's symbols to find it out. In Debut, the count of one
// instruction shows that the run began at SUITE: from address 0 the JMP would loop for ever.
TEST(Simulateur, ExitStatusTellsHowTheRunEnded) {
  struct Cas {
    const char* nom;
    const char* source;
    const char* arguments;
    int code;
    const char* texte;  // on standard error
  } cas[] = {
      {"Halte", "\tHLT\n", "p.prj", 0, "Arrêt : HLT"},
      {"Limite", "BOUCLE\tJMP\tBOUCLE\n", "--max-etats 1000 p.prj", 1, "Arrêt : limite d'états T atteinte"},
      {"Arret", "\tNOP\n\tNOP\nICI\tNOP\n\tHLT\n", "--arret 2 p.prj", 1, "Arrêt : point d'arrêt en 0002H (ICI)"},
      {"ArretEtiquette", "\tNOP\n\tNOP\nICI\tNOP\n\tHLT\n", "--arret ici p.prj", 1, "point d'arrêt en 0002H (ICI)"},
      {"EtiquetteInconnue", "\tHLT\n", "--arret LA p.prj", 64, "korvasm-sim : --arret : étiquette inconnue : « LA »"},
      {"Debut", "\tJMP\t0\nSUITE\tHLT\n", "--debut SUITE p.prj", 0, "Instructions : 1"},
      {"Erreurs", "\tMOV\tA\n", "p.prj", 1, "korvasm-sim : Le projet p.prj a des erreurs : rien à exécuter"},
      {"Absent", "\tHLT\n", "absent.bin", 2, "korvasm-sim : Impossible de lire le fichier absent.bin"},
      {"Dossier", "\tHLT\n", ".", 2, "korvasm-sim : Impossible de lire le fichier ."},
      {"PasUnProjet", "\tHLT\n", "p.asm.prj", 2, "n'est pas un projet pour l'assembleur"},
      {"PasUnHex", "\tHLT\n", "p.asm.hex", 2, "n'est pas un fichier Intel HEX"},
      {"Vide", "\tHLT\n", "vide.bin", 2, "est vide : aucun octet à charger"},
      {"TropLoin", "\tHLT\n", "--chargement 0FFFFH deux.bin", 2, "ne tient pas en FFFFH"},
      {"SymbolesAbsents", "\tHLT\n", "--arret DEBUT deux.bin", 64, "ce programme n'a pas de symboles"},
  };
  for (const auto& c : cas) {
    // Each case gets a fresh folder, so no case can read a binary that an earlier one assembled.
    DossierTemp d = Projet(c.source);
    // The extension decides how a file is read. These two have a known extension over a content
    // that does not fit it, so they must be refused and not loaded as plain bytes.
    d.Ecrit("p.asm.prj", "Ceci n'est pas un projet\n");
    d.Ecrit("p.asm.hex", "Ceci n'est pas un fichier HEX\n");
    d.Ecrit("vide.bin", "");
    // Two bytes are needed for TropLoin: loaded at FFFFH, the second would fall past the end of
    // memory. A plain binary also has no labels, which SymbolesAbsents relies on.
    d.Ecrit("deux.bin", "\x76\x76");
    const Resultat r = Sim(d, c.arguments);
    EXPECT_EQ(r.code, c.code) << c.nom << "\n" << r.erreur;
    EXPECT_NE(r.erreur.find(c.texte), std::string::npos) << c.nom << "\n" << r.erreur;
  }
}

TEST(Simulateur, HexRefusalNamesTheLine) {
  DossierTemp d;
  // The bytes of the second record add up to 01H + 01H + 76H = 78H, so its checksum should be 88H.
  // The first record is right, but the file is refused as a whole and nothing runs.
  d.Ecrit("p.hex", ":010000007689\n:0100010076FF\n:00000001FF\n");
  const Resultat r = Sim(d, "p.hex");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.erreur, "korvasm-sim : Fichier p.hex, ligne 2 : somme de contrôle incorrecte (FFH lu, 88H attendu)\n");
}

TEST(Simulateur, TheConsolePortShowsTheKorvelsAccentedLetters) {
  std::string source = "\tMVI\tA,'A'\n\tOUT\t0F0H\n";
  // The sixteen codes 10H to 1FH are written in decimal, 16 to 31, one MVI and OUT for each. They
  // come out as the sixteen accented letters in the order expected below.
  for (int code = 0x10; code < 0x20; ++code)
    source += "\tMVI\tA," + std::to_string(code) + "\n\tOUT\t0F0H\n";
  // 0AH stays a plain newline. The last letter is written as a character in the source, which
  // checks that the assembler and the console agree on its code.
  source += "\tMVI\tA,0AH\n\tOUT\t0F0H\n\tMVI\tA,'é'\n\tOUT\t0F0H\n\tHLT\n";
  DossierTemp d = Projet(source);
  const Resultat r = Sim(d, "-q --console 0F0H p.prj");
  EXPECT_EQ(r.code, 0) << r.erreur;
  EXPECT_EQ(r.sortie, "Aàèùûâêôîéœçäïöüë\né");
  // Without the console, OUT writes nowhere.
  EXPECT_EQ(Sim(d, "-q p.prj").sortie, "");
}

TEST(Simulateur, TheConsolePortReadsStandardInput) {
  // Echoes what it reads until 00H, the end of the input.
  DossierTemp d = Projet("ECHO\tIN\t1\n\tORA\tA\n\tJZ\tFIN\n\tOUT\t1\n\tJMP\tECHO\nFIN\tHLT\n");
  // IN leaves the flags alone, so the program needs its ORA A to see the 00H. That byte is what
  // ends the loop: without it at the end of the input, the echo would never reach FIN. The
  // accented letter must come back whole.
  Resultat r = Execute(d, "printf 'xyé' | '" KORVASM_SIM_BINAIRE "' -q --console 1 p.prj");
  EXPECT_EQ(r.code, 0) << r.erreur;
  EXPECT_EQ(r.sortie, "xyé");
  r = Execute(d, "'" KORVASM_SIM_BINAIRE "' -q --console 1 p.prj </dev/null");
  EXPECT_EQ(r.code, 0) << r.erreur;
  EXPECT_EQ(r.sortie, "");
}

TEST(Simulateur, WritesToReadOnlyMemoryAreRefusedAndTheRunGoesOn) {
  // 8000H is written twice and 8001H once. One line per address is expected, not one per write, so
  // the stop reason comes third. The LDA then reads back what the memory really holds, in place of
  // the 5 still in A.
  DossierTemp d = Projet("\tMVI\tA,5\n\tSTA\t8000H\n\tSTA\t8000H\n\tSTA\t8001H\n\tLDA\t8000H\n\tHLT\n");
  const Resultat r = Sim(d, "--rom 8000H-80FFH p.prj");
  EXPECT_EQ(r.code, 0);
  const auto lignes = Lignes(r.erreur);
  ASSERT_GE(lignes.size(), 3u);
  EXPECT_EQ(lignes[0], "Écriture refusée en mémoire morte : 8000H");
  EXPECT_EQ(lignes[1], "Écriture refusée en mémoire morte : 8001H");
  EXPECT_EQ(lignes[2], "Arrêt : HLT");
  EXPECT_NE(r.erreur.find("A=00 "), std::string::npos);  // the ROM kept its zero
}

TEST(Simulateur, InterruptsAreRaisedAtTheirTime) {
  // RST 7.5 unmasked: its routine at 003CH halts. The image is one block:
  // DS fills up to the vector.
  const char* source =
      "\tJMP\tDEBUT\n\tDS\t3CH-3\n\tHLT\n"
      "DEBUT\tLXI\tSP,1000H\n\tMVI\tA,08H\n\tSIM\n\tEI\nBOUCLE\tJMP\tBOUCLE\n";
  // JMP takes 3 bytes and DS the 57 up to 3CH, so the HLT sits right on the vector of RST 7.5 and
  // DEBUT follows at 3DH. SIM with 08H sets the masks with all three mask bits at zero, which
  // opens RST 5.5, 6.5 and 7.5 together. BOUCLE never ends by itself: status 0 means that an
  // interrupt was taken.
  DossierTemp d = Projet(source);
  Resultat r = Sim(d, "--interruption RST7.5@1000 --max-etats 100000 p.prj");
  EXPECT_EQ(r.code, 0) << r.erreur;
  // The HLT is at 3CH, so PC stops one past it.
  EXPECT_NE(r.erreur.find("PC=003D"), std::string::npos) << r.erreur;
  // Periodic, the first one at 0: the same end.
  r = Sim(d, "--interruption RST7.5@0/500 --max-etats 100000 p.prj");
  EXPECT_EQ(r.code, 0) << r.erreur;
  // RST 6.5 goes to 0034H, where the loop's zeros run on to the HLT.
  r = Sim(d, "--interruption RST6.5@1000 --max-etats 100000 p.prj");
  EXPECT_EQ(r.code, 0) << r.erreur;
  // From 34H the run crosses the eight zero bytes up to 3BH, which are NOPs, and ends on the same
  // HLT at 3CH.
  EXPECT_NE(r.erreur.find("PC=003D"), std::string::npos) << r.erreur;
  // Nothing raised: the loop runs to the limit.
  r = Sim(d, "--max-etats 5000 p.prj");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.erreur.find("Arrêt : limite d'états T atteinte"), std::string::npos) << r.erreur;
  EXPECT_NE(r.erreur.find("PC=") , std::string::npos);
}

TEST(Simulateur, CpmProgramPrintsWithFunctionNineAndEndsByRet) {
  DossierTemp d;
  // Function 9 prints the text that DE points to, up to the '$', which is not printed itself. The
  // RET goes back to whoever started the program, which is how a CP/M program may end without a
  // system call.
  d.Ecrit("c.asm", "\tORG\t100H\n\tMVI\tC,9\n\tLXI\tD,TEXTE\n\tCALL\t5\n\tRET\nTEXTE\tDB\t'Bonjour',0DH,0AH,'$'\n");
  // MVI takes 0100H and 0101H, so the CALL named in the message is at 0102H.
  d.Ecrit("u.asm", "\tORG\t100H\n\tMVI\tC,20\n\tCALL\t5\n\tRET\n");
  ASSERT_EQ(Lance(d, "-o c.com c.asm").code, 0);
  ASSERT_EQ(Lance(d, "-o u.com u.asm").code, 0);
  Resultat r = Sim(d, "--cpm c.com");
  EXPECT_EQ(r.code, 0) << r.erreur;
  EXPECT_EQ(r.sortie, "Bonjour\r\n");
  EXPECT_TRUE(r.erreur.starts_with("Arrêt : fin du programme CP/M\n")) << r.erreur;
  r = Sim(d, "--cpm u.com");
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.erreur.starts_with("Arrêt : appel système CP/M non pris en charge : fonction 20 (14H), "
                                   "appelée par l'instruction en 0102H\n"))
      << r.erreur;
  // -q silences the summary but not a failure: the same reason is still given, this time after the
  // program's name and with no registers below it.
  r = Sim(d, "-q --cpm u.com");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.erreur, "korvasm-sim : appel système CP/M non pris en charge : fonction 20 (14H), "
                      "appelée par l'instruction en 0102H\n");
}

TEST(Simulateur, JsonGivesOneObjectOnStandardOutput) {
  if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 absent";
  // The values expected from the script follow from this source. The accented letter has code 18H,
  // 24 in decimal. The HLT is at 0107H, so PC ends at 0108H, 264. The T-states are 7 + 10 + 13 + 5
  // = 35, and the STA to 10H, inside the ROM range, gives the refused address 16.
  DossierTemp d = Projet("\tORG\t100H\n\tMVI\tA,'é'\n\tOUT\t1\n\tSTA\t10H\nFIN\tHLT\n");
  d.Ecrit("lit.py",
          "import json, sys\n"
          "d = json.load(open('j.json'))\n"
          "print(d['raison'], d['code_sortie'], d['registres']['A'], d['registres']['PC'], d['pc_nom'],\n"
          "      d['drapeaux']['Z'], d['instructions'], d['etats'], d['ecritures_refusees'], d['console'] == 'é',\n"
          "      d['horloge_mhz'], d['temps_s'] > 0)\n");
  const Resultat r = Sim(d, "--json --console 1 --rom 0-0FFH p.prj");
  EXPECT_EQ(r.code, 0);
  // The assembly's messages go to standard error with --json.
  EXPECT_NE(r.erreur.find("Fin d'assemblage"), std::string::npos);
  // The output goes through a real JSON reader, which fails on a stray message before or after the
  // object. The file has to be written before the script is run.
  d.Ecrit("j.json", r.sortie);
  const Resultat py = Execute(d, "python3 lit.py");
  EXPECT_EQ(py.sortie, "hlt 0 24 264 FIN+1 0 4 35 [16] True 3.072 True\n") << r.sortie << py.erreur;
}

TEST(Simulateur, TheTraceNamesLabelsAndLines) {
  // DCR is at 0102H and JNZ at 0103H, hence the name BOUCLE+1 and the bytes C2 02 01, the address
  // low byte first. A reaches zero on the first pass, so the jump is not taken: four instructions
  // and the heading make five lines.
  DossierTemp d = Projet("\tORG\t100H\nDEBUT\tMVI\tA,1\nBOUCLE\tDCR\tA\n\tJNZ\tBOUCLE\n\tHLT\n");
  const Resultat r = Sim(d, "-q --trace t.txt p.prj");
  EXPECT_EQ(r.code, 0) << r.erreur;
  const auto lignes = Lignes(d.Lit("t.txt"));
  ASSERT_EQ(lignes.size(), 5u);
  EXPECT_TRUE(lignes[0].starts_with("ADR   ÉTIQUETTE   SOURCE   OCTETS    INSTRUCTION")) << lignes[0];
  // The state before JNZ: A decremented to zero (Z, AC, P), after MVI 7 and DCR 4.
  EXPECT_EQ(lignes[3], "0103  BOUCLE+1    p.asm:4  C2 02 01  JNZ BOUCLE                00 00 00 00 00 00 00 0000  .Z.AP..  11");
}

// Starts the simulator in the background, waits (a bounded while) for its
// standard output to show texte, sends it SIGINT; gives its exit status and
// standard error.
Resultat Interrompt(const DossierTemp& d, const std::string& arguments, const std::string& texte) {
  // An old sim.out is removed first, or its text would end the wait before the new run has
  // printed. The wait is at most 600 × 0.05 = 30 s. texte is a grep pattern inside single quotes,
  // so it must hold no quote. A shell without job control starts a background command with SIGINT
  // ignored, so the simulator has to set its own handling to be stopped. The status is echoed
  // before the errors, which makes it the first line of the result.
  return Execute(d, "{ rm -f sim.out; '" KORVASM_SIM_BINAIRE "' " + arguments + " >sim.out 2>sim.err & pid=$!; n=0; "
                    "while ! grep -q '" + texte + "' sim.out && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done; "
                    "kill -INT $pid; wait $pid; echo $?; cat sim.err; }");
}

TEST(Simulateur, CtrlCStopsTheRunAndPrintsTheState) {
  // Prints a line, then loops (for ever but for the limit, a safety net).
  DossierTemp d = Projet("\tMVI\tA,'!'\n\tOUT\t1\n\tMVI\tA,0AH\n\tOUT\t1\nBOUCLE\tJMP\tBOUCLE\n");
  Resultat r = Interrompt(d, "-q --console 1 --max-etats 100000000000 p.prj", "!");
  // With -q only the status echoed by the shell is left: 1, and no summary.
  EXPECT_EQ(r.sortie, "1\n");
  r = Interrompt(d, "--console 1 --max-etats 100000000000 p.prj", "!");
  const auto lignes = Lignes(r.sortie);
  ASSERT_GE(lignes.size(), 3u) << r.sortie;
  EXPECT_EQ(lignes[0], "1");
  EXPECT_EQ(lignes[1], "Arrêt : interrompu par l'utilisateur");
  // The loop is a single JMP to itself, so PC is at BOUCLE wherever the signal falls between two
  // instructions, and the label comes without an offset.
  EXPECT_TRUE(lignes[2].ends_with("(BOUCLE)")) << lignes[2];
}

}  // namespace
}  // namespace korv::test
