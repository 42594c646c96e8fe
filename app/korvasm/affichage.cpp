/*
 * Turns message entries into printed lines. Errors in the editors' form go to standard error, each
 * distinct line once; the other entries go to standard output as their ready-made text, unless the
 * silent form drops those that are not errors.
 */
#include "korvasm/affichage.h"

#include <ostream>

namespace korv {

std::string LigneGnu(const EntreeMessage& m) {
  constexpr std::string_view PrefixeFatal = "Erreur fatale : ";
  std::string_view texte = m.Detail();
  std::string genre = "erreur";
  if (m.Fatale) {
    genre = "erreur fatale";
    // The kind already says it: "Erreur fatale : X" becomes "erreur fatale: X" instead of saying
    // it twice.
    if (texte.starts_with(PrefixeFatal)) texte.remove_prefix(PrefixeFatal.size());
  }
  std::string lieu = "korvasm";
  if (!m.Lieu.Chemin.empty()) {
    lieu = m.Lieu.Chemin;
    if (m.Lieu.Ligne > 0) lieu.append(":").append(std::to_string(m.Lieu.Ligne));
  }
  return lieu + ": " + genre + ": " + std::string(texte);
}

void TAfficheur::AfficheMessage(const EntreeMessage& m) {
  if (forme_.Silencieux && !m.Erreur) return;
  if (!forme_.Gnu || !m.Erreur) {
    sortie_ << m.Texte << '\n';
    return;
  }
  std::string ligne = LigneGnu(m);
  if (!dejaEcrites_.insert(ligne).second) return;
  sortie_.flush();  // the lines of both streams stay in order when they meet
  erreur_ << ligne << '\n';
}

void TAfficheur::AfficheErreurSysteme(const std::string& texte) {
  sortie_.flush();
  erreur_ << (forme_.Gnu ? "korvasm: erreur: " : "korvasm : ") << texte << '\n';
}

}  // namespace korv
