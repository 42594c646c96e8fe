// The open project's breakpoints and watchpoints.
#include <algorithm>

#include "execution/debogueur.h"
#include "modele/projet_ouvert.h"
#include "socle/fichiers.h"

namespace korv {

namespace {

// Copies what a caller can give and leaves LigneAssemblee at its default 0; the callers set it,
// since its value depends on whether the file was edited since the run.
TPointLigne DepuisSource(const TPointArretSource& source) {
  TPointLigne point;
  point.Ligne = source.Ligne;
  point.Condition = source.Condition;
  point.Seuil = source.Seuil;
  point.Actif = source.Actif;
  return point;
}

// The line is passed apart from the point because PointsPourCarte gives the run's line where the
// others give today's.
TPointArretSource VersSource(const std::string& chemin, const TPointLigne& point, int ligne) {
  return {chemin, ligne, point.Condition, point.Seuil, point.Actif};
}

// By line, one a line (the first given for a line stays), lines from 1 on.
void Normalise(std::vector<TPointLigne>& points) {
  std::erase_if(points, [](const TPointLigne& p) { return p.Ligne < 1; });
  // std::unique compares neighbours only, so duplicates must be brought together first, and a
  // stable sort leaves them in the order given. Points A on 7, B on 3, C on 7 become B, A, C, and
  // then C goes.
  std::stable_sort(points.begin(), points.end(),
                   [](const TPointLigne& a, const TPointLigne& b) { return a.Ligne < b.Ligne; });
  points.erase(std::unique(points.begin(), points.end(),
                           [](const TPointLigne& a, const TPointLigne& b) { return a.Ligne == b.Ligne; }),
               points.end());
}

}  // namespace

bool TProjetOuvert::SuitEdition(const std::string& cle, const TEdition& edition) {
  const auto f = points_.find(cle);
  if (f == points_.end()) return false;
  // Copied first because the loop below rewrites the lines in place, and the result is judged by
  // comparing before and after.
  const std::vector<TPointLigne> avant = f->second.Points;
  const TDeplacement deplacement(edition);
  // Ligne moves and LigneAssemblee stays: the edit changes where the point stands today, not the
  // line the map knows it by.
  for (TPointLigne& p : f->second.Points) p.Ligne = deplacement.Suit(p.Ligne);
  // Two that meet on a line make one: the one above, with its settings.
  Normalise(f->second.Points);
  // The sizes are compared first: this form of std::equal reads as many elements from the second
  // list as the first has, and would run past its end after a merge.
  const bool deplaces =
      f->second.Points.size() != avant.size() ||
      !std::equal(avant.begin(), avant.end(), f->second.Points.begin(),
                  [](const TPointLigne& a, const TPointLigne& b) { return a.Ligne == b.Ligne; });
  // A file without points leaves the map, as points_ holds no empty entry. The iterator is dead
  // afterwards, so the answer is computed before.
  if (f->second.Points.empty()) points_.erase(f);
  return deplaces;
}

bool TProjetOuvert::BornePoints(const std::string& cle, int lignes) {
  const auto f = points_.find(cle);
  if (f == points_.end()) return false;
  // The last line itself stays: with lignes at 10, a point on 10 is kept and one on 11 goes.
  const std::size_t retires =
      std::erase_if(f->second.Points, [lignes](const TPointLigne& p) { return p.Ligne > lignes; });
  if (f->second.Points.empty()) points_.erase(f);
  return retires > 0;
}

// The order here, map key then line, defines the ranks that PointsPourCarte and DeplaceVersCode
// count by. Change one walk and the others must follow.
std::vector<TPointArretSource> TProjetOuvert::PointsArret() const {
  std::vector<TPointArretSource> points;
  for (const auto& [cle, fichier] : points_)
    for (const TPointLigne& p : fichier.Points) points.push_back(VersSource(fichier.Chemin, p, p.Ligne));
  return points;
}

std::vector<TPointArretSource> TProjetOuvert::PointsFichier(const std::string& chemin) const {
  std::vector<TPointArretSource> points;
  if (const auto f = points_.find(CheminEntier(chemin)); f != points_.end())
    for (const TPointLigne& p : f->second.Points) points.push_back(VersSource(f->second.Chemin, p, p.Ligne));
  return points;
}

// Points unknown to the map stay in the list as 0, so that index k matches PointsArret()[k];
// PointsPourCarte leaves them out instead.
std::vector<int> TProjetOuvert::LignesAssemblees() const {
  std::vector<int> lignes;
  for (const auto& [cle, fichier] : points_) {
    const bool edite = Edite(cle);
    for (const TPointLigne& p : fichier.Points) lignes.push_back(edite ? p.LigneAssemblee : p.Ligne);
  }
  return lignes;
}

std::optional<TPointLigne> TProjetOuvert::PointArret(const std::string& chemin, int ligne) const {
  const auto f = points_.find(CheminEntier(chemin));
  if (f == points_.end()) return std::nullopt;
  for (const TPointLigne& p : f->second.Points)
    if (p.Ligne == ligne) return p;
  return std::nullopt;
}

void TProjetOuvert::DefinitPointsArret(const std::vector<TPointArretSource>& points) {
  std::map<std::string, TFichierPoints> anciens;
  // The old points are set aside rather than dropped, as they alone know the run's lines of points
  // in edited files.
  anciens.swap(points_);
  for (const TPointArretSource& p : points) {
    if (p.Fichier.empty()) continue;
    const std::string cle = CheminEntier(p.Fichier);
    // Two spellings of one path share this entry, and the first spelling met becomes the one
    // shown.
    TFichierPoints& fichier = points_[cle];
    if (fichier.Chemin.empty()) fichier.Chemin = p.Fichier;
    TPointLigne point = DepuisSource(p);
    // In a file edited since the run, a breakpoint kept at its line keeps
    // the line the run had it at; in the others, that is its line.
    point.LigneAssemblee = p.Ligne;
    if (Edite(cle)) {
      // Example in an edited file: the old point stands on 12 and had 10 at the run. Given on 12
      // again it keeps 10; a point given on 13 gets 0 and waits for the next assembly.
      point.LigneAssemblee = 0;
      if (const auto a = anciens.find(cle); a != anciens.end())
        for (const TPointLigne& ancien : a->second.Points)
          if (ancien.Ligne == p.Ligne) point.LigneAssemblee = ancien.LigneAssemblee;
    }
    fichier.Points.push_back(point);
  }
  for (auto& [cle, fichier] : points_) {
    Normalise(fichier.Points);
    if (const TDocument* d = DocumentCle(cle)) {
      const int lignes = d->Texte.NombreLignes();
      std::erase_if(fichier.Points, [lignes](const TPointLigne& p) { return p.Ligne > lignes; });
    }
  }
  // Last, because both Normalise and the cut at the document's end may have emptied a file.
  std::erase_if(points_, [](const auto& f) { return f.second.Points.empty(); });
  Signale([](IObservateurProjet& o) { o.PointsArretModifies(); });
}

void TProjetOuvert::DefinitPointsFichier(const std::string& chemin,
                                         const std::vector<TPointArretSource>& sources) {
  if (chemin.empty()) return;
  const std::string cle = CheminEntier(chemin);
  // Built aside so that it can be compared with the list in place, which also supplies the run's
  // lines, before anything is replaced.
  TFichierPoints fichier;
  const auto ancien = points_.find(cle);
  fichier.Chemin = ancien != points_.end() ? ancien->second.Chemin : chemin;
  for (const TPointArretSource& s : sources) {
    TPointLigne point = DepuisSource(s);
    point.LigneAssemblee = Edite(cle) ? 0 : s.Ligne;
    if (ancien != points_.end())
      for (const TPointLigne& a : ancien->second.Points)
        if (a.Ligne == s.Ligne) point.LigneAssemblee = a.LigneAssemblee;
    fichier.Points.push_back(point);
  }
  Normalise(fichier.Points);
  // The comparison covers the run's line, condition, threshold and state as well as the line. A
  // file without an entry compares as an empty list, so giving it no points changes nothing.
  if (fichier.Points == (ancien != points_.end() ? ancien->second.Points : std::vector<TPointLigne>{}))
    return;
  if (fichier.Points.empty())
    points_.erase(cle);
  else
    points_[cle] = std::move(fichier);
  Signale([](IObservateurProjet& o) { o.PointsArretModifies(); });
}

void TProjetOuvert::ModifiePointArret(const std::string& chemin, const TPointArretSource& source) {
  if (source.Ligne < 1 || chemin.empty()) return;
  const std::string cle = CheminEntier(chemin);
  // Refused before points_[cle] below, which would otherwise create an entry and leave it empty. A
  // file that is not open has no known length, so its line is taken as given.
  if (const TDocument* d = DocumentCle(cle); d && source.Ligne > d->Texte.NombreLignes()) return;
  TFichierPoints& fichier = points_[cle];
  if (fichier.Chemin.empty()) fichier.Chemin = chemin;
  TPointLigne point = DepuisSource(source);
  point.LigneAssemblee = Edite(cle) ? 0 : source.Ligne;
  const auto place = std::find_if(fichier.Points.begin(), fichier.Points.end(),
                                  [&](const TPointLigne& p) { return p.Ligne == source.Ligne; });
  if (place != fichier.Points.end()) {
    // Edited, it stays where the last run had it.
    point.LigneAssemblee = place->LigneAssemblee;
    *place = point;
  } else {
    fichier.Points.push_back(point);
    Normalise(fichier.Points);
  }
  Signale([](IObservateurProjet& o) { o.PointsArretModifies(); });
}

void TProjetOuvert::SupprimePointArret(const std::string& chemin, int ligne) {
  const auto f = points_.find(CheminEntier(chemin));
  // The removal happens inside the condition: it runs only when the file has an entry, and a count
  // of 0 leaves without telling the observers.
  if (f == points_.end() ||
      std::erase_if(f->second.Points, [ligne](const TPointLigne& p) { return p.Ligne == ligne; }) == 0)
    return;
  if (f->second.Points.empty()) points_.erase(f);
  Signale([](IObservateurProjet& o) { o.PointsArretModifies(); });
}

void TProjetOuvert::BasculePointArret(const std::string& chemin, int ligne) {
  if (PointArret(chemin, ligne))
    SupprimePointArret(chemin, ligne);
  else
    ModifiePointArret(chemin, {chemin, ligne, "", 0, true});
}

// Example: of three points, the second was set after its file was edited. The result holds the
// first and third, and rangs is {0, 2}.
std::vector<TPointArretSource> TProjetOuvert::PointsPourCarte(std::vector<std::size_t>* rangs) const {
  std::vector<TPointArretSource> points;
  if (rangs) rangs->clear();
  std::size_t rang = 0;
  for (const auto& [cle, fichier] : points_) {
    const bool edite = Edite(cle);
    for (const TPointLigne& p : fichier.Points) {
      const int ligne = edite ? p.LigneAssemblee : p.Ligne;
      if (ligne > 0) {
        points.push_back(VersSource(fichier.Chemin, p, ligne));
        if (rangs) rangs->push_back(rang);
      }
      // Counted for skipped points too, or the ranks would no longer index PointsArret().
      ++rang;
    }
  }
  return points;
}

bool TProjetOuvert::DeplaceVersCode(const std::vector<std::size_t>& rangs,
                                    const std::vector<int>& effectives) {
  // Spreads the answers back over the ranks, 0 meaning no move: rangs {0, 2} with effectives {5,
  // 9} gives {5, 0, 9}. The ranks come in ascending order, so the last one gives the size.
  std::vector<int> cibles(rangs.empty() ? 0 : rangs.back() + 1, 0);
  for (std::size_t k = 0; k < rangs.size() && k < effectives.size(); ++k) cibles[rangs[k]] = effectives[k];
  bool deplaces = false;
  std::size_t rang = 0;
  for (auto& [cle, fichier] : points_) {
    const bool edite = Edite(cle);
    for (TPointLigne& p : fichier.Points) {
      // In an edited file, the map's lines are not the text's.
      const int cible = rang < cibles.size() ? cibles[rang] : 0;
      ++rang;
      if (edite || cible <= 0 || cible == p.Ligne) continue;
      // Both lines change together, since in an unedited file today's text and the run's are the
      // same.
      p.Ligne = p.LigneAssemblee = cible;
      deplaces = true;
    }
    // Only after the file's loop: sorting or merging during it would break the count of ranks,
    // which were taken on the lists as they stood.
    if (deplaces) Normalise(fichier.Points);
  }
  return deplaces;
}

std::vector<int> TProjetOuvert::LiePointsArret(TDebogueur& debogueur) {
  std::vector<std::size_t> rangs;
  debogueur.DefinitPointsArret(PointsPourCarte(&rangs));
  const bool deplaces = DeplaceVersCode(rangs, debogueur.LignesEffectives());
  // Moves may have merged or reordered points, so the debugger gets the new list and rangs is
  // rebuilt to match it.
  if (deplaces) debogueur.DefinitPointsArret(PointsPourCarte(&rangs));
  const std::vector<TPointArretSource> points = PointsArret();
  std::vector<int> lignes(points.size(), LigneAuProchainAssemblage);
  const std::vector<int>& effectives = debogueur.LignesEffectives();
  // The debugger answers in the run's lines, so a positive one is carried to today's text; zero
  // and negative values pass through unchanged. Points absent from rangs keep
  // LigneAuProchainAssemblage.
  for (std::size_t k = 0; k < rangs.size() && k < effectives.size(); ++k)
    lignes[rangs[k]] =
        effectives[k] > 0 ? LigneActuelle(points[rangs[k]].Fichier, effectives[k]) : effectives[k];
  if (deplaces) Signale([](IObservateurProjet& o) { o.PointsArretModifies(); });
  return lignes;
}

void TProjetOuvert::DefinitSurveillances(std::vector<TSurveillanceMemoire> surveillances) {
  surveillances_ = std::move(surveillances);
  Signale([](IObservateurProjet& o) { o.SurveillancesModifiees(); });
}

bool TProjetOuvert::AjouteSurveillance(const TSurveillanceMemoire& surveillance, std::string& raison) {
  // A range whose start and end are equal is accepted; raison is written only on refusal.
  if (surveillance.Plage.Fin < surveillance.Plage.Debut) {
    raison = "La fin de la surveillance est avant son début";
    return false;
  }
  surveillances_.push_back(surveillance);
  Signale([](IObservateurProjet& o) { o.SurveillancesModifiees(); });
  return true;
}

// Watchpoints after this one move down a rank, so ranks held by a caller must be read again. A
// rank past the end changes nothing and tells no one.
void TProjetOuvert::RetireSurveillance(std::size_t rang) {
  if (rang >= surveillances_.size()) return;
  surveillances_.erase(surveillances_.begin() + static_cast<std::ptrdiff_t>(rang));
  Signale([](IObservateurProjet& o) { o.SurveillancesModifiees(); });
}

}  // namespace korv
