/*
 * Splits one source line into label, statement word, operands and comment, as byte ranges into the
 * caller's text. ChampsDe does it in one left-to-right scan, its helpers moving an index forward
 * and returning it unmoved when nothing matches. ParametresMacro works on that result. Nothing is
 * kept between calls, and the ranges only make sense against the same line.
 */
#include "protocole/lsp/champs.h"

#include <algorithm>
#include <cctype>

#include "lecture/scanner.h"

namespace korv::lsp {

namespace {

bool Blanc(std::string_view l, std::size_t i) {
  return i < l.size() && EstBlanc(static_cast<unsigned char>(l[i]));
}

std::size_t SauteBlancs(std::string_view l, std::size_t i) {
  while (Blanc(l, i)) ++i;
  return i;
}

std::size_t Mot(std::string_view l, std::size_t i) {
  if (i >= l.size() || !EstDebutIdent(static_cast<unsigned char>(l[i]))) return i;
  while (i < l.size() && EstCarMot(static_cast<unsigned char>(l[i]))) ++i;
  return i;
}

// A field ends at a blank, a comment or the end of the line.
bool FinDeChamp(std::string_view l, std::size_t i) {
  return i >= l.size() || Blanc(l, i) || l[i] == ';';
}

}  // namespace

std::string Majuscules(std::string_view texte) {
  std::string m(texte);
  for (char& c : m) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return m;
}

bool EstRegistre(std::string_view mot) {
  return std::find(std::begin(Registres), std::end(Registres), mot) != std::end(Registres);
}

TChampsLigne ChampsDe(std::string_view l) {
  TChampsLigne c;
  std::size_t i = 0;
  // A line that begins with "." is a comment, as one that begins with ";".
  if (!l.empty() && l[0] == '.') {
    c.Commentaire = {0, l.size()};
    c.Lue = true;
    return c;
  }
  // A first column that is neither blank nor ';' must start a label: "LOOP: NOP" gives fin 4 and
  // finEtiquette 5, and the colon may be missing.
  if (!l.empty() && !Blanc(l, 0) && l[0] != ';') {
    const std::size_t fin = Mot(l, 0);
    std::size_t finEtiquette = fin;
    if (finEtiquette < l.size() && l[finEtiquette] == ':') ++finEtiquette;
    if (fin == 0 || !FinDeChamp(l, finEtiquette)) return c;
    c.Etiquette = {0, finEtiquette};
    i = finEtiquette;
  }
  i = SauteBlancs(l, i);
  if (i < l.size() && l[i] != ';') {
    const std::size_t fin = Mot(l, i);
    // Fields found before a refusal stay filled in, so callers must test Lue first.
    if (fin == i || !FinDeChamp(l, fin)) return c;
    c.Mot = {i, fin};
    i = SauteBlancs(l, fin);
    const std::size_t debut = i;
    char guillemet = 0;
    std::size_t finOperandes = i;
    // A ';' between quotes does not start the comment. In "  MVI A,5 ; x" the operands are bytes 6
    // to 9 and the comment starts at 10.
    for (; i < l.size(); ++i) {
      const char x = l[i];
      if (guillemet) {
        if (x == guillemet) guillemet = 0;
      } else if (x == '\'' || x == '"') {
        guillemet = x;
      } else if (x == ';') {
        break;
      }
      if (!Blanc(l, i)) finOperandes = i + 1;
    }
    if (guillemet) return c;
    c.Operandes = {debut, std::max(debut, finOperandes)};
  }
  if (i < l.size()) c.Commentaire = {i, l.size()};
  c.Lue = true;
  return c;
}

std::vector<std::string> ParametresMacro(std::string_view ligne) {
  std::vector<std::string> parametres;
  const TChampsLigne c = ChampsDe(ligne);
  if (!c.Lue || Majuscules(c.Mot.De(ligne)) != "MACRO") return parametres;
  std::string un;
  for (char x : c.Operandes.De(ligne)) {
    if (x == ',' || EstBlanc(static_cast<unsigned char>(x))) {
      if (!un.empty()) parametres.push_back(std::move(un));
      // A moved-from string has no guaranteed content, so it is emptied before reuse.
      un.clear();
    } else if (x != '&') {
      un += x;
    }
  }
  if (!un.empty()) parametres.push_back(std::move(un));
  return parametres;
}

}  // namespace korv::lsp
