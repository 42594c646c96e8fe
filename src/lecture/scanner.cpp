#include "lecture/scanner.h"

namespace korv {

void MajAsciiDans(std::u32string_view texte, std::string& r) {
  r.resize(texte.size());
  for (std::size_t i = 0; i < texte.size(); ++i) {
    char32_t c = texte[i];
    if (c >= U'a' && c <= U'z') c -= 32;
    r[i] = c < 128 ? static_cast<char>(c) : '?';
  }
}

std::string MajAscii(std::u32string_view texte) {
  std::string r;
  MajAsciiDans(texte, r);
  return r;
}

void SauteBlancs(EtatLigne& e) {
  LitSuite(e, EstBlanc);
}

void SauteVirgules(EtatLigne& e) {
  SauteBlancs(e);
  while (!e.FinLigne() && e.Car() == U',') ++e.PosLigne;
  SauteBlancs(e);
}


std::u32string_view LitMotVue(EtatLigne& e) {
  SauteBlancs(e);
  return LitSuite(e, EstCarMot);
}

std::u32string_view LitIdentificateurVue(EtatLigne& e) {
  SauteBlancs(e);
  if (e.FinLigne() || !EstDebutIdent(e.Car())) return {};
  return LitSuite(e, EstCarNom);
}

std::u32string LitMot(EtatLigne& e) { return std::u32string(LitMotVue(e)); }

std::u32string LitIdentificateur(EtatLigne& e) {
  return std::u32string(LitIdentificateurVue(e));
}

std::u32string_view LitChampEtiquette(EtatLigne& e) {
  if (e.PosLigne != 1 || e.Ligne.empty() || !EstDebutIdent(e.Ligne[0])) return {};
  std::u32string_view etiquette = LitSuite(e, EstCarNom);
  if (e.Car() == U':') ++e.PosLigne;
  return etiquette;
}

std::u32string LitNom(EtatLigne& e) {
  SauteBlancs(e);
  return std::u32string(LitSuite(e, EstCarNom));
}

std::u32string LitParametre(EtatLigne& e) {
  std::u32string r(LitSuite(e, [](char32_t c) { return c != U','; }));
  std::size_t d = 0, f = r.size();
  while (d < f && r[d] <= 32) ++d;
  while (f > d && r[f - 1] <= 32) --f;
  return r.substr(d, f - d);
}

std::u32string LitChaine(EtatLigne& e) {
  if (e.FinLigne()) return {};
  char32_t delim = e.Car();
  ++e.PosLigne;
  std::u32string r;
  bool close = false;
  while (!e.FinLigne() && !close) {
    char32_t c = e.Car();
    if (c != delim) {
      r.push_back(c);
    } else if (static_cast<size_t>(e.PosLigne) < e.Ligne.size() &&
               e.Ligne[static_cast<size_t>(e.PosLigne)] == delim) {
      r.push_back(delim);
      ++e.PosLigne;
    } else {
      close = true;
    }
    ++e.PosLigne;
  }
  return close ? r : std::u32string();
}

void VerifieFinLigne(EtatLigne& e) {
  SauteBlancs(e);
  if (!e.FinLigne() && !EstDebutCommentaire(e.Car())) Erreur(e, "Ligne mal terminée");
}

bool NomValide(std::string_view nom) {
  auto debut = [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; };
  if (nom.empty() || !debut(nom[0])) return false;
  for (std::size_t i = 1; i < nom.size(); ++i) {
    char c = nom[i];
    if (!(debut(c) || c == '.' || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace korv
