#include "korvasm/dependances.h"

#include <algorithm>

#include "socle/fichiers.h"
#include "socle/systeme_fichiers.h"

namespace korv {

namespace {

// Names that make reads as one of its own special targets (.POSIX,
// .ONESHELL ...): an empty rule for them would change how make works.
bool NomSpecial(const std::string& nom) {
  return nom.size() > 1 && nom[0] == '.' &&
         std::all_of(nom.begin() + 1, nom.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; });
}

// The file is one of these (under any spelling of its path).
bool FichierDeLAssemblage(const std::string& fichier, const std::vector<std::string>& noms) {
  return std::any_of(noms.begin(), noms.end(),
                     [&](const std::string& nom) { return Disque().MemeFichier(fichier, nom); });
}

}  // namespace

std::optional<std::string> NomPourMake(const std::string& nom) {
  const std::string interdits = "=;%()|";  // no escape makes these literal in every place
  if (nom.empty() || nom.back() == '\\' || nom[0] == '~' || NomSpecial(nom)) return std::nullopt;
  std::string resultat;
  std::size_t barres = 0;  // backslashes just before the character read
  for (char c : nom) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || interdits.find(c) != std::string::npos) return std::nullopt;
    if (c == '$') {
      resultat += "$$";
    } else if (c == ' ' || c == '#' || c == ':' || c == '*' || c == '?' || c == '[' || c == ']') {
      resultat.append(barres, '\\');  // a backslash before an escaped character is doubled
      resultat += '\\';
      resultat += c;
    } else {
      resultat += c;
    }
    barres = c == '\\' ? barres + 1 : 0;
  }
  return resultat;
}

bool EcritDependances(const std::string& fichier, const std::vector<std::string>& cibles,
                      const std::vector<std::string>& prerequis, std::string& raison) {
  auto pourMake = [&](const std::vector<std::string>& noms, std::vector<std::string>& echappes) {
    for (const auto& nom : noms) {
      std::optional<std::string> n = NomPourMake(nom);
      if (!n) {
        raison = "le nom « " + nom + " » ne peut pas s'écrire dans une règle make";
        return false;
      }
      echappes.push_back(std::move(*n));
    }
    return true;
  };
  std::vector<std::string> c, p;
  if (!pourMake(cibles, c) || !pourMake(prerequis, p)) return false;
  if (FichierDeLAssemblage(fichier, cibles) || FichierDeLAssemblage(fichier, prerequis)) {
    raison = "l'assemblage lit ou écrit ce fichier";
    return false;
  }
  std::string texte;
  for (const auto& n : c) texte += (texte.empty() ? "" : " ") + n;
  texte += ':';
  for (const auto& n : p) texte += " \\\n  " + n;
  texte += "\n";
  for (const auto& n : p) texte += "\n" + n + ":";  // deleted, it no longer stops make
  if (!p.empty()) texte += "\n";
  return Disque().Ecrit(fichier, texte, raison);
}

}  // namespace korv
