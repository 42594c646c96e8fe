// korvasm: assembles a project file or a list of sources from the command line.
#include <cstdint>
#include <iostream>

#include "assemblage/assemblage.h"
#include "socle/fichiers.h"
#include "korvasm/ligne_commande.h"

namespace {

// The command line's owner: hands the project to the engine and prints every
// message entry as it comes.
class ProprietaireConsole : public korv::IProprietaire {
 public:
  explicit ProprietaireConsole(korv::Projet p) : projet_(std::move(p)) {}
  std::string Destination() override { return projet_.Destination; }
  std::vector<std::string> Sources() override { return projet_.Sources; }
  std::string CheminSources() override { return projet_.CheminSources; }
  std::string CheminInclus() override { return projet_.CheminInclus; }
  void MessageAjoute(const korv::EntreeMessage& m) override { std::cout << m.Texte << '\n'; }
  void RafraichitStatut(int) override {}

 private:
  korv::Projet projet_;
};

int Assemble(const korv::Projet& projet) {
  ProprietaireConsole proprietaire(projet);
  korv::TContexteAsm ctx(proprietaire);
  korv::AppliqueOptions(ctx, projet.Options);
  std::string erreurFichier;  // a file error that ended the run
  try {
    korv::AssembleProjet(ctx);
  } catch (const korv::ErreurFichier& err) {
    erreurFichier = err.what();
  }
  std::cout.flush();
  if (!ctx.EchecEcriture.empty()) std::cerr << "korvasm : " << ctx.EchecEcriture << '\n';
  if (!erreurFichier.empty()) {
    std::cerr << "korvasm : " << erreurFichier << '\n';
    return 2;
  }
  if (ctx.ArretVerifications || ctx.Fatal || !ctx.EchecEcriture.empty()) return 2;
  return ctx.CptErr > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  korv::LigneCommande lc = korv::LitLigneCommande({argv + 1, argv + argc});
  if (!lc.Erreur.empty()) {
    std::cerr << "korvasm : " << lc.Erreur << "\n\n" << korv::TexteAide;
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
  korv::Projet projet = lc.Projet;
  if (!lc.FichierProjet.empty()) {
    std::string message;
    if (korv::ChargeProjet(lc.FichierProjet, projet, message) != korv::ResultatChargement::Charge) {
      std::cerr << "korvasm : " << message << '\n';
      return 2;
    }
  }
  return Assemble(projet);
}
