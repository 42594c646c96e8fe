// Syntax colouring: the coloured runs of source and listing lines.
#include "ui/source/coloration.h"

#include <gtest/gtest.h>

#include <QTextDocument>
#include <QTextLayout>
#include <string>
#include <vector>

namespace korv::ui::test {
namespace {

// Each run as "kind:text", e.g. "E:BOUCLE", for a readable table.
std::string Runs(const QString& ligne, const QList<TSegment>& segments) {
  // A kind's letter stands at the index of its numeric value, so this string follows the order of
  // the enumeration: the nine letters cover values 0 to 8, and a kind added or moved there needs
  // the same change here.
  static const char* const lettres = "-EMDNCKAR";
  std::string r;
  for (const TSegment& s : segments) {
    if (!r.empty()) r += ' ';
    r += lettres[static_cast<int>(s.Nature)];
    r += ':' + ligne.mid(s.Debut, s.Longueur).toStdString();
  }
  return r;
}

struct Cas {
  const char* ligne;
  const char* runs;
};

// Each line's runs as the colouring function finds them.
void Verifie(std::initializer_list<Cas> cas, QList<TSegment> (*segments)(const QString&)) {
  for (const auto& c : cas) {
    const QString ligne = QString::fromUtf8(c.ligne);
    EXPECT_EQ(Runs(ligne, segments(ligne)), c.runs) << c.ligne;
  }
}

// Text left uncoloured is absent from the expected runs, as the operand ACTUEL.S is after LXI.
// That row also shows that the period inside a name starts no comment, while the one after the
// blank does.
TEST(Coloration, LesLignesSourcesColorentEtiquettesMotsClesNombresChainesEtCommentaires) {
  Verifie(
      {
          {"", ""},
          {"; tout est commentaire 12H 'x'", "K:; tout est commentaire 12H 'x'"},
          {". aussi", "K:. aussi"},
          {"BOUCLE\tMVI\tA,0FFH\t; charge", "E:BOUCLE M:MVI N:0FFH K:; charge"},
          {"\tmvi a,101x", "M:mvi N:101x"},
          {"ACTUEL.S DB 17q,255N,'l''heure';x", "E:ACTUEL.S D:DB N:17q N:255N C:'l''heure' K:;x"},
          {" LXI H,ACTUEL.S .commentaire", "M:LXI K:.commentaire"},
          {" NOP.", "M:NOP K:."},
          {" DB \"pas fermée", "D:DB C:\"pas fermée"},
          {" ECRIS TITRE", ""},  // a macro call: no keyword
          {"ETI1 INCLUDE korvel", "E:ETI1 D:INCLUDE"},
          {" LXI D,CYCLES2 SHR 8", "M:LXI N:8"},
          {" MVI A,'é'", "M:MVI C:'é'"},
      },
      SegmentsSource);
}

// The address run keeps the blanks up to the source text, so the first row expects six after C0:
// the line's own five, then the one Runs puts between runs. Starting with an address is not enough
// to be coloured: the "C000H P DEBUT" row has no run.
TEST(Coloration, LesLignesDuListingColorentLeursColonnesPuisLaSource) {
  Verifie(
      {
          {"C000H  31 40 C0     DEBUT\tLXI\tSP,PILE", "A:C000H  31 40 C0      E:DEBUT M:LXI"},
          {"C000H               PROGRAMME\tEQU\t0C000H",
           "A:C000H                E:PROGRAMME D:EQU N:0C000H"},
          {"FFFFFFFEH               MOINS EQU -2", "A:FFFFFFFEH                E:MOINS D:EQU N:2"},
          {"                    ; commentaire", "A:                     K:; commentaire"},
          {"+ C003H  21 10 C0     \tLXI\tH,TITRE", "A:+ C003H  21 10 C0      M:LXI"},
          {"[2] Fichier horloge.asm, Ligne 4, Mauvais nom de registre (Q)",
           "R:[2] Fichier horloge.asm, Ligne 4, Mauvais nom de registre (Q)"},
          {"********************************************", ""},
          {"C000H P DEBUT           C003H   BOUCLE", ""},
          {"Lignes assemblées : 12", ""},
      },
      SegmentsListing);
}

TEST(Coloration, LeDocumentPorteLesFormatsDeSesSegments) {
  QTextDocument doc(QStringLiteral("BOUCLE MVI A,1 ; x"));
  TColoration coloration(&doc, false);
  // Highlights at once; a highlighter just attached to a document otherwise waits for the event
  // loop, and the formats would still be empty below.
  coloration.rehighlight();
  const QList<QTextLayout::FormatRange> formats = doc.firstBlock().layout()->formats();
  ASSERT_EQ(formats.size(), 4);
  EXPECT_EQ(formats[0].format.foreground(), TColoration::Format(Genre::Etiquette).foreground());
  // BOUCLE takes columns 0 to 5, MVI 7 to 9 and the number column 13, so the comment, the fourth
  // format, starts at 15.
  EXPECT_EQ(formats[3].start, 15);
  EXPECT_TRUE(formats[3].format.fontItalic());
}

}  // namespace
}  // namespace korv::ui::test
