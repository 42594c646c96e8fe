// A project file loaded into the model and assembled for a front end that
// has no window of its own (the debug adapter): the run's owner is the
// model's project, whose paths are read from the project's folder.
#pragma once

#include <functional>
#include <string>

#include "execution/programme.h"
#include "modele/projet_ouvert.h"
#include "socle/proprietaire.h"

namespace korv {

using FonctionMessageProjet = std::function<void(const EntreeMessage&)>;

class TProprietaireProjet : public IProprietaire {
 public:
  TProprietaireProjet(const TProjetOuvert& modele, FonctionMessageProjet message)
      : modele_(modele), message_(std::move(message)) {}
  std::string Destination() override { return modele_.Contenu().Destination; }
  std::vector<std::string> Sources() override { return modele_.Contenu().Sources; }
  std::string CheminSources() override { return modele_.Contenu().CheminSources; }
  std::string CheminInclus() override { return modele_.Contenu().CheminInclus; }
  std::string DossierProjet() override;
  void MessageAjoute(const EntreeMessage& m) override {
    if (message_) message_(m);
  }
  void RafraichitStatut(int) override {}

 private:
  const TProjetOuvert& modele_;
  FonctionMessageProjet message_;
};

// Reads the project file into the model (its breakpoints and documents kept
// when it is the same project) and assembles it with the map, each message
// passed on; Charge when the model took the run's program, else the French
// reason in erreur.
IssueChargement AssembleProjetOuvert(TProjetOuvert& modele, const std::string& chemin,
                                     const FonctionMessageProjet& message, std::string& erreur);

}  // namespace korv
