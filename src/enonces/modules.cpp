/*
 * Carries out the statements that bring in names or source text. Dispatch runs PUBLIC and USE in
 * pass 1 only: the first enters labels, the second appends a path to ListeSrcProj without
 * assembling it. INCLUDE runs in both passes and assembles its file at once through a nested
 * AssembleFichier. A file that is not found is reported and ends the statement.
 */
#include "enonces/modules.h"

#include "socle/fichiers.h"
#include "socle/journal.h"
#include "enonces/lignes_listing.h"
#include "enonces/etiquettes.h"
#include "enonces/processeur.h"
#include "lecture/releve_noms.h"
#include "lecture/scanner.h"

namespace korv {

namespace {
// A dot anywhere in the name keeps the extension off: after USE, "util" becomes "util.asm" but
// "util.z" stays.
std::string NomAvecExtension(EtatLigne& e, const char* extension) {
  std::string nom = LitNom(e);
  if (nom.find('.') == std::string::npos) nom += extension;
  return nom;
}
}  // namespace

void DeclarePublic(EtatLigne& e) {
  if (!e.EtiqLigne.empty()) Erreur(e, "Étiquette ignorée avant PUBLIC");
  do {
    SauteBlancs(e);
    int avant = e.PosLigne;
    std::string nom = Majuscules(LitIdentificateur(e));
    if (NomValide(nom)) {
      int i = ChercheEtiq(e.Ctx, nom);
      // A name already entered as GenreConstante is accepted and left unchanged.
      const bool refusee = i >= 0 && e.Ctx.Etiq[i].Rec.Genre != GenreConstante;
      if (i < 0)
        AjouteEtiq(e.Ctx, nom, GenreConstante, 0, 0, 1, 0);
      else if (refusee)
        Erreur(e, "Étiquette PUBLIC " + nom + " redéfinie");
      if (e.Ctx.GenReferences) NoteDefinition(e, TGenreDefinition::Publique, nom, nom, 0, refusee);
    } else {
      Erreur(e, "Étiquette PUBLIC " + nom + " invalide");
    }
    SauteVirgules(e);
    // A character that no reader takes is stepped over (reported once), so
    // the list always ends.
    if (e.PosLigne == avant && !e.FinLigne() && !EstDebutCommentaire(e.Car())) {
      AvanceCaractere(e);
      SauteVirgules(e);
    }
    // Set even when the name was refused; later nested calls receive it.
    e.ModePublic = true;
  } while (!e.FinLigne() && !EstDebutCommentaire(e.Car()));
}

void UtiliseModule(EtatLigne& e) {
  if (!e.EtiqLigne.empty()) Erreur(e, "Étiquette ignorée avant USE");
  std::string nom = NomAvecExtension(e, ".asm");
  std::string chemin = ChercheFichier(nom, e.Ctx.Proprietaire.CheminSources(), e.Ctx.Fichiers,
                                     e.Ctx.Proprietaire.DossierProjet());
  if (chemin.empty()) return Erreur(e, "Directive USE : module " + nom + " non trouvé");
  // A module that names itself would be added without end.
  if (e.Ctx.ListeSrcProj.size() >= ModulesMax)
    return ErreurFatale(e, "Erreur fatale : trop de modules ajoutés par USE");
  AjouteMessage(e.Ctx, "Fichier ajouté : " + chemin);
  if (e.Ctx.GenReferences) NoteInclusion(e, chemin, true);
  e.Ctx.ListeSrcProj.push_back(chemin);
}

void InclutFichier(EtatLigne& e) {
  if (!e.EtiqLigne.empty()) Erreur(e, "Étiquette ignorée avant INCLUDE");
  if (e.Passe == 2) {
    // Listed before the nested pass, so this line precedes the included ones.
    ListeSansAdresse(e, e.LigneListe);
    e.LigneListe = {};
  }
  std::string nom = NomAvecExtension(e, ".inc");
  std::string chemin = ChercheFichier(nom, e.Ctx.Proprietaire.CheminInclus(), e.Ctx.Fichiers,
                                     e.Ctx.Proprietaire.DossierProjet());
  if (chemin.empty()) return Erreur(e, "Directive INCLUDE : fichier " + nom + " non trouvé");
  // Both passes come here, so noting in pass 1 alone records the inclusion once.
  if (e.Passe == 1 && e.Ctx.GenReferences) NoteInclusion(e, chemin, false);
  // Checked before reading, so a file that includes itself ends in a fatal error.
  if (!EntreImbrication(e)) return;
  TexteSource source;
  LitSourceAsm(e.Ctx, chemin, source);
  // The true marks the file as included, which keeps ctx.Module on the including module.
  AssembleFichier(e.Ctx, source.Lignes, chemin, "", e.Passe, e.ModePublic, {chemin, true});
}

}  // namespace korv
