/*
 * LitDans, MemesOctets and Nature look the path up through Texte, which answers from memory or
 * sends them to the file system beneath. Writes leave the map alone, so a path written while it
 * has a text still reads as that text until Retire or RetireTout.
 */
#include "socle/systeme_fichiers_superpose.h"

#include "socle/fichiers.h"

namespace korv {

void SystemeFichiersSuperpose::Superpose(const std::string& chemin, std::string octets) {
  textes_.insert_or_assign(CheminEntier(chemin), std::move(octets));
}

void SystemeFichiersSuperpose::Retire(const std::string& chemin) {
  textes_.erase(CheminEntier(chemin));
}

bool SystemeFichiersSuperpose::EstSuperpose(const std::string& chemin) const {
  return Texte(chemin) != nullptr;
}

const std::string* SystemeFichiersSuperpose::Texte(const std::string& chemin) const {
  // With no text held, the path is not resolved at all. The pointer returned below leads into the
  // map and dies with its entry.
  if (chemin.empty() || textes_.empty()) return nullptr;
  const auto t = textes_.find(CheminEntier(chemin));
  return t == textes_.end() ? nullptr : &t->second;
}

void SystemeFichiersSuperpose::LitDans(const std::string& chemin, std::string& octets) {
  const std::string* texte = Texte(chemin);
  if (!texte) return dessous_.LitDans(chemin, octets);
  // The disk's own limit: exactly TailleFichierMax bytes pass, one more throws before octets is
  // touched.
  if (texte->size() > TailleFichierMax)
    throw ErreurFichier("Impossible de lire le fichier " + chemin +
                        " : fichier trop grand (plus de 64 Mio)");
  octets = *texte;
}

bool SystemeFichiersSuperpose::MemesOctets(const std::string& chemin, std::string_view octets) {
  const std::string* texte = Texte(chemin);
  return texte ? *texte == octets : dessous_.MemesOctets(chemin, octets);
}

NatureFichier SystemeFichiersSuperpose::Nature(const std::string& chemin) {
  // A text makes its file exist even when nothing lies beneath.
  return Texte(chemin) ? NatureFichier::Fichier : dessous_.Nature(chemin);
}

std::unique_ptr<IFichierEnEcriture> SystemeFichiersSuperpose::CommenceEcriture(
    const std::string& chemin) {
  return dessous_.CommenceEcriture(chemin);
}

std::unique_ptr<IFichierEnEcriture> SystemeFichiersSuperpose::CommenceEcritureAuFil(
    const std::string& chemin) {
  return dessous_.CommenceEcritureAuFil(chemin);
}

bool SystemeFichiersSuperpose::MemeFichier(const std::string& a, const std::string& b) {
  return dessous_.MemeFichier(a, b);
}

}  // namespace korv
