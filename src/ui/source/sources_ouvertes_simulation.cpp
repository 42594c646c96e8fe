// The breakpoints of every file and the line where the simulation stands,
// across the source windows.

#include <QTextDocument>

#include "ui/source/editeur_source.h"
#include "ui/source/fenetre_source.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui {

namespace {

// In front of the other windows, the keyboard left where it is.
void MontreSansActiver(QWidget& fenetre) {
  fenetre.setWindowState(fenetre.windowState() & ~Qt::WindowMinimized);
  if (!fenetre.isVisible()) {
    fenetre.setAttribute(Qt::WA_ShowWithoutActivating);
    fenetre.show();
    fenetre.setAttribute(Qt::WA_ShowWithoutActivating, false);
  }
  fenetre.raise();
}

}  // namespace

void TSourcesOuvertes::ConnecteSimulation(TFenetreSource& fenetre) {
  connect(&fenetre, &TFenetreSource::CommandeSimulationDemandee, this,
          [this, f = &fenetre](CommandeSimulation commande) {
            cheminCommande_ = f->Chemin();
            ligneCommande_ = f->Editeur->LigneCourante();
            emit CommandeSimulationDemandee(commande);
          });
  if (fenetre.Listing()) return;
  const QString cle = CleFichier(fenetre.Chemin());
  if (const auto p = points_.find(cle); p != points_.end()) {
    fenetre.Editeur->DefinitPointsArret(p->second.Points);
    RelevePoints(fenetre, cle);  // without the lines past its text
  }
  connect(fenetre.Editeur, &TEditeurSource::PointsArretModifies, this, [this, f = &fenetre, cle] {
    RelevePoints(*f, cle);
    emit PointsArretModifies();
  });
  SuitEdition(fenetre, cle);
}

void TSourcesOuvertes::SuitEdition(TFenetreSource& fenetre, const QString& cle) {
  // Opened after the run, its file is taken as the run read it.
  if (assemblage_ && !edites_.contains(cle)) textesAssembles_[cle] = fenetre.Editeur->toPlainText();
  connect(fenetre.Editeur->document(), &QTextDocument::contentsChange, this,
          [this, f = &fenetre, cle] { NoteEdition(*f, cle); });
  connect(&fenetre, &TFenetreSource::Fermee, this, [this, cle] { textesAssembles_.erase(cle); });
}

void TSourcesOuvertes::NoteEdition(TFenetreSource& fenetre, const QString& cle) {
  const auto texte = textesAssembles_.find(cle);
  if (texte == textesAssembles_.end() || texte->second == fenetre.Editeur->toPlainText()) return;
  textesAssembles_.erase(texte);
  edites_.insert(cle);
}

void TSourcesOuvertes::NoteAssemblage() {
  assemblage_ = true;
  edites_.clear();
  textesAssembles_.clear();
  for (auto& [cle, fichier] : points_)
    for (TPointArret& p : fichier.Points) p.LigneAssemblee = p.Ligne;
  for (TFenetreSource* f : Fenetres()) {
    if (f->Listing()) continue;
    const QString cle = CleFichier(f->Chemin());
    f->Editeur->FixeLignesAssemblees(true);
    RelevePoints(*f, cle);
    if (f->Modifie())
      edites_.insert(cle);
    else
      textesAssembles_[cle] = f->Editeur->toPlainText();
  }
}

bool TSourcesOuvertes::EditeDepuisAssemblage(const QString& chemin) const {
  return edites_.contains(CleFichier(chemin));
}

std::vector<int> TSourcesOuvertes::LignesAssemblees() const {
  std::vector<int> lignes;
  for (const auto& [cle, fichier] : points_)
    for (const TPointArret& p : fichier.Points)
      lignes.push_back(edites_.contains(cle) ? p.LigneAssemblee : p.Ligne);
  return lignes;
}

int TSourcesOuvertes::LigneActuelle(const QString& chemin, int ligneAssemblee) const {
  const QString cle = CleFichier(chemin);
  if (!edites_.contains(cle)) return ligneAssemblee;
  if (const auto f = points_.find(cle); f != points_.end())
    for (const TPointArret& p : f->second.Points)
      if (p.LigneAssemblee == ligneAssemblee) return p.Ligne;
  return ligneAssemblee;
}

void TSourcesOuvertes::RelevePoints(TFenetreSource& fenetre, const QString& cle) {
  // The edit that moved them may not have been seen yet.
  NoteEdition(fenetre, cle);
  std::vector<TPointArret> lignes = fenetre.Editeur->PointsArret();
  if (lignes.empty()) {
    points_.erase(cle);
    return;
  }
  // Set while the text is the run's, a breakpoint's line is the map's.
  if (assemblage_ && !edites_.contains(cle)) {
    fenetre.Editeur->FixeLignesAssemblees(false);
    lignes = fenetre.Editeur->PointsArret();
  }
  TPointsFichier& fichier = points_[cle];
  if (fichier.Chemin.isEmpty()) fichier.Chemin = fenetre.Chemin();
  fichier.Points = std::move(lignes);
}

std::vector<TPointArretSource> TSourcesOuvertes::PointsArret() const {
  // The model follows every window's editor through its signal.
  std::vector<TPointArretSource> points;
  for (const auto& [cle, fichier] : points_) {
    const std::vector<TPointArretSource> sources = VersSources(fichier);
    points.insert(points.end(), sources.begin(), sources.end());
  }
  return points;
}

void TSourcesOuvertes::DefinitPointsArret(const std::vector<TPointArretSource>& points) {
  std::map<QString, TPointsFichier> anciens;
  anciens.swap(points_);
  for (const TPointArretSource& p : points) {
    if (p.Fichier.empty()) continue;
    const QString chemin = QString::fromStdString(p.Fichier);
    const QString cle = CleFichier(chemin);
    TPointsFichier& fichier = points_[cle];
    if (fichier.Chemin.isEmpty()) fichier.Chemin = chemin;
    TPointArret point = DepuisSource(p);
    // In a file edited since the run, a breakpoint kept at its line keeps
    // the line the run had it at; in the others, that is its line.
    point.LigneAssemblee = p.Ligne;
    if (edites_.contains(cle)) {
      point.LigneAssemblee = 0;
      if (const auto a = anciens.find(cle); a != anciens.end())
        for (const TPointArret& ancien : a->second.Points)
          if (ancien.Ligne == p.Ligne) point.LigneAssemblee = ancien.LigneAssemblee;
    }
    fichier.Points.push_back(point);
  }
  for (auto& [cle, fichier] : points_) fichier.Points = Normalise(std::move(fichier.Points));
  std::erase_if(points_, [](const auto& f) { return f.second.Points.empty(); });
  for (TFenetreSource* f : Fenetres()) {
    if (f->Listing()) continue;
    const QString cle = CleFichier(f->Chemin());
    const auto p = points_.find(cle);
    f->Editeur->DefinitPointsArret(p != points_.end() ? p->second.Points
                                                      : std::vector<TPointArret>{});
    RelevePoints(*f, cle);
  }
}

void TSourcesOuvertes::BasculePointArret(const QString& chemin, int ligne) {
  if (ligne < 1) return;
  if (TFenetreSource* f = Fenetre(chemin); f && !f->Listing()) {
    f->Editeur->BasculePointArret(ligne);  // signalled through the window
    return;
  }
  const QString cle = CleFichier(chemin);
  TPointsFichier& fichier = points_[cle];
  if (fichier.Chemin.isEmpty()) fichier.Chemin = chemin;
  std::vector<TPointArret>& lignes = fichier.Points;
  if (std::erase_if(lignes, [ligne](const TPointArret& p) { return p.Ligne == ligne; }) == 0) {
    lignes.push_back(PointSimple(ligne));
    lignes = Normalise(std::move(lignes));
  }
  if (lignes.empty()) points_.erase(cle);
  emit PointsArretModifies();
}

void TSourcesOuvertes::MontreExecution(const QString& chemin, int ligne, const QString& statut) {
  const QString cle = CleFichier(chemin);
  TFenetreSource* cible = Fenetre(chemin);
  if (!cible && !illisibles_.contains(cle)) {
    cible = Cree(chemin, false);
    if (!cible) illisibles_.insert(cle);
  }
  for (TFenetreSource* f : Fenetres())
    if (f != cible) f->EffaceExecution();
  if (!cible) return;
  MontreSansActiver(*cible);
  cible->MontreExecution(ligne, statut);
}

void TSourcesOuvertes::EffaceExecution() {
  illisibles_.clear();
  for (TFenetreSource* f : Fenetres()) f->EffaceExecution();
}

}  // namespace korv::ui
