/*
 * Finds project files on the disk, loads them, assembles them in memory and tells which projects a
 * source belongs to. Charge must come before Lance: it sets the sources and options that the run
 * uses. Lance then records the files read, from which ProjetsLisant answers. Modifie marks
 * projects and AssembleMarques runs those marked, though a lookup may itself give a project its
 * first run.
 */
#include "protocole/lsp/espace.h"

#include <algorithm>
#include <filesystem>

#include "assemblage/assemblage.h"
#include "socle/fichiers.h"

namespace korv::lsp {

namespace fs = std::filesystem;

namespace {

// Compares backwards from the last character and lowers only the text's side, so fin must be in
// lower case: "A.PRJ" ends with ".prj".
bool FinitPar(const std::string& texte, std::string_view fin) {
  if (texte.size() < fin.size()) return false;
  return std::equal(fin.rbegin(), fin.rend(), texte.rbegin(), [](char f, char t) {
    return std::tolower(static_cast<unsigned char>(t)) == f;
  });
}

}  // namespace

std::vector<std::string> ChercheProjets(const std::string& dossier) {
  std::vector<std::string> trouves;
  std::error_code erreur;
  fs::recursive_directory_iterator it(dossier, fs::directory_options::skip_permission_denied,
                                      erreur);
  std::size_t vues = 0;
  // An error while advancing ends the walk without throwing, and the projects found so far are
  // kept.
  for (; !erreur && it != fs::recursive_directory_iterator(); it.increment(erreur)) {
    if (++vues > EntreesRechercheMax) break;
    const fs::path& p = it->path();
    const std::string nom = p.filename().string();
    std::error_code e;
    if (it->is_directory(e)) {
      // The folder's direct entries have depth 0, so a folder at depth 4 is not entered, while the
      // files beside it are still seen.
      if (nom.starts_with(".") || it.depth() >= ProfondeurRechercheMax) it.disable_recursion_pending();
      continue;
    }
    if (FinitPar(nom, ".prj") && it->is_regular_file(e)) trouves.push_back(CheminNormal(p.string()));
  }
  std::sort(trouves.begin(), trouves.end());
  return trouves;
}

std::vector<std::string> ProjetsVoisins(const std::string& fichier) {
  std::vector<std::string> trouves;
  fs::path dossier = fs::path(fichier).parent_path();
  for (int i = 0; i <= ParentsRechercheMax && !dossier.empty(); ++i) {
    std::vector<std::string> ici;
    std::error_code erreur;
    std::size_t vues = 0;
    for (fs::directory_iterator it(dossier, erreur), fin; !erreur && it != fin && ++vues <= EntreesRechercheMax;
         it.increment(erreur)) {
      std::error_code e;
      if (FinitPar(it->path().filename().string(), ".prj") && it->is_regular_file(e))
        ici.push_back(CheminNormal(it->path().string()));
    }
    // Each folder is sorted alone, as the order of its entries is unspecified; sorting the whole
    // result would lose the nearest-first order.
    std::sort(ici.begin(), ici.end());
    trouves.insert(trouves.end(), ici.begin(), ici.end());
    // The root is its own parent, so going on would list its projects again.
    if (dossier == dossier.parent_path()) break;
    dossier = dossier.parent_path();
  }
  return trouves;
}

// Ctx is built from Proprietaire, so Proprietaire must stay declared before it in the class.
TProjetEspace::TProjetEspace(const std::string& fichier, ISystemeFichiers& fs)
    : Fichier(fichier), Seul(!FinitPar(fichier, ".prj")), Ctx(Proprietaire, nullptr, &fs) {
  Ctx.GenReferences = true;
  Ctx.GenCarte = true;
}

// A listed source counts even before the first run; an included file is known only after one.
bool TProjetEspace::Lit(const std::string& chemin) const {
  return FichiersLus.count(chemin) > 0 ||
         std::find(Proprietaire.Description.Sources.begin(),
                   Proprietaire.Description.Sources.end(),
                   chemin) != Proprietaire.Description.Sources.end();
}

// Prepares the project without running it; AAssembler or a direct call to Lance brings the run.
void TProjetEspace::Charge(ISystemeFichiers& fichiers) {
  const fs::path dossier = fs::path(Fichier).parent_path();
  Projet p;
  Refus.clear();
  if (Seul) {
    p.Sources = {Fichier};
    p.Destination = NomSortie(Fichier, ".bin");
    p.CheminSources = p.CheminInclus = dossier.string();
  } else {
    // A project that fails to load is kept with no sources, so a later change to its file can load
    // it again.
    if (ChargeProjet(Fichier, p, Refus, fichiers) != ResultatChargement::Charge) p = {};
    // Its paths read from its folder, as every run reads them.
    const std::string d = dossier.string();
    for (auto& source : p.Sources) source = CheminNormal(CheminDepuis(d, source));
    p.Destination = CheminNormal(CheminDepuis(d, p.Destination.empty() ? "sortie.bin" : p.Destination));
    p.CheminSources = CheminsDepuis(d, p.CheminSources);
    p.CheminInclus = CheminsDepuis(d, p.CheminInclus);
  }
  // The project's own reading of the sources; its outputs are not made.
  OptionsAsm options = p.Options;
  // Only this copy is changed; Description keeps the options as loaded.
  options.GenListing = options.GenCompKorv = options.GenSymEmu = false;
  options.EnregMsg = options.GenEprom = options.GenHex = false;
  AppliqueOptions(Ctx, options);
  Proprietaire.Description = std::move(p);
  Proprietaire.Dossier = dossier.string();
}

void TProjetEspace::Lance() {
  Ctx.Messages.clear();
  try {
    AssembleProjet(Ctx);
  } catch (const ErreurFichier& e) {
    // A file failure becomes a fatal message after those already collected, so the steps below
    // still happen and the run is reported.
    EntreeMessage m;
    m.Texte = e.what();
    m.Erreur = m.Fatale = true;
    Ctx.Messages.push_back(std::move(m));
  }
  FichiersLus.clear();
  for (const auto& s : Proprietaire.Description.Sources) FichiersLus.insert(s);
  for (const auto& f : Ctx.FichiersLus) FichiersLus.insert(CheminNormal(f));
  // Cleared after a failed run too, so the project waits for the next change instead of running at
  // every AssembleMarques.
  AAssembler = false;
  DejaLance = APublier = true;
}

TProjetEspace* TEspace::Trouve(const std::string& fichier) {
  for (auto& p : projets_)
    if (p->Fichier == fichier) return p.get();
  return nullptr;
}

void TEspace::AjouteDossier(const std::string& dossier) {
  for (const auto& f : ChercheProjets(dossier)) AjouteProjet(f);
}

// Returns the project already held for this path even when the limit is reached; null means there
// is no room for a new one.
TProjetEspace* TEspace::AjouteProjet(const std::string& fichier) {
  const std::string chemin = CheminNormal(fichier);
  if (TProjetEspace* p = Trouve(chemin)) return p;
  if (projets_.size() >= ProjetsMax) return nullptr;
  auto p = std::make_unique<TProjetEspace>(chemin, fichiers_);
  p->Charge(fichiers_);
  projets_.push_back(std::move(p));
  return projets_.back().get();
}

std::vector<TProjetEspace*> TEspace::ProjetsDe(const std::string& chemin, bool seul) {
  std::vector<TProjetEspace*> siens = ProjetsLisant(chemin);
  const bool aucun = std::none_of(siens.begin(), siens.end(), [](auto* p) { return !p->Seul; });
  // The insertion comes last in the test, so a path is recorded only when its neighbours are
  // really searched, and that happens once per path.
  if (aucun && seul && !FinitPar(chemin, ".prj") && voisinsCherches_.insert(chemin).second) {
    for (const auto& f : ProjetsVoisins(chemin)) AjouteProjet(f);
    // Asked again because the projects just added get their first run there, which shows whether
    // they read the file.
    siens = ProjetsLisant(chemin);
  }
  // A lone project for a file some project reads is not needed any more.
  const bool autre = std::any_of(siens.begin(), siens.end(), [](auto* p) { return !p->Seul; });
  if (autre) {
    // Lone projects leave the answer before RetireSeul destroys this file's own, or siens would
    // hold a dangling pointer.
    std::erase_if(siens, [](auto* p) { return p->Seul; });
    RetireSeul(chemin);
  } else if (seul && siens.empty() && !FinitPar(chemin, ".prj")) {
    if (TProjetEspace* seul = AjouteProjet(chemin)) siens.push_back(seul);
  }
  return siens;
}

std::vector<TProjetEspace*> TEspace::ProjetsLisant(const std::string& chemin) {
  std::vector<TProjetEspace*> siens;
  for (auto& p : projets_) {
    // Without a first run, a project that only includes the file would be missed. A lone project
    // is not run here, as its own source is known already.
    if (!p->Seul && !p->DejaLance) p->Lance();
    if (p->Lit(chemin) || p->Fichier == chemin) siens.push_back(p.get());
  }
  return siens;
}

void TEspace::Modifie(const std::string& chemin, bool seul) {
  if (FinitPar(chemin, ".prj")) {
    if (TProjetEspace* p = Trouve(chemin)) {
      // The project file is read again at once, but its run waits for AssembleMarques. A project
      // file not held is ignored.
      p->Charge(fichiers_);
      p->AAssembler = true;
    }
    return;
  }
  for (TProjetEspace* p : ProjetsDe(chemin, seul)) p->AAssembler = true;
}

void TEspace::AssembleMarques() {
  for (auto& p : projets_)
    if (p->AAssembler) p->Lance();
}

void TEspace::RetireSeul(const std::string& chemin) {
  // Pointers to the dropped project become invalid. The flag makes Publie go ahead even when no
  // project has run, so its messages are withdrawn.
  if (std::erase_if(projets_, [&](const auto& p) { return p->Seul && p->Fichier == chemin; }))
    ProjetRetire = true;
}

}  // namespace korv::lsp
