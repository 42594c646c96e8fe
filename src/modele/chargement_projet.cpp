/*
 * Takes a project from its file to an assembled run and stops at the first failure, leaving a
 * reason. A temporary owner gives the run the model's paths and passes messages on. After
 * assembly, the run's own error is checked first, then its issue, then whether the model holds a
 * program.
 */
#include "modele/chargement_projet.h"

#include <memory>

#include "assemblage/assemblage.h"
#include "socle/fichiers.h"

namespace korv {

std::string TProprietaireProjet::DossierProjet() {
  return modele_.CheminProjet().empty() ? std::string() : DossierDe(modele_.CheminProjet());
}

IssueChargement AssembleProjetOuvert(TProjetOuvert& modele, const std::string& chemin,
                                     const FonctionMessageProjet& message, std::string& erreur) {
  Projet projet;
  if (ChargeProjet(chemin, projet, erreur) != ResultatChargement::Charge) return IssueChargement::Refuse;
  // Compared before DefinitProjet stores the new path, since afterwards both sides would match and
  // another project's state would stay.
  if (CheminEntier(modele.CheminProjet()) != CheminEntier(chemin)) modele.Vide();
  modele.DefinitProjet(chemin, projet);
  TProprietaireProjet proprietaire(modele, message);
  auto ctx = std::make_unique<TContexteAsm>(proprietaire);
  AppliqueOptions(*ctx, projet.Options);
  modele.Assemble(*ctx, {true, false});
  const std::string nom = NomSansRepertoire(chemin);
  if (!modele.DernierPassage().Erreur.empty()) {
    erreur = modele.DernierPassage().Erreur;
    return IssueChargement::Refuse;
  }
  const IssueChargement issue = IssueAssemblage(*ctx, nom, erreur);
  if (issue != IssueChargement::Charge) return issue;
  if (!modele.ProgrammeDuPassage()) {
    erreur = modele.RaisonSansProgramme();
    return IssueChargement::Refuse;
  }
  return IssueChargement::Charge;
}

}  // namespace korv
