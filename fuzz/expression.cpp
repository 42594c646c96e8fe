// Fuzz target: the expression evaluator on each line of the input, in both
// passes, with a few symbols defined; the reading position must stay within
// the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "socle/contexte.h"
#include "socle/fichiers.h"
#include "lecture/expression.h"
#include "outils_fuzz.h"
#include "lecture/etat_ligne.h"
#include "enonces/etiquettes.h"

// The context is built anew for each input, so symbols and counters never carry over from one
// input to the next; within an input, both passes and all lines share it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  std::string_view entree(reinterpret_cast<const char*>(donnees), taille);
  korv::fuzz::HorlogeFixe horloge;
  korv::fuzz::ProprietaireMuet proprietaire;
  korv::TContexteAsm ctx(proprietaire, &horloge);
  korv::AjouteEtiq(ctx, "X", korv::GenreEtiquette, 5, 0, 1, 0);
  korv::AjouteEtiq(ctx, "GRAND", korv::GenreConstante, 0x123456, 0, 1, 0);
  korv::AjouteEtiq(ctx, "T", korv::GenreEtiquette, 0x200, 7, 1, 0);
  korv::AjouteEtiq(ctx, "T.CHAMP", korv::GenreChamp, 2, 1, 1, 0);
  ctx.AdrOrg = 0x100;
  ctx.Module = "T";
  const std::string texte = korv::TexteUtf8(std::string(entree));
  const korv::VuesLignes lignes = korv::DecoupeVues(texte);
  for (int passe = 1; passe <= 2; ++passe) {
    for (std::size_t i = 0; i < lignes.size(); ++i) {
      korv::EtatLigne e(ctx, lignes, "t.asm", "", passe, false);
      e.Ligne = lignes[i];
      e.NumLigne = static_cast<int>(i) + 1;
      ctx.Radix = i % 3 == 0 ? U'N' : i % 3 == 1 ? U'H' : U'Q';
      korv::EvalueExpression(e);
      // Positions count from 1, and one past the last character means the line is used up: for 5
      // characters, 1 to 6 pass while 0 and 7 abort.
      if (e.PosLigne < 1 || static_cast<std::size_t>(e.PosLigne) > e.Ligne.size() + 1) std::abort();
    }
  }
  return 0;
}
