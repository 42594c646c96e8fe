/*
 * Fills Ctx.References with the definitions, uses and inclusions met while lines are read, names
 * and paths held as numbers. The noting functions append one record each, placed through Lieu, so
 * a line of an expansion counts at its call. CompleteReferences comes last: it needs the final
 * symbol values and the whole list of definitions.
 */
#include "lecture/releve_noms.h"

#include <unordered_map>

namespace korv {

namespace {

// File and line of the current line as the messages give them.
void Place(const EtatLigne& e, std::int32_t& indFichier, std::int32_t& ligne) {
  LieuSource lieu = Lieu(e);
  indFichier = lieu.Chemin.empty() ? -1 : e.Ctx.References.Fichiers.Numero(lieu.Chemin);
  ligne = lieu.Ligne;
}

std::int32_t NumeroNom(TContexteAsm& ctx, std::string_view nom) {
  // Upper-cased, so spellings that differ only in case share a number.
  return ctx.References.Noms.Numero(Majuscules(nom));
}

// The macro or structure whose expansion or instance the line belongs to,
// the innermost one.
void NoteCorps(const EtatLigne& e, TDefinition& d) {
  const EtatLigne* appel = e.Appelant;
  // A line with a path of its own comes from a file and belongs to no body.
  if (!e.Chemin.empty() || !appel) return;
  auto& ctx = e.Ctx;
  const std::string* nom = nullptr;
  if (appel->IndMot == MotAppelMacro && appel->IndMacro >= 0) {
    d.GenreCorps = TGenreCorps::Macro;
    nom = &ctx.ListeStrMac[static_cast<std::size_t>(appel->IndMacro)].Nom;
  } else if (appel->IndMot == MotInstance && appel->IndStruct >= 0) {
    d.GenreCorps = TGenreCorps::Structure;
    nom = &ctx.ListeStrStr[static_cast<std::size_t>(appel->IndStruct)].Nom;
  } else {
    return;
  }
  // Keeps what follows the last colon; without one, rfind gives npos, npos + 1 is 0 and the whole
  // name is kept.
  d.IndNomCorps = NumeroNom(ctx, std::string_view(*nom).substr(nom->rfind(':') + 1));
}

}  // namespace

void NoteDefinition(EtatLigne& e, TGenreDefinition genre, std::string_view nom,
                    std::string_view nomComplet, std::int32_t valeur, bool refusee) {
  auto& ctx = e.Ctx;
  TDefinition d;
  d.Genre = genre;
  d.IndNom = NumeroNom(ctx, nom);
  d.IndNomComplet = NumeroNom(ctx, nomComplet);
  d.IndModule = NumeroNom(ctx, ctx.Module);
  d.Valeur = valeur;
  d.Refusee = refusee;
  Place(e, d.IndFichier, d.Ligne);
  NoteCorps(e, d);
  ctx.References.Definitions.push_back(d);
}

void NoteDefinitionEtiquette(EtatLigne& e, TGenreDefinition genre, std::int32_t valeur,
                             bool refusee) {
  const std::string& nom = e.EtiqLigne;
  std::string complet = nom;
  // A label takes its context as prefix, M1:BOUCLE for instance; # counts as none. In public mode
  // it takes the module, unless the plain name is already a symbol.
  if (!e.Contexte.empty() && e.Contexte != "#") {
    complet = e.Contexte + ":" + nom;
  } else if (e.ModePublic && e.Ctx.Etiq.Cherche(nom) < 0) {
    complet = e.Ctx.Module + ":" + nom;
  }
  NoteDefinition(e, genre, nom, complet, valeur, refusee);
}

void NoteUsage(EtatLigne& e, std::string_view texte, int i) {
  auto& ctx = e.Ctx;
  TUsage u;
  u.IndNom = NumeroNom(ctx, texte);
  if (i >= 0) u.IndNomResolu = ctx.References.Noms.Numero(ctx.Etiq[i].Nom);
  Place(e, u.IndFichier, u.Ligne);
  // Only a file's own line holds the text where the messages place it.
  const char* debut = e.Ligne.data();
  // Needs the view itself, not a copy: a text that starts at offset 8 of Ligne gives column 9.
  if (!e.Chemin.empty() && texte.data() >= debut && texte.data() < debut + e.Ligne.size())
    u.Colonne = static_cast<std::int32_t>(texte.data() - debut) + 1;
  ctx.References.Usages.push_back(u);
}

void NoteUsageMot(EtatLigne& e, const std::string& nomResolu) {
  auto& ctx = e.Ctx;
  TUsage u;
  u.IndNom = NumeroNom(ctx, e.MotLigne);
  u.IndNomResolu = nomResolu.empty() ? -1 : NumeroNom(ctx, nomResolu);
  Place(e, u.IndFichier, u.Ligne);
  const auto longueur = static_cast<std::int32_t>(e.MotLigne.size());
  // MotLigne is a copy, so the column comes from PosLigne, which must stand just after the word:
  // 12 less 4 letters gives 8.
  if (!e.Chemin.empty() && e.PosLigne > longueur) u.Colonne = e.PosLigne - longueur;
  ctx.References.Usages.push_back(u);
}

void NoteInclusion(EtatLigne& e, const std::string& chemin, bool module) {
  TInclusion inclusion;
  Place(e, inclusion.IndFichier, inclusion.Ligne);
  inclusion.IndCible = e.Ctx.References.Fichiers.Numero(chemin);
  inclusion.Module = module;
  e.Ctx.References.Inclusions.push_back(inclusion);
}

void CompleteReferences(TContexteAsm& ctx) {
  auto& refs = ctx.References;
  // The module of the first accepted definition of each full name.
  std::unordered_map<std::int32_t, std::int32_t> modules;
  for (TDefinition& d : refs.Definitions) {
    // A refused definition keeps the value noted with it, since the symbol of that name may come
    // from another definition.
    if (d.Refusee) continue;
    const int i = ctx.Etiq.Cherche(refs.Noms[d.IndNomComplet]);
    if (i >= 0) {
      d.Valeur = ctx.Etiq[i].Rec.Valeur;
      d.Taille = ctx.Etiq[i].Rec.Taille;
    }
    if (d.Genre != TGenreDefinition::Publique) modules.try_emplace(d.IndNomComplet, d.IndModule);
  }
  // A second loop, because a Publique entry can come before the definition that gives its module.
  for (TDefinition& d : refs.Definitions) {
    if (d.Genre != TGenreDefinition::Publique) continue;
    auto it = modules.find(d.IndNomComplet);
    if (it != modules.end()) d.IndModuleDefinition = it->second;
  }
}

}  // namespace korv
