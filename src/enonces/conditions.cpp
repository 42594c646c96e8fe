/*
 * Decides which lines of nested IF blocks are active. EtatIf holds the innermost state and PileIf
 * the states around it: IF pushes, ENDIF pops, ELSE and ELSEIF change EtatIf in place.
 */
#include "enonces/conditions.h"

#include "lecture/expression.h"

namespace korv {

bool IfOuvert(const EtatLigne& e) { return e.Ctx.PileIf.size() > e.BasePileIf; }

namespace {

void TraiteIfDebut(EtatLigne& e) {
  auto& pile = e.Ctx.PileIf;
  // Inside a skipped part the condition is not evaluated. The IF is still pushed so that its ENDIF
  // matches, and IfClos keeps its ELSE branches off.
  if (!(e.EtatIf & IfActif)) {
    pile.push_back(e.EtatIf);
    e.EtatIf = IfClos;
    return;
  }
  std::int32_t v = EvalueExpression(e);
  if (e.ErrExpr != 0) ErreurFatale(e, "Erreur fatale : valeur de IF indéfinie");
  pile.push_back(e.EtatIf);
  e.EtatIf = v != 0 ? IfActif : 0;
}

void TraiteElse(EtatLigne& e) {
  if (!IfOuvert(e)) return ErreurFatale(e, "Erreur fatale : ELSE sans IF");
  if (e.EtatIf & IfClos) return;
  // From 0 the flip gives an active ELSE; from IfActif it gives a skipped one.
  e.EtatIf = static_cast<std::uint8_t>((e.EtatIf | IfElseVu) ^ IfActif);
}

void TraiteElseIf(EtatLigne& e) {
  if (!IfOuvert(e)) return ErreurFatale(e, "Erreur fatale : ELSEIF sans IF");
  if (e.EtatIf & IfElseVu) return ErreurFatale(e, "Erreur fatale : ELSEIF interdit après ELSE");
  if (e.EtatIf & IfClos) return;
  if (e.EtatIf & IfActif) {
    // A branch was already taken, so the rest up to ENDIF stays off.
    e.EtatIf = IfClos;
    return;
  }
  e.EtatIf = EvalueExpression(e) != 0 ? IfActif : 0;
}

void TraiteEndIf(EtatLigne& e) {
  if (!IfOuvert(e)) return ErreurFatale(e, "Erreur fatale : ENDIF sans IF");
  e.EtatIf = e.Ctx.PileIf.back();
  e.Ctx.PileIf.pop_back();
}

}  // namespace

void TraiteIf(EtatLigne& e) {
  switch (e.IndMot) {
    case MotIF: TraiteIfDebut(e); break;
    case MotELSE: TraiteElse(e); break;
    case MotELSEIF: TraiteElseIf(e); break;
    case MotENDIF: TraiteEndIf(e); break;
    default: break;
  }
}

}  // namespace korv
