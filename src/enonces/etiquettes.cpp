/*
 * Enters labels and constants in the context's name table and reports redefinitions. A public name
 * is stored plain, a private one as "MODULE:NAME", and a label of an expansion behind its context.
 * The two functions ending in Notee wrap EntreEtiquette and EntreConstante and record each
 * attempt, refused or not. A copy of each new name goes to the module's list for the listing.
 */
#include "enonces/etiquettes.h"

#include "lecture/noms.h"
#include "lecture/releve_noms.h"

namespace korv {

void AjouteEtiq(TContexteAsm& ctx, std::string nom, std::uint8_t genre, std::int32_t valeur,
                std::int32_t taille, std::uint8_t publique, std::uint8_t utilisee) {
  // The record starts with the two flags, unlike the parameter list, which starts with the genre.
  ctx.Etiq.Ajoute(std::move(nom), {publique, utilisee, genre, valeur, taille});
}

void AjouteEtiqModule(TContexteAsm& ctx, std::string_view nom, std::uint8_t genre,
                      std::int32_t valeur, std::int32_t taille, std::uint8_t publique,
                      std::uint8_t utilisee) {
  // The module's list is only ever shown by the listing.
  if (ctx.EtiqModule && ctx.GenListing)
    ctx.EtiqModule->Ajoute(nom, {publique, utilisee, genre, valeur, taille});
}

void FixeTailleEtiq(EtatLigne& e, const std::string& nom, std::int32_t taille) {
  // The current module's entry comes first, then the general search. An unknown name is ignored; a
  // found one is also marked as used.
  int i = e.Ctx.Etiq.Cherche(e.Ctx.Module, nom);
  if (i < 0) i = ChercheEtiq(e.Ctx, nom);
  if (i < 0) return;
  e.Ctx.Etiq[i].Rec.Taille = taille;
  e.Ctx.Etiq[i].Rec.Utilisee = 1;
}

namespace {

std::string Redefinie(const std::string& nom) { return "Étiquette " + nom + " redéfinie"; }

// The macro name of an expansion context "*" + name + four hex digits.
std::string NomDeMacro(const std::string& contexte) {
  // "*MAC0001" has 8 characters, so 3 are taken from position 1: "MAC". The length test keeps the
  // subtraction from wrapping.
  if (contexte.size() < 5) return {};
  return contexte.substr(1, contexte.size() - 5);
}

// Keeps the name as stored, with its module prefix when private.
void NommeDefinition(EtatLigne& e, const std::string& nom) {
  if (e.IndMot == MotMACRO) e.NomMacroDef = nom;
  if (e.IndMot == MotSTRUCT) e.NomStructDef = nom;
}

// Used when ModePublic is off: every label is then stored plain and public.
bool DefinitHorsPublic(EtatLigne& e, std::uint8_t genre, std::int32_t adr) {
  auto& ctx = e.Ctx;
  const std::string& nom = e.EtiqLigne;
  // A negative result means the name was added; otherwise it is the index of the existing entry.
  int i = ctx.Etiq.AjouteSiAbsent(nom, {1, 0, genre, adr, 0});
  if (i < 0) {
    AjouteEtiqModule(ctx, nom, genre, adr, 0, 1, 0);
    NommeDefinition(e, nom);
    e.EtiqPublique = true;
  } else if (ctx.Etiq[i].Rec.Genre == GenreChamp) {
    // An existing field entry takes the new address without counting as a redefinition.
    ctx.Etiq[i].Rec.Valeur = adr;
  } else {
    Erreur(e, Redefinie(nom));
    return false;
  }
  return true;
}

bool DefinitSousPublic(EtatLigne& e, std::uint8_t genre, std::int32_t adr) {
  auto& ctx = e.Ctx;
  const std::string& nom = e.EtiqLigne;
  int i = ChercheEtiq(ctx, nom);
  if (i >= 0) {
    auto& rec = ctx.Etiq[i].Rec;
    // Under ModePublic, a plain entry of GenreConstante is a name still waiting for its
    // definition. It takes its genre and value here, so a second definition finds another genre
    // and is refused.
    if (rec.Genre == GenreConstante) {
      rec.Genre = genre;
      rec.Valeur = adr;
      AjouteEtiqModule(ctx, nom, genre, adr, 0, 1, 0);
      NommeDefinition(e, nom);
      e.EtiqPublique = true;
    } else if (rec.Genre == GenreChamp) {
      rec.Valeur = adr;
    } else {
      Erreur(e, Redefinie(nom));
      return false;
    }
    return true;
  }
  // A name with no plain entry stays private: label L in module M is stored as "M:L", while the
  // module's list shows plain L.
  std::string prive = ctx.Module + ":" + nom;
  i = ChercheEtiq(ctx, prive);
  if (i < 0) {
    AjouteEtiq(ctx, prive, genre, adr, 0, 0, 0);
    AjouteEtiqModule(ctx, nom, genre, adr, 0, 0, 0);
    NommeDefinition(e, prive);
  } else if (ctx.Etiq[i].Rec.Genre == GenreChamp) {
    ctx.Etiq[i].Rec.Valeur = adr;
  } else {
    Erreur(e, Redefinie(nom));
    return false;
  }
  return true;
}

}  // namespace

bool EntreEtiquette(EtatLigne& e) {
  auto& ctx = e.Ctx;
  std::int32_t adr = e.Adresse();
  // Inside an expansion the label is stored as "*MAC0001:L", so two expansions can both define L
  // as long as their contexts differ.
  if (!e.Contexte.empty() && e.Contexte != "#") {
    std::string nom = e.Contexte + ":" + e.EtiqLigne;
    if (ChercheEtiq(ctx, nom) >= 0) {
      Erreur(e, Redefinie(e.EtiqLigne) + " dans la macro " + NomDeMacro(e.Contexte));
      return false;
    }
    AjouteEtiq(ctx, nom, GenreEtiquette, adr, 0, 0, 0);
    AjouteEtiqModule(ctx, nom, GenreLocale, adr, 0, 0, 0);
    return true;
  }
  // Cleared before the attempt, so that a refused definition does not leave the names of an
  // earlier one. The expansion branch above returns without touching them.
  e.NomMacroDef.clear();
  e.NomStructDef.clear();
  e.EtiqPublique = false;
  std::uint8_t genre = e.IndMot == MotMACRO    ? GenreMacro
                       : e.IndMot == MotSTRUCT ? GenreStructure
                                               : GenreEtiquette;
  return e.ModePublic ? DefinitSousPublic(e, genre, adr) : DefinitHorsPublic(e, genre, adr);
}

bool EntreConstante(EtatLigne& e, std::int32_t valeur) {
  auto& ctx = e.Ctx;
  const std::string& nom = e.EtiqLigne;
  if (!e.ModePublic) {
    // Any existing entry is refused here, even a field, which a label would update.
    if (ctx.Etiq.AjouteSiAbsent(nom, {1, 0, GenreConstante, valeur, 0}) >= 0) {
      Erreur(e, Redefinie(nom));
      return false;
    }
    AjouteEtiqModule(ctx, nom, GenreConstante, valeur, 0, 1, 0);
    return true;
  }
  int i = ChercheEtiq(ctx, nom);
  if (i >= 0) {
    auto& rec = ctx.Etiq[i].Rec;
    if (rec.Genre != GenreConstante) {
      Erreur(e, Redefinie(nom));
      return false;
    }
    rec.Valeur = valeur;
    // The genre changes to GenreEtiquette because GenreConstante would still mean "waiting", and a
    // second EQU would be accepted.
    rec.Genre = GenreEtiquette;
    AjouteEtiqModule(ctx, nom, GenreEtiquette, valeur, 0, 1, 0);
    return true;
  }
  std::string prive = ctx.Module + ":" + nom;
  if (ChercheEtiq(ctx, prive) >= 0) {
    Erreur(e, Redefinie(nom));
    return false;
  }
  // Private constants are also stored as GenreEtiquette; DefinitConstanteNotee still records them
  // as constants.
  AjouteEtiq(ctx, prive, GenreEtiquette, valeur, 0, 0, 0);
  AjouteEtiqModule(ctx, nom, GenreEtiquette, valeur, 0, 0, 0);
  return true;
}

bool DefinitEtiquetteNotee(EtatLigne& e) {
  const std::int32_t adr = e.Adresse();
  const bool entree = EntreEtiquette(e);
  const TGenreDefinition genre = e.IndMot == MotMACRO    ? TGenreDefinition::Macro
                                 : e.IndMot == MotSTRUCT ? TGenreDefinition::Structure
                                                         : TGenreDefinition::Etiquette;
  // Recorded after the attempt because the last argument tells whether it was refused.
  NoteDefinitionEtiquette(e, genre, adr, !entree);
  return entree;
}

void DefinitConstanteNotee(EtatLigne& e, std::int32_t valeur) {
  const bool entree = EntreConstante(e, valeur);
  NoteDefinitionEtiquette(e, TGenreDefinition::Constante, valeur, !entree);
}

}  // namespace korv
