// korvasm: assembles a project file or a list of sources from the command line.

#include <cstdint>
#include <filesystem>
#include <iostream>

#include "assemblage/assemblage.h"
#include "korvasm/affichage.h"
#include "korvasm/dependances.h"
#include "socle/fichiers.h"
#include "socle/systeme_console.h"
#include "korvasm/ligne_commande.h"

namespace {

// The command line's owner: hands the project to the engine and prints every
// message entry as it comes, in the form asked.
class ProprietaireConsole : public korv::IProprietaire {
 public:
  ProprietaireConsole(korv::Projet p, std::string dossier, korv::TAfficheur& afficheur)
      : projet_(std::move(p)), dossier_(std::move(dossier)), afficheur_(afficheur) {}
  std::string Destination() override { return projet_.Destination; }
  std::vector<std::string> Sources() override { return projet_.Sources; }
  std::string CheminSources() override { return projet_.CheminSources; }
  std::string CheminInclus() override { return projet_.CheminInclus; }
  std::string DossierProjet() override { return dossier_; }
  void MessageAjoute(const korv::EntreeMessage& m) override { afficheur_.AfficheMessage(m); }
  void RafraichitStatut(int) override {}

 private:
  korv::Projet projet_;
  std::string dossier_;  // the project file's, whose paths are read from it
  korv::TAfficheur& afficheur_;
};

// The make rule of the run: its outputs depend on the project file, when one
// was given, and on every file the run read.
bool EcritRegle(const korv::LigneCommande& lc, const korv::TContexteAsm& ctx,
                korv::TAfficheur& afficheur) {
  std::vector<std::string> lus;
  if (!lc.FichierProjet.empty()) lus.push_back(lc.FichierProjet);
  lus.insert(lus.end(), ctx.FichiersLus.begin(), ctx.FichiersLus.end());
  std::string raison;
  if (korv::EcritDependances(lc.FichierDependances, korv::SortiesEcrites(ctx), lus, raison))
    return true;
  afficheur.AfficheErreurSysteme("Impossible d'écrire le fichier " + lc.FichierDependances +
                                 " : " + raison);
  return false;
}

int Assemble(const korv::LigneCommande& lc, const korv::Projet& projet, korv::TAfficheur& afficheur) {
  ProprietaireConsole proprietaire(projet, korv::DossierDe(lc.FichierProjet), afficheur);
  korv::TContexteAsm ctx(proprietaire);
  if (!lc.FichierProjet.empty()) ctx.EntreesProprietaire.push_back(lc.FichierProjet);
  korv::AppliqueOptions(ctx, projet.Options);
  std::string erreurFichier;  // a file error that ended the run
  try {
    korv::AssembleProjet(ctx);
  } catch (const korv::ErreurFichier& err) {
    erreurFichier = err.what();
  }
  std::cout.flush();
  if (!ctx.EchecEcriture.empty()) afficheur.AfficheErreurSysteme(ctx.EchecEcriture);
  if (!erreurFichier.empty()) {
    afficheur.AfficheErreurSysteme(erreurFichier);
    return 2;
  }
  if (ctx.ArretVerifications || ctx.Fatal || ctx.SortiesRefusees || !ctx.EchecEcriture.empty()) return 2;
  if (!lc.FichierDependances.empty() && !EcritRegle(lc, ctx, afficheur)) return 2;
  return ctx.CptErr > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  korv::PrepareConsole();
  std::ios::sync_with_stdio(false);
  korv::LigneCommande lc = korv::LitLigneCommande(korv::ArgumentsProgramme(argc, argv));
  if (!lc.Erreur.empty()) {
    std::cerr << "korvasm : " << lc.Erreur << "\n"
              << "Essayez « korvasm --help » pour plus d'informations.\n";
    return 64;
  }
  if (lc.Aide) {
    std::cout << korv::TexteAide;
    return 0;
  }
  if (lc.Version) {
    std::cout << "korvasm 1.1 - Macro-assembleur 8085 pour Korvel\n";
    return 0;
  }
  korv::TAfficheur afficheur({lc.FormatGnu, lc.Silencieux}, std::cout, std::cerr);
  korv::Projet projet = lc.Projet;
  if (!lc.FichierProjet.empty()) {
    // The search paths of the command line stay read from the current
    // folder when the project, whose paths are read from its own, keeps them.
    std::error_code erreur;
    const std::string ici = std::filesystem::current_path(erreur).string();
    projet.CheminSources = korv::CheminsDepuis(ici, projet.CheminSources);
    projet.CheminInclus = korv::CheminsDepuis(ici, projet.CheminInclus);
    std::string message;
    if (korv::ChargeProjet(lc.FichierProjet, projet, message) != korv::ResultatChargement::Charge) {
      afficheur.AfficheErreurSysteme(message);
      return 2;
    }
    korv::CheminsDuSysteme(projet);
  }
  return Assemble(lc, projet, afficheur);
}
