// Fuzz target: the project model driven by a stream of commands as an editor
// or a protocol client would send them (edits at any places, whole texts,
// reloads, breakpoints, saves, closes, runs noted), over a file in memory.
// After each command the breakpoints stay one per line, by line, inside an
// open document's text, and every line of the run's text stands inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "modele/projet_ouvert.h"
#include "socle/systeme_fichiers.h"

namespace {

// Reads the commands' bytes; past the end, zeros.
class Lecteur {
 public:
  Lecteur(const std::uint8_t* donnees, std::size_t taille) : d_(donnees), n_(taille) {}
  bool Fini() const { return i_ >= n_; }
  int Octet() { return i_ < n_ ? d_[i_++] : 0; }
  // A small number that may stand outside the text (negative, too large).
  int Nombre() { return Octet() % 24 - 2; }
  std::string Texte() {
    const int longueur = Octet() % 12;
    std::string t;
    for (int k = 0; k < longueur && !Fini(); ++k) t += static_cast<char>(Octet());
    return t;
  }

 private:
  const std::uint8_t* d_;
  std::size_t n_, i_ = 0;
};

void Verifie(bool condition) {
  if (!condition) std::abort();
}

void VerifieModele(const korv::TProjetOuvert& modele, const std::string& chemin) {
  const korv::TDocument* d = modele.Document(chemin);
  const int lignes = d ? d->Texte.NombreLignes() : 1 << 20;
  int precedente = 0;
  for (const korv::TPointArretSource& p : modele.PointsFichier(chemin)) {
    Verifie(p.Ligne > precedente && p.Ligne <= lignes);
    precedente = p.Ligne;
  }
  Verifie(modele.LignesAssemblees().size() == modele.PointsArret().size());
  for (int l = 1; l <= 40; ++l) {
    const int maintenant = modele.LigneActuelle(chemin, l);
    Verifie(maintenant >= 1 && (maintenant <= lignes || maintenant == l));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  korv::SystemeFichiersMemoire disque;
  const std::string chemin = "/d/prog.asm";
  disque.Fichiers[chemin] = " MVI A,0\n ADD B\n; rien\n HLT\n";
  korv::TProjetOuvert modele(disque);
  Lecteur l(donnees, taille);
  while (!l.Fini()) {
    switch (l.Octet() % 10) {
      case 0: modele.Ouvre(chemin, l.Texte()); break;
      case 1: {
        korv::TEdition e{{l.Nombre(), l.Nombre()}, {l.Nombre(), l.Nombre()}, l.Texte()};
        modele.Edite(chemin, e);
        break;
      }
      case 2: modele.RemplaceTexte(chemin, l.Texte()); break;
      case 3: modele.Recharge(chemin, l.Texte()); break;
      case 4: modele.BasculePointArret(chemin, l.Nombre()); break;
      case 5: modele.ModifiePointArret(chemin, {chemin, l.Nombre(), l.Texte(), 2, true}); break;
      case 6: modele.NoteEnregistre(chemin); break;
      case 7: modele.Ferme(chemin); break;
      case 8: modele.NoteAssemblage(l.Octet() % 2); break;
      default: disque.Fichiers[chemin] = l.Texte(); break;
    }
    VerifieModele(modele, chemin);
  }
  return 0;
}
