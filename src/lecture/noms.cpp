#include "lecture/noms.h"

namespace korv {

int ChercheEtiq(TContexteAsm& ctx, std::string_view nom) { return ctx.Etiq.Cherche(nom); }

int ChercheSymbole(EtatLigne& e, std::string_view nom, bool pourSize) {
  auto& ctx = e.Ctx;
  int i = -1;
  // A qualified form is only looked up when some name carries that qualifier.
  if (!pourSize && !e.Contexte.empty()) i = ctx.Etiq.Cherche(e.Contexte, nom);
  if (i < 0) i = ctx.Etiq.Cherche(ctx.Module, nom);
  if (i < 0) i = ChercheEtiq(ctx, nom);
  if (i >= 0) ctx.Etiq[i].Rec.Utilisee = 1;
  return i;
}

}  // namespace korv
