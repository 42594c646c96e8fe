// Measures what the project model does at each keystroke of an editor, on a
// document of many lines with breakpoints all along it: an edit given by its
// places (a protocol client), the whole text given anew (the window, after
// each change), and a file read again. Prints the median of each, in
// processor time of the thread:
//   korvasm-mesure-modele [LIGNES]
// LIGNES: 30,000 by default.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "modele/projet_ouvert.h"
#include "temps_processeur.h"

using korv::mesure::Mediane;

int main(int argc, char** argv) {
  int lignes = 30000;
  if (argc > 1) {
    const std::string a = argv[1];
    const auto [fin, err] = std::from_chars(a.data(), a.data() + a.size(), lignes);
    if (argc > 2 || err != std::errc() || fin != a.data() + a.size() || lignes < 10 || lignes > 1000000) {
      std::fprintf(stderr, "usage : korvasm-mesure-modele [LIGNES, 10 à 1000000]\n");
      return 64;
    }
  }
  std::string texte;
  for (int i = 0; i < lignes; ++i) texte += "L" + std::to_string(i) + "\tMVI A," + std::to_string(i % 256) + "\n";
  korv::SystemeFichiersMemoire disque;
  const std::string chemin = "/mesure/prog.asm";
  disque.Fichiers[chemin] = texte;
  korv::TProjetOuvert modele(disque);
  modele.Ouvre(chemin, texte);
  for (int l = 1; l <= lignes; l += std::max(1, lignes / 50)) modele.BasculePointArret(chemin, l);
  modele.NoteAssemblage(false);

  const int milieu = lignes / 2;
  int n = 0;
  const double edition = Mediane(51, [&] {
    // A line typed in the middle, then removed: the text comes back.
    modele.Edite(chemin, {{milieu, 0}, {milieu, 0}, "\tNOP\n"});
    modele.Edite(chemin, {{milieu, 0}, {milieu + 1, 0}, ""});
  });
  const double remplace = Mediane(51, [&] {
    std::string nouveau = modele.Document(chemin)->Texte.Texte();
    nouveau.insert(nouveau.size() / 2, (++n % 2) ? "X" : "");
    modele.RemplaceTexte(chemin, nouveau);
  });
  const double recharge = Mediane(21, [&] {
    modele.Recharge(chemin, (++n % 2) ? texte : texte + "\tHLT\n");
  });
  const double assemblage = Mediane(21, [&] {
    modele.Edite(chemin, {{1, 0}, {1, 0}, "\tNOP\n"});
    modele.NoteAssemblage(false);
  });
  std::printf("Document de %d lignes, %zu points d'arrêt\n", lignes, modele.PointsArret().size());
  std::printf("  une édition et son inverse (par leurs places)  : %.3f ms\n", edition);
  std::printf("  le texte entier donné après une frappe          : %.3f ms\n", remplace);
  std::printf("  le fichier relu                                  : %.3f ms\n", recharge);
  std::printf("  un assemblage noté, le document non enregistré   : %.3f ms\n", assemblage);
  return 0;
}
