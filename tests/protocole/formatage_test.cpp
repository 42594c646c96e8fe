// The formatter aligns the fields and never changes what is assembled: proved
// by assembling before and after over the example, every golden project and
// generated programs.
#include "protocole/lsp/formatage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "outils/projet_test.h"
#include "socle/fichiers.h"

namespace korv::test {
namespace {

namespace fs = std::filesystem;
using lsp::FormateLigne;
using lsp::TReglagesFormat;

// Checks the line formatter first on fixed pairs of input and expected text, then by its effect on
// assembly. For the second part a source is assembled, rewritten line by line through
// FormateLigne, and assembled again by the same Assemblage, and image and errors must come out
// equal. The two project tests share one helper that works in a temporary copy and returns how
// many lines changed, so that they can also require the formatter to have done something. The last
// test applies the same comparison to generated programs.
TEST(Formatage, ChaqueChampASaColonne) {
  struct Cas {
    std::string Ligne, Attendue;
  };
  // With tab stops of 8, operands land at column 16 and comments at 32: SP,PILE ends at 23, so two
  // tabs follow it. A quoted semicolon starts no comment, and a line that cannot be split comes
  // back unchanged.
  const Cas cas[] = {
      {"DEBUT LXI SP,PILE ; la pile", "DEBUT\tLXI\tSP,PILE\t\t; la pile"},
      {"  mov a,m", "\tmov\ta,m"},
      {"BOUCLE:\tCALL  ATTENDS", "BOUCLE:\tCALL\tATTENDS"},
      {"ETIQUETTELONGUE EQU 5", "ETIQUETTELONGUE\tEQU\t5"},
      {"  CPI  ';'  ; point-virgule", "\tCPI\t';'\t\t; point-virgule"},
      // A directive's or a macro call's operands and comment, as written.
      {"\tDB\t'a ; b',  0   ", "\tDB\t'a ; b',  0   "},
      {" DATA A Prêt ; message", "\tDATA\tA Prêt ; message"},
      {"  ECRIS TITRE  ; appel", "\tECRIS\tTITRE  ; appel"},
      {"FIN EQU $ ", "FIN\tEQU\t$ "},
      {"\tRET", "\tRET"},
      {"SEULE", "SEULE"},
      {"SEULE ; commentaire", "SEULE\t\t\t\t; commentaire"},
      {"; commentaire seul", "; commentaire seul"},
      {". commentaire seul", ". commentaire seul"},
      {"   ", "   "},
      {"", ""},
      {"\tDB\t'non fermée", "\tDB\t'non fermée"},  // not read: left as is
      {"1X EQU 5", "1X EQU 5"},
      {"\t. commentaire", "\t. commentaire"},
  };
  for (const Cas& c : cas) EXPECT_EQ(FormateLigne(c.Ligne, {}), c.Attendue) << c.Ligne;
  TReglagesFormat espaces;
  espaces.Tabulation = 4;
  espaces.Espaces = true;
  espaces.ColonneOperandes = 8;
  espaces.ColonneCommentaire = 16;
  // Mnemonic at column 4, operands at 8; A,1 ends at 11, so five spaces lead to the comment at 16.
  EXPECT_EQ(FormateLigne("X  MVI  A,1  ; y", espaces), "X   MVI A,1     ; y");
  // A field that overruns the next column is followed by a single space: DEBUT ends at 5, past 4,
  // and SP,PILE ends at 17, past 16.
  EXPECT_EQ(FormateLigne("DEBUT\tLXI\tSP,PILE\t; x", espaces), "DEBUT LXI SP,PILE ; x");
  EXPECT_EQ(FormateLigne("A EQU 1", espaces), "A   EQU 1");
  EXPECT_EQ(FormateLigne("A ; seule", espaces), "A               ; seule");
}

// The image and the errors of a project, then the same once every source
// and included file of its folder is formatted; the lines changed.
int VerifieFormatageSansEffet(const fs::path& donnees, const std::string& nomProjet) {
  int changees = 0;
  SCOPED_TRACE(donnees.string());
  for (const TReglagesFormat& reglages :
       {TReglagesFormat{}, TReglagesFormat{4, true, 8, 16}, TReglagesFormat{2, false, 4, 6}}) {
    // Each setting starts from a fresh copy, otherwise the second would format text already
    // formatted by the first. A line can thus count up to three times in the total.
    Assemblage a;
    fs::copy(donnees, a.dossier.Chemin(), fs::copy_options::recursive);
    Projet p;
    std::string message;
    ChargeProjet(a.dossier / nomProjet, p, message);
    for (const auto& s : p.Sources) a.proprietaire.sources.push_back(a.dossier / s);
    a.proprietaire.destination = a.dossier / (p.Destination.empty() ? "prog.bin" : p.Destination);
    a.proprietaire.cheminSources = DansDossier(a.dossier, p.CheminSources);
    a.proprietaire.cheminInclus = DansDossier(a.dossier, p.CheminInclus);
    AppliqueOptions(a.ctx, p.Options);
    a.ctx.GenListing = false;
    // The destination may name a subfolder that the copied project does not contain.
    fs::create_directories(fs::path(a.proprietaire.destination).parent_path());
    a.Lance();
    // Both results are taken before the files are rewritten, as the second run reuses the same
    // Assemblage.
    const auto image = a.Image();
    const auto erreurs = a.Erreurs();
    for (const auto& f : fs::recursive_directory_iterator(a.dossier.Chemin())) {
      const std::string ext = f.path().extension().string();
      // Files without an extension are formatted too. The comparison is case-sensitive, so a name
      // ending in .ASM is skipped.
      if (ext != ".asm" && ext != ".inc" && !f.path().extension().empty()) continue;
      // Folders without an extension pass the test above and are dropped here; the project file is
      // not source text and must stay as it is.
      if (!f.is_regular_file() || f.path().filename() == nomProjet) continue;
      const std::string nom = fs::relative(f.path(), a.dossier.Chemin()).string();
      std::string texte;
      for (const auto& ligne : DecoupeLignes(a.dossier.Lit(nom))) {
        const std::string formatee = FormateLigne(ligne, reglages);
        changees += formatee != ligne;
        texte += formatee + "\n";
      }
      a.dossier.Ecrit(nom, texte);
    }
    a.Lance();
    EXPECT_EQ(a.Image(), image);
    EXPECT_EQ(a.Erreurs(), erreurs);
  }
  return changees;
}

TEST(Formatage, NeChangePasLesOctetsDeLExemple) {
  // Without a changed line the equality would prove nothing.
  EXPECT_GT(VerifieFormatageSansEffet(KORVASM_EXEMPLE, "horloge.prj"), 0);
}

TEST(Formatage, NeChangePasLesOctetsNiLesErreursDesProjetsDeReference) {
  int projets = 0, changees = 0;
  for (const auto& f : fs::recursive_directory_iterator(KORVASM_DONNEES_GOLDEN)) {
    if (f.path().filename() != "projet.prj") continue;
    changees += VerifieFormatageSansEffet(f.path().parent_path(), "projet.prj");
    ++projets;
  }
  // These floors keep the test from passing when the search finds few projects or the formatter
  // leaves nearly everything alone.
  EXPECT_GT(projets, 20);
  EXPECT_GT(changees, 100);
}

// Programs of statements drawn at random, written with random blanks.
TEST(Formatage, NeChangePasLesOctetsDeProgrammesTires) {
  // Each entry is label, mnemonic, operands; % becomes the statement's number, so labels stay
  // unique within a program: T% at statement 7 gives T7.
  const std::vector<std::vector<std::string>> enonces = {
      {"", "MVI", "A,5"}, {"L%", "MOV", "M,A"}, {"C%", "EQU", "3*2+1"}, {"", "DB", "'a;b',\"c d\",0"},
      {"", "LXI", "H,L%+1"}, {"T%:", "JNZ", "T%"}, {"", "DW", "$, 1234H"}, {"", "DS", "2"},
      {"", "RET", ""}, {"", "CPI", "';'"}, {"", "ORG", "$+4"}, {"V%", "DB", "' '"},
  };
  // A fixed seed makes each run draw the same programs, so a failure can be reproduced.
  std::mt19937 alea(20270103);
  const std::string blancs[] = {" ", "\t", "  ", " \t", "\t\t", "    \t "};
  for (int essai = 0; essai < 30; ++essai) {
    Assemblage a;
    std::string texte;
    for (int n = 0; n < 60; ++n) {
      const auto& e = enonces[alea() % enonces.size()];
      std::string etiquette = e[0];
      if (auto p = etiquette.find('%'); p != std::string::npos) etiquette.replace(p, 1, std::to_string(n));
      std::string operandes = e[2];
      if (auto p = operandes.find('%'); p != std::string::npos) operandes.replace(p, 1, std::to_string(n));
      // LXI carries no label, so at statement 12 its operand L12+1 would name a label that nothing
      // defines; H,$ replaces it.
      if (operandes.find("L" + std::to_string(n)) != std::string::npos) operandes = "H,$";
      // With an empty label the line still begins with a blank, which keeps the mnemonic from
      // being read as a label.
      std::string ligne = etiquette + blancs[alea() % 6] + e[1];
      if (!operandes.empty()) ligne += blancs[alea() % 6] + operandes;
      if (alea() % 3 == 0) ligne += blancs[alea() % 6] + "; note " + std::to_string(n);
      texte += ligne + "\n";
    }
    a.Source("tire.asm", texte).Lance();
    const auto image = a.Image();
    const auto erreurs = a.Erreurs();
    std::string formate;
    for (const auto& ligne : DecoupeLignes(texte)) formate += FormateLigne(ligne, {}) + "\n";
    // The same name is overwritten, so the second run reads the formatted text.
    a.dossier.Ecrit("tire.asm", formate);
    a.Lance();
    EXPECT_EQ(a.Image(), image) << texte;
    EXPECT_EQ(a.Erreurs(), erreurs) << texte;
  }
}

}  // namespace
}  // namespace korv::test
