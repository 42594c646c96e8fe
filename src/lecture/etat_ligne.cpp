/*
 * Places the current line for error messages: the file line the run read and, for a line of an
 * expansion or structure instance, the line of the body it comes from. Both reporting functions
 * pass the two places on to ErreurAsm.
 */
#include "lecture/etat_ligne.h"

#include "socle/journal.h"

namespace korv {

LieuSource Lieu(const EtatLigne& e) {
  const EtatLigne* f = &e;
  while (f->Chemin.empty() && f->Appelant) f = f->Appelant;
  if (f->Chemin.empty()) return {};
  return {f->Chemin, f->NumLigne};
}

TCorpsLigne CorpsDe(const EtatLigne& e) {
  const EtatLigne* appel = e.Appelant;
  if (!e.Chemin.empty() || !appel) return {};
  const auto& ctx = e.Ctx;
  const auto k = static_cast<std::size_t>(e.NumLigne - 1);
  if (appel->IndMot == MotAppelMacro && appel->IndMacro >= 0) {
    const TUneMacro& m = ctx.ListeStrMac[static_cast<std::size_t>(appel->IndMacro)];
    return {TGenreCorps::Macro, &m.Nom, &m.Chemin, m.LigneCorps + static_cast<std::int32_t>(k)};
  }
  if (appel->IndMot == MotInstance && appel->IndStruct >= 0) {
    const TUneStruct& s = ctx.ListeStrStr[static_cast<std::size_t>(appel->IndStruct)];
    return {TGenreCorps::Structure, &s.Nom, &s.Chemin,
            k < s.LignesCorps.size() ? s.LignesCorps[k] : 0};
  }
  return {};
}

namespace {

// The body's place as a message keeps it.
LieuCorps LieuCorpsDe(const EtatLigne& e) {
  const TCorpsLigne corps = CorpsDe(e);
  if (corps.Genre == TGenreCorps::Aucun) return {};
  // Keeps what follows the last colon; without one, npos + 1 is 0 and the whole name stays.
  return {corps.Genre, corps.Nom->substr(corps.Nom->rfind(':') + 1), *corps.Chemin, corps.Ligne};
}

}  // namespace

void Erreur(EtatLigne& e, const std::string& texte) {
  ErreurAsm(e.Ctx, e.Passe, e.NomFichier, e.NumLigne, texte, Lieu(e), false, LieuCorpsDe(e));
}

void ErreurFatale(EtatLigne& e, const std::string& texte) {
  ErreurAsm(e.Ctx, e.Passe, e.NomFichier, e.NumLigne, texte, Lieu(e), true, LieuCorpsDe(e));
  e.Ctx.Fatal = true;
}

}  // namespace korv
