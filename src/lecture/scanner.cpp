/*
 * Cuts a source line into words, names, parameters and quoted strings by moving a cursor along it.
 * PosLigne counts from 1, so the byte under it is Ligne[PosLigne - 1]. A reader that finds nothing
 * returns an empty result rather than an error; VerifieFinLigne is what reports leftover text that
 * opens no comment.
 */
#include "lecture/scanner.h"

#include "socle/fichiers.h"

namespace korv {

void AvanceCaractere(EtatLigne& e) {
  if (e.FinLigne()) {
    ++e.PosLigne;
    return;
  }
  std::size_t i = static_cast<std::size_t>(e.PosLigne - 1);
  PointSuivant(e.Ligne, i);
  e.PosLigne = static_cast<int>(i) + 1;
}


void SauteVirgules(EtatLigne& e) {
  SauteBlancs(e);
  while (!e.FinLigne() && e.Car() == ',') ++e.PosLigne;
  SauteBlancs(e);
}



std::string_view LitIdentificateurVue(EtatLigne& e) {
  SauteBlancs(e);
  if (e.FinLigne() || !EstDebutIdent(e.Car())) return {};
  return LitSuite(e, CarNom);
}

std::string LitMot(EtatLigne& e) { return std::string(LitMotVue(e)); }

std::string LitIdentificateur(EtatLigne& e) {
  return std::string(LitIdentificateurVue(e));
}

std::string_view LitChampEtiquette(EtatLigne& e) {
  if (e.PosLigne != 1 || e.Ligne.empty() || !EstDebutIdent(e.Ligne[0])) return {};
  std::string_view etiquette = LitSuite(e, CarNom);
  if (e.Car() == ':') ++e.PosLigne;
  return etiquette;
}

std::string LitNom(EtatLigne& e) {
  SauteBlancs(e);
  return std::string(LitSuite(e, CarNom));
}

std::string LitParametre(EtatLigne& e) {
  std::string_view r = LitSuite(e, [](unsigned char c) { return c != ','; });
  // Control characters are trimmed like blanks; the cast to unsigned keeps bytes above 127 from
  // passing for them.
  auto controle = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t d = 0, f = r.size();
  while (d < f && controle(r[d])) ++d;
  while (f > d && controle(r[f - 1])) --f;
  return std::string(r.substr(d, f - d));
}

std::string LitChaine(EtatLigne& e) {
  if (e.FinLigne()) return {};
  unsigned char delim = e.Car();
  ++e.PosLigne;
  std::string r;
  bool close = false;
  while (!e.FinLigne() && !close) {
    unsigned char c = e.Car();
    if (c != delim) {
      r.push_back(static_cast<char>(c));
    } else if (static_cast<size_t>(e.PosLigne) < e.Ligne.size() &&
               static_cast<unsigned char>(e.Ligne[static_cast<size_t>(e.PosLigne)]) == delim) {
      // PosLigne, taken as a 0-based index, is the byte after the current one. A doubled delimiter
      // thus adds a single one: 'A''B' reads as A'B.
      r.push_back(static_cast<char>(delim));
      ++e.PosLigne;
    } else {
      close = true;
    }
    ++e.PosLigne;
  }
  // An unclosed string gives the same empty result as '' and leaves the cursor at the end of the
  // line.
  return close ? r : std::string();
}

void VerifieFinLigne(EtatLigne& e) {
  SauteBlancs(e);
  if (!e.FinLigne() && !EstDebutCommentaire(e.Car())) Erreur(e, "Ligne mal terminée");
}

bool NomValide(std::string_view nom) {
  // Capitals only, unlike EstDebutIdent: LOOP passes, loop does not.
  auto debut = [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; };
  if (nom.empty() || !debut(nom[0])) return false;
  for (std::size_t i = 1; i < nom.size(); ++i) {
    char c = nom[i];
    if (!(debut(c) || c == '.' || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace korv
