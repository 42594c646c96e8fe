// The simulation's console between two threads, the Korvel's letters both
// ways, the numbers typed while a run goes on, and the disassembly's start
// before PC.
#include <gmock/gmock.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <thread>

#include "lecture/expression.h"
#include "ui/simulation/console_simulation.h"
#include "ui/simulation/etat_simulation.h"
#include "ui/simulation/execution_simulation.h"
#include "ui/simulation/fenetre_simulation.h"
#include "ui/simulation/vue_console.h"
#include "ui/simulation/vue_desassemblage.h"
#include "ui/simulation/vue_ports.h"

namespace korv::ui::test {
namespace {

using ::testing::ElementsAre;

TEST(ConsoleSimulation, LesLettresAccentueesVontEtViennentCommeLAssembleurLesCode) {
  const QString lettres = QStringLiteral("àèùûâêôîéœçäïöüë");
  const std::string codes = CodesKorvel(lettres);
  ASSERT_EQ(codes.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    // The assembler's own code of each letter in a string.
    EXPECT_EQ(static_cast<char32_t>(static_cast<std::uint8_t>(codes[i])),
              TransposeAccent(lettres.toUcs4()[i]));
  }
  EXPECT_EQ(TexteKorvel(codes), lettres);
  EXPECT_EQ(TexteKorvel("A\nb\x07" "c"), QStringLiteral("A\nbc"));  // a bell shows nothing
  EXPECT_EQ(CodesKorvel(QStringLiteral("a\n")), std::string("a\r"));
}

TEST(ConsoleSimulation, UneLectureAttendLaToucheDUnAutreFil) {
  TConsoleSimulation console;
  EXPECT_FALSE(console.Pret());
  int lu = -2;
  std::thread lecteur([&] { lu = console.Lit(); });
  while (!console.AttendTouche()) std::this_thread::yield();
  console.Tape("x");
  lecteur.join();
  EXPECT_EQ(lu, 'x');
  console.Tape("yz");
  EXPECT_TRUE(console.Pret());
  EXPECT_EQ(console.Lit(), 'y');
  console.Vide();
  EXPECT_FALSE(console.Pret());
}

// Released, a read waiting gives up: no character, and no end of the input.
TEST(ConsoleSimulation, LibererRendUneLectureEnAttente) {
  TConsoleSimulation console;
  int lu = 'x';
  std::thread lecteur([&] { lu = console.Lit(); });
  while (!console.AttendTouche()) std::this_thread::yield();
  console.Libere();
  lecteur.join();
  EXPECT_EQ(lu, korv::IConsole::Abandon);
  // Until rearmed, a read gives up at once.
  EXPECT_EQ(console.Lit(), korv::IConsole::Abandon);
  console.Rearme();
  console.Tape("k");
  EXPECT_EQ(console.Lit(), 'k');
}

TEST(ConsoleSimulation, CeQueLeProgrammeEcritSePrendUneFois) {
  TConsoleSimulation console;
  for (char c : std::string("Salut")) console.Ecrit(static_cast<std::uint8_t>(c));
  EXPECT_EQ(console.PrendSortie(), "Salut");
  EXPECT_EQ(console.PrendSortie(), "");
}

TEST(ConsoleSimulation, LeVoletGardeUnTexteBorne) {
  TVueConsole vue(nullptr);
  vue.Ajoute("ab\bc\r\nd");
  EXPECT_EQ(vue.toPlainText().toStdString(), "ac\nd");
  // A program that never ends its line, or writes lines without end.
  vue.Ajoute(std::string(5 * TVueConsole::LongueurLigneMax, 'x'));
  EXPECT_LE(vue.document()->lastBlock().length(), TVueConsole::LongueurLigneMax + 1);
  for (int i = 0; i < TVueConsole::LignesGardees + 10; ++i) vue.Ajoute("ligne\n");
  EXPECT_LE(vue.document()->blockCount(), TVueConsole::LignesGardees);
}

// What the pane shows after each text written, in turn, to an empty pane.
TEST(ConsoleSimulation, LeVoletEffaceEtCoupeCommeUnTerminal) {
  const std::string pleine(TVueConsole::LongueurLigneMax, 'x');
  struct Cas {
    std::vector<std::string> ecrits;
    std::string montre;
  };
  for (const Cas& c : {
           // A backspace takes back what an earlier text wrote, not the line before.
           Cas{{"abc", "\b\bd"}, "ad"},
           Cas{{"ab\n", "\bc"}, "ab\nc"},
           Cas{{"a", "\b\b\bz"}, "z"},
           // Controls other than line feed and tab show nothing.
           Cas{{"a\x07\tb\x7F\r"}, "a\tb"},
           // A line as long as the longest kept ends without an empty line.
           Cas{{pleine + "\nfin"}, pleine + "\nfin"},
           Cas{{pleine, "y"}, pleine + "\ny"},
       }) {
    TVueConsole vue(nullptr);
    for (const std::string& e : c.ecrits) vue.Ajoute(e);
    EXPECT_EQ(vue.toPlainText().toStdString(), c.montre) << ::testing::PrintToString(c.ecrits);
  }
}

// A program that writes faster than the pane refreshes: of one text of many
// lines the pane keeps exactly the last ones.
TEST(ConsoleSimulation, UnFlotDeLignesGardeLesDernieres) {
  TVueConsole vue(nullptr);
  vue.Ajoute("avant\npartielle");
  std::string texte;
  const int lignes = 3 * TVueConsole::LignesGardees;
  for (int i = 0; i < lignes; ++i) texte += "L" + std::to_string(i) + "\n";
  texte += "derniere ligne commencee";
  vue.Ajoute(texte);
  const QTextDocument* d = vue.document();
  ASSERT_EQ(d->blockCount(), TVueConsole::LignesGardees);
  EXPECT_EQ(d->lastBlock().text(), QStringLiteral("derniere ligne commencee"));
  EXPECT_EQ(d->lastBlock().previous().text().toStdString(), "L" + std::to_string(lignes - 1));
  EXPECT_EQ(d->firstBlock().text().toStdString(), "L" + std::to_string(lignes - TVueConsole::LignesGardees + 1));
  // What follows goes on the last line.
  vue.Ajoute("!");
  EXPECT_EQ(d->lastBlock().text(), QStringLiteral("derniere ligne commencee!"));
}

// The ports' log over refreshes: OUTs added, taken back by a step back, and
// more than the pane shows; its lines always the latest OUTs, oldest first.
TEST(JournalPorts, LesLignesSuiventLesDernieresSorties) {
  TVuePorts vue;
  auto etat = std::make_unique<TEtatVues>();
  // The machine's log holds OUT n at T-state 10 * n, to port n, of value n + 1.
  auto jusqua = [&](std::uint64_t n) {
    etat->CptSorties = n;
    etat->Sorties.clear();
    for (std::uint64_t i = n > TEtatVues::SortiesMontrees ? n - TEtatVues::SortiesMontrees : 0; i < n; ++i)
      etat->Sorties.push_back({10 * i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i + 1)});
    vue.Montre(*etat);
  };
  auto lignes = [&] { return vue.Journal->toPlainText().split(QLatin1Char('\n')); };
  jusqua(0);
  EXPECT_EQ(vue.Journal->toPlainText(), QString());
  jusqua(2);
  EXPECT_EQ(lignes(), QStringList({QStringLiteral("           0  OUT 00H, 01H"),
                                   QStringLiteral("          10  OUT 01H, 02H")}));
  jusqua(5);
  ASSERT_EQ(lignes().size(), 5);
  EXPECT_EQ(lignes()[4], QStringLiteral("          40  OUT 04H, 05H"));
  jusqua(4);  // a step back
  ASSERT_EQ(lignes().size(), 4);
  EXPECT_EQ(lignes()[3], QStringLiteral("          30  OUT 03H, 04H"));
  jusqua(995);
  jusqua(1003);
  ASSERT_EQ(lignes().size(), static_cast<qsizetype>(TEtatVues::SortiesMontrees));
  EXPECT_EQ(lignes().front(), QStringLiteral("          30  OUT 03H, 04H"));
  EXPECT_EQ(lignes().back(), QStringLiteral("       10020  OUT 0EAH, 0EBH"));
  jusqua(5000);
  ASSERT_EQ(lignes().size(), static_cast<qsizetype>(TEtatVues::SortiesMontrees));
  EXPECT_EQ(lignes().front(), QStringLiteral("       40000  OUT 0A0H, 0A1H"));
  jusqua(0);  // a restart
  EXPECT_EQ(vue.Journal->toPlainText(), QString());
}

// At 1 MHz a T-state lasts a microsecond; a run that waited for a key
// takes up its pace from then.
TEST(CadenceTempsReel, LesEtatsSontDusALaFrequenceSansRattraperUneAttente) {
  using std::chrono::milliseconds;
  const std::chrono::steady_clock::time_point t0{};
  TCadence c{t0, 1000, 1000000};
  EXPECT_EQ(c.Echeance(501000, t0 + milliseconds(100)), t0 + milliseconds(500));
  // Behind by less than RetardMax: caught up.
  EXPECT_EQ(c.Echeance(1001000, t0 + milliseconds(1050)), t0 + milliseconds(1000));
  EXPECT_EQ(c.Echeance(1101000, t0 + milliseconds(1060)), t0 + milliseconds(1100));
  // Ten seconds waiting for a key: the next T-states are due from now.
  const auto apres = t0 + milliseconds(11000);
  EXPECT_EQ(c.Echeance(1101100, apres), apres);
  EXPECT_EQ(c.Echeance(1201100, apres + milliseconds(1)), apres + milliseconds(100));
}

TEST(NombresTapes, CommeLAssembleurLesLit) {
  struct Cas {
    const char* texte;
    std::optional<std::int32_t> valeur;
  };
  for (const Cas& c : {Cas{"12", 12}, Cas{"0C000H", 0xC000}, Cas{"0ffh", 0xFF}, Cas{"17Q", 15},
                       Cas{"101X", 5}, Cas{"99N", 99}, Cas{" 7 ", 7}, Cas{"C000H", std::nullopt},
                       Cas{"12G", std::nullopt}, Cas{"", std::nullopt}, Cas{"1FFFFFFH", std::nullopt}}) {
    EXPECT_EQ(LitNombreAsm(QString::fromUtf8(c.texte)), c.valeur) << c.texte;
  }
  EXPECT_EQ(HexaAsm(0x3A, 2).toStdString(), "3AH");
  EXPECT_EQ(HexaAsm(0xC000, 4).toStdString(), "0C000H");
  EXPECT_EQ(HexaAsm(5, 4).toStdString(), "0005H");
}

TEST(Desassemblage, LesInstructionsAvantPCTombentJusteSurPC) {
  std::array<std::uint8_t, 65536> m{};
  // 0100H: LXI H,1234H / MVI A,5 / NOP / JMP 0100H
  const std::uint8_t code[] = {0x21, 0x34, 0x12, 0x3E, 0x05, 0x00, 0xC3, 0x00, 0x01};
  std::copy(std::begin(code), std::end(code), m.begin() + 0x100);
  EXPECT_THAT(AdressesAutour(m, 0x106, 3, 1), ElementsAre(0x100, 0x103, 0x105, 0x106, 0x109));
  // Bytes before that make no instruction ending on PC are left out.
  EXPECT_THAT(AdressesAutour(m, 0x103, 1, 0), ElementsAre(0x100, 0x103));
}

TEST(Desassemblage, AvecUneCarteLesDonneesAvantLeCodeNeLeDecalentPas) {
  std::array<std::uint8_t, 65536> m{};
  // 0100H: DB 1,21H (data) / 0102H: MVI A,5 / 0104H: NOP / 0105H: JMP 0100H
  const std::uint8_t code[] = {0x01, 0x21, 0x3E, 0x05, 0x00, 0xC3, 0x00, 0x01};
  std::copy(std::begin(code), std::end(code), m.begin() + 0x100);
  // Decoded from 0100H the data reads LXI B,3E21H and lands on 0105H all the same.
  EXPECT_THAT(AdressesAutour(m, 0x105, 2, 0), ElementsAre(0x103, 0x104, 0x105));
  const auto debut = [](std::uint16_t a) { return a == 0x100 || a == 0x102 || a == 0x104 || a == 0x105; };
  EXPECT_THAT(AdressesAutour(m, 0x105, 2, 0, debut), ElementsAre(0x102, 0x104, 0x105));
  // Where no start agrees with the map, any start that lands on pc does.
  const auto aucun = [](std::uint16_t a) { return a == 0x105; };
  EXPECT_THAT(AdressesAutour(m, 0x105, 2, 0, aucun), ElementsAre(0x103, 0x104, 0x105));
}

}  // namespace
}  // namespace korv::ui::test
