// The projects of an editor's workspace, each assembled in memory with the
// unsaved texts of the open documents and no output written: the project
// files found in the workspace folders or named by the client, and a
// one-source project for a file that no project reads.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "projet/projet.h"
#include "socle/contexte.h"
#include "protocole/lsp/uri.h"
#include "socle/systeme_fichiers_sans_ecriture.h"
#include "socle/systeme_fichiers_superpose.h"

namespace korv::lsp {

// The search of project files in a workspace folder goes this many folders
// down (a project file four folders under it is found, one five under is
// not), and stops after this many entries seen.
constexpr int ProfondeurRechercheMax = 4;
constexpr std::size_t EntreesRechercheMax = 20000;
// Projects held at once (found, named and lone ones).
constexpr std::size_t ProjetsMax = 64;
// A file that no project of the workspace reads is looked for in the project
// files of its own folder and of this many folders above it.
constexpr int ParentsRechercheMax = 2;

// The project files under a folder, by path, hidden folders left out.
std::vector<std::string> ChercheProjets(const std::string& dossier);
// The project files beside a file and in the folders above it, the nearest
// first: an editor that names no workspace folder (opened on one file)
// still finds the project the file belongs to.
std::vector<std::string> ProjetsVoisins(const std::string& fichier);

class TProprietaireLsp : public IProprietaire {
 public:
  Projet Description;  // paths absolute
  std::string Dossier;  // the project file's folder
  std::string Destination() override { return Description.Destination; }
  std::vector<std::string> Sources() override { return Description.Sources; }
  std::string CheminSources() override { return Description.CheminSources; }
  std::string CheminInclus() override { return Description.CheminInclus; }
  std::string DossierProjet() override { return Dossier; }
  void MessageAjoute(const EntreeMessage&) override {}
  void RafraichitStatut(int) override {}
};

struct TProjetEspace {
  TProjetEspace(const std::string& fichier, ISystemeFichiers& fs);
  std::string Fichier;  // the project file; for a lone source, the source
  bool Seul = false;
  TProprietaireLsp Proprietaire;
  TContexteAsm Ctx;
  // Why the project file could not be read (French), empty when it was.
  std::string Refus;
  // Every file the last run read, sources included, normal paths.
  std::set<std::string> FichiersLus;
  bool AAssembler = true;
  bool DejaLance = false;
  // Ran since its messages were last reported.
  bool APublier = false;

  bool Lit(const std::string& chemin) const;
  // Reads the project file again (or makes the lone project), then runs.
  void Charge(ISystemeFichiers& disque);
  void Lance();
};

class TEspace {
 public:
  TEspace() : textes_(Disque()), fichiers_(textes_) {}
  // The unsaved texts laid over the disk; the runs read through them and
  // write nothing.
  SystemeFichiersSuperpose& Textes() { return textes_; }

  // Adds the projects found under a folder, or a project file named.
  void AjouteDossier(const std::string& dossier);
  TProjetEspace* AjouteProjet(const std::string& fichier);

  // The projects a file belongs to: those listing it or whose last run read
  // it; a lone project is made for a file in none (the first of those kept
  // runs first to learn what they read).
  std::vector<TProjetEspace*> ProjetsDe(const std::string& chemin, bool seul = true);
  // Marks the projects of a file to be run again (a project file changed
  // is read again); seul: a lone project is made for a file in none.
  void Modifie(const std::string& chemin, bool seul = true);
  // Runs every project marked.
  void AssembleMarques();
  const std::vector<std::unique_ptr<TProjetEspace>>& Projets() const { return projets_; }
  // Drops a lone project whose file is no longer open, or that a project
  // now reads.
  void RetireSeul(const std::string& chemin);
  // A project was dropped since the flag was last cleared: its diagnostics
  // are to be cleared.
  bool ProjetRetire = false;

 private:
  TProjetEspace* Trouve(const std::string& fichier);
  // The projects that list the file or whose last run read it.
  std::vector<TProjetEspace*> ProjetsLisant(const std::string& chemin);
  SystemeFichiersSuperpose textes_;
  // Files whose neighbouring project files were already looked for.
  std::set<std::string> voisinsCherches_;
  SystemeFichiersSansEcriture fichiers_;
  std::vector<std::unique_ptr<TProjetEspace>> projets_;
};

}  // namespace korv::lsp
