// The open project's file, documents, lines since the last run, and runs.
#include "modele/projet_ouvert.h"

#include <algorithm>
#include <numeric>

#include "assemblage/assemblage.h"
#include "socle/fichiers.h"

namespace korv {

namespace {

// A file's lines as a run reads them (CR LF, LF and CR end a line), numbered
// as an editor numbers them (a text that ends with a line end has one more,
// empty).
TTexteLignes LignesLues(std::string_view texte) {
  std::string lf;
  lf.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size(); ++i) {
    // A CR followed by LF is dropped and the LF copied on the next turn; a lone CR becomes an LF.
    // So "a\r\nb\rc" gives "a\nb\nc", three lines.
    if (texte[i] != '\r') {
      lf += texte[i];
    } else if (i + 1 >= texte.size() || texte[i + 1] != '\n') {
      lf += '\n';
    }
  }
  return TTexteLignes(lf);
}

// The starting point for following lines, before any has moved: 3 gives {1, 2, 3}, and a count of
// zero or less gives an empty list.
std::vector<int> Identite(int lignes) {
  std::vector<int> suivi(static_cast<std::size_t>(std::max(lignes, 0)));
  std::iota(suivi.begin(), suivi.end(), 1);
  return suivi;
}

}  // namespace

TProjetOuvert::TProjetOuvert(ISystemeFichiers& dessous) : fichiers_(dessous) {}

// The list holds bare addresses, so an observer must unsubscribe before it is destroyed.
// Subscribing twice has the effect of once.
void TProjetOuvert::Abonne(IObservateurProjet& observateur) {
  if (std::find(observateurs_.begin(), observateurs_.end(), &observateur) == observateurs_.end())
    observateurs_.push_back(&observateur);
}

void TProjetOuvert::Desabonne(IObservateurProjet& observateur) {
  std::erase(observateurs_, &observateur);
}

void TProjetOuvert::DefinitProjet(const std::string& chemin, const Projet& contenu) {
  cheminProjet_ = chemin;
  contenu_ = contenu;
  Signale([](IObservateurProjet& o) { o.ProjetModifie(); });
}

void TProjetOuvert::Vide() {
  cheminProjet_.clear();
  contenu_ = Projet{};
  documents_.clear();
  suivis_.clear();
  points_.clear();
  surveillances_.clear();
  assemblage_ = false;
  passage_ = TDernierPassage{};
  programme_.reset();
  programmeDuPassage_ = false;
  raisonSansProgramme_.clear();
  // Sent once everything is cleared, so an observer that reads the model back from one call finds
  // no remains of the old project. The subscriptions themselves stay.
  Signale([](IObservateurProjet& o) {
    o.ProjetModifie();
    o.PointsArretModifies();
    o.SurveillancesModifiees();
    o.PassageTermine();
    o.ProgrammeModifie();
  });
}

std::optional<TTexteLignes> TProjetOuvert::LitFichier(const std::string& chemin) {
  try {
    return LignesLues(TexteUtf8(fichiers_.Lit(chemin)));
  } catch (const ErreurFichier&) {
    return std::nullopt;
  }
}

// Expects a key already made by CheminEntier, unlike Document, which takes a path and makes the
// key itself.
TDocument* TProjetOuvert::DocumentCle(const std::string& cle) {
  const auto d = documents_.find(cle);
  return d == documents_.end() ? nullptr : &d->second;
}

const TDocument* TProjetOuvert::Document(const std::string& chemin) const {
  const auto d = documents_.find(CheminEntier(chemin));
  return d == documents_.end() ? nullptr : &d->second;
}

std::vector<const TDocument*> TProjetOuvert::Documents() const {
  std::vector<const TDocument*> liste;
  for (const auto& [cle, d] : documents_) liste.push_back(&d);
  return liste;
}

const TDocument& TProjetOuvert::Ouvre(const std::string& chemin, std::string_view texte) {
  const std::string cle = CheminEntier(chemin);
  if (TDocument* d = DocumentCle(cle)) {
    // The map entry stays in place while its text is replaced, so d is still good to return.
    Recharge(chemin, texte);
    return *d;
  }
  TDocument& d = documents_[cle];
  d.Chemin = chemin;
  d.Texte = TTexteLignes(texte);
  bool deplaces = false;
  // Opened with a text that is not its file's (an editor's unsaved buffer):
  // what it has instead is an edit of the file.
  if (const std::optional<TTexteLignes> fichier = LitFichier(chemin)) {
    const TTexteLignes ouvert = d.Texte.SansRetourFinal();
    if (!(ouvert == *fichier)) {
      d.Modifie = true;
      // The edit runs from the file to the opened text because the followed lines and breakpoints
      // stand in the file's numbering until now. Ferme applies the opposite direction.
      deplaces = AppliqueEdition(cle, fichier->NombreLignes(), EditionEntre(*fichier, ouvert));
    }
  }
  // The file may have changed while it was closed: lines past its end go
  // to its last.
  if (const auto s = suivis_.find(cle); s != suivis_.end())
    for (int& l : s->second.Lignes) l = std::min(l, d.Texte.NombreLignes());
  // Comes after the edit has moved the points, so they are judged by their new lines. The result
  // is joined with the earlier one to tell observers once.
  deplaces |= BornePoints(cle, d.Texte.NombreLignes());
  Signale([&](IObservateurProjet& o) { o.DocumentModifie(chemin); });
  if (deplaces) Signale([](IObservateurProjet& o) { o.PointsArretModifies(); });
  return d;
}

void TProjetOuvert::Ferme(const std::string& chemin) {
  const std::string cle = CheminEntier(chemin);
  const auto d = documents_.find(cle);
  if (d == documents_.end()) return;
  // Copied because the document is erased before the observers are told its name.
  const std::string nom = d->second.Chemin;
  bool deplaces = false;
  // Without unsaved edits the lines already match the file, so nothing has to move. If the file
  // cannot be read, they stay where the document had them.
  if (d->second.Modifie) {
    // What the file has instead of the edits dropped is one more edit.
    const TTexteLignes ferme = d->second.Texte.SansRetourFinal();
    if (const std::optional<TTexteLignes> fichier = LitFichier(nom))
      deplaces = AppliqueEdition(cle, ferme.NombreLignes(), EditionEntre(ferme, *fichier));
  }
  documents_.erase(d);
  Signale([&](IObservateurProjet& o) { o.DocumentModifie(nom); });
  if (deplaces) Signale([](IObservateurProjet& o) { o.PointsArretModifies(); });
}

bool TProjetOuvert::Edite(const std::string& chemin, const TEdition& edition) {
  const std::string cle = CheminEntier(chemin);
  TDocument* d = DocumentCle(cle);
  if (!d) return false;
  // Taken before Applique changes the text: AppliqueEdition needs the line count that the edit
  // started from.
  const int lignesAvant = d->Texte.NombreLignes();
  const std::optional<TEdition> faite = d->Texte.Applique(edition);
  // No edit came back, so there is nothing to follow or tell; the answer is still true because it
  // says that the document is open.
  if (!faite) return true;
  d->Modifie = true;
  // Follows the edit that Applique returned, not the one requested, so lines move by what was done
  // to the text.
  const bool deplaces = AppliqueEdition(cle, lignesAvant, *faite);
  Signale([&](IObservateurProjet& o) { o.DocumentModifie(d->Chemin); });
  if (deplaces) Signale([](IObservateurProjet& o) { o.PointsArretModifies(); });
  return true;
}

bool TProjetOuvert::RemplaceTexte(const std::string& chemin, std::string_view texte) {
  const TDocument* d = Document(chemin);
  return d && Edite(chemin, EditionMinimale(d->Texte, texte));
}

bool TProjetOuvert::Recharge(const std::string& chemin, std::string_view texte) {
  const std::string cle = CheminEntier(chemin);
  TDocument* d = DocumentCle(cle);
  if (!d) return false;
  TTexteLignes nouveau(texte);
  d->Modifie = false;
  if (nouveau == d->Texte) return true;
  d->Texte = std::move(nouveau);
  const int lignes = d->Texte.NombreLignes();
  // Before a first run there are no run lines to follow, only breakpoints to keep within the text.
  if (assemblage_) {
    // Lines keep their numbers, those past the end go to the last.
    TSuivi& suivi = suivis_[cle];
    if (!suivi.Edite) suivi.Lignes = Identite(lignes);
    suivi.Edite = true;
    for (int& l : suivi.Lignes) l = std::min(l, lignes);
  }
  const bool deplaces = BornePoints(cle, lignes);
  Signale([&](IObservateurProjet& o) { o.DocumentModifie(d->Chemin); });
  if (deplaces) Signale([](IObservateurProjet& o) { o.PointsArretModifies(); });
  return true;
}

void TProjetOuvert::NoteEnregistre(const std::string& chemin) {
  TDocument* d = DocumentCle(CheminEntier(chemin));
  // Saving clears this flag alone. The entry in suivis_ stays, so the file still counts as edited
  // since the run.
  if (!d || !d->Modifie) return;
  d->Modifie = false;
  Signale([&](IObservateurProjet& o) { o.DocumentModifie(d->Chemin); });
}

bool TProjetOuvert::AppliqueEdition(const std::string& cle, int lignesAvant,
                                    const TEdition& edition) {
  if (assemblage_) {
    TSuivi& suivi = suivis_[cle];
    // The first edit since the run starts from the identity, sized by the text before that edit,
    // as that is the text whose lines it numbers.
    if (!suivi.Edite) suivi.Lignes = Identite(lignesAvant);
    suivi.Edite = true;
    const TDeplacement deplacement(edition);
    for (int& l : suivi.Lignes) l = deplacement.Suit(l);
  }
  return SuitEdition(cle, edition);
}

bool TProjetOuvert::Edite(const std::string& cle) const {
  const auto s = suivis_.find(cle);
  return s != suivis_.end() && s->second.Edite;
}

bool TProjetOuvert::EditeDepuisAssemblage(const std::string& chemin) const {
  return Edite(CheminEntier(chemin));
}

int TProjetOuvert::LigneActuelle(const std::string& chemin, int ligneAssemblee) const {
  const auto s = suivis_.find(CheminEntier(chemin));
  if (s == suivis_.end() || !s->second.Edite || ligneAssemblee < 1 ||
      ligneAssemblee > static_cast<int>(s->second.Lignes.size()))
    return ligneAssemblee;
  return s->second.Lignes[ligneAssemblee - 1];
}

void TProjetOuvert::NoteAssemblage(bool textesOuverts) {
  assemblage_ = true;
  // The run becomes the new reference, so earlier moves are forgotten; the loop below makes
  // entries again only for documents whose unsaved text it did not read.
  suivis_.clear();
  std::map<std::string, TEdition> nonLus;  // what makes each document of its file
  for (const auto& [cle, d] : documents_) {
    if (!d.Modifie || textesOuverts) continue;
    // The run's lines against the document's, line for line. A file the
    // run could not read either: its lines taken as they are.
    const TTexteLignes document = d.Texte.SansRetourFinal();
    const TTexteLignes lu = LitFichier(d.Chemin).value_or(document);
    const TEdition edition = EditionEntre(lu, document);
    // Marked edited at once, since the map will know the file's lines and not those on screen.
    TSuivi& suivi = suivis_[cle];
    suivi.Edite = true;
    suivi.Lignes = Identite(lu.NombreLignes());
    const TDeplacement deplacement(edition);
    for (int& l : suivi.Lignes) l = deplacement.Suit(l);
    nonLus.emplace(cle, edition);
  }
  for (auto& [cle, fichier] : points_) {
    const auto e = nonLus.find(cle);
    // Where the run read the same text, today's line is the run's. Otherwise RemonteLigne takes
    // today's line back through the edit, the opposite way from Suit above.
    for (TPointLigne& p : fichier.Points)
      p.LigneAssemblee = e == nonLus.end() ? p.Ligne : RemonteLigne(p.Ligne, e->second);
  }
}

TEmpreinteFichier EmpreinteFichier(const std::string& chemin) {
  namespace fsys = std::filesystem;
  // With an error code these calls report failure instead of throwing. If either the date or the
  // size cannot be had, the whole print is returned blank, with Existe false.
  std::error_code erreur;
  TEmpreinteFichier e;
  e.Date = fsys::last_write_time(chemin, erreur);
  if (erreur) return {};
  e.Taille = fsys::file_size(chemin, erreur);
  if (erreur) return {};
  e.Existe = true;
  return e;
}

namespace {
// A file gone counts as changed.
bool Change(const std::string& chemin, const TEmpreinteFichier& lue) {
  const TEmpreinteFichier maintenant = EmpreinteFichier(chemin);
  return !maintenant.Existe || maintenant != lue;
}
}  // namespace

bool TProjetOuvert::ChangeDepuisPassage(const std::string& chemin) const {
  const auto lu = passage_.Empreintes.find(CheminEntier(chemin));
  // A file without a print counts as changed, so before a first run the answer is true.
  return lu == passage_.Empreintes.end() || Change(chemin, lu->second);
}

// With no prints recorded the answer is false, the reverse of ChangeDepuisPassage for a file it
// does not know.
bool TProjetOuvert::FichiersLusChanges() const {
  return std::any_of(passage_.Empreintes.begin(), passage_.Empreintes.end(),
                     [](const auto& lu) { return Change(lu.first, lu.second); });
}

void TProjetOuvert::Assemble(TContexteAsm& ctx, const TDemandeAssemblage& demande) {
  // Laying texts over the files helps only if the context reads through fichiers_, hence the test
  // on the address. Otherwise the run counts as having read the files, in the record and in
  // NoteAssemblage.
  const bool superpose = demande.TextesOuverts && &ctx.Fichiers == &fichiers_;
  fichiers_.RetireTout();
  if (superpose)
    for (const auto& [cle, d] : documents_)
      if (d.Modifie) fichiers_.Superpose(d.Chemin, d.Texte.Texte());
  ctx.GenCarte = demande.AvecProgramme;
  ctx.GenReferences = true;
  // No output of the run may go over the project file.
  ctx.EntreesProprietaire.clear();
  if (!cheminProjet_.empty()) ctx.EntreesProprietaire.push_back(cheminProjet_);
  // The context may already hold messages: with 4 before the run and 6 after, entries 4 and 5 go
  // to the record.
  const std::size_t debut = ctx.Messages.size();
  TDernierPassage passage;
  passage.Fait = true;
  passage.TextesOuverts = superpose;
  passage.Contenu = contenu_;
  try {
    AssembleProjet(ctx);
  } catch (const ErreurFichier& err) {
    passage.Erreur = err.what();
  }
  // Taken off as soon as the run ends, whether or not it met a file error, so that LitFichier
  // reads the files beneath again.
  fichiers_.RetireTout();
  passage.Reussi = passage.Erreur.empty() && ctx.EchecEcriture.empty() && ctx.CptErr == 0 &&
                   !ctx.Fatal && !ctx.ArretVerifications;
  // The min covers a list that became shorter during the run: the range is then empty instead of
  // starting past the end.
  passage.Messages.assign(ctx.Messages.begin() + static_cast<std::ptrdiff_t>(std::min(debut, ctx.Messages.size())),
                          ctx.Messages.end());
  passage.References = std::move(ctx.References);
  ctx.References = TReferences{};
  passage.FichiersLus = ctx.FichiersLus;
  // Taken after the run, so a file that it both read and wrote is recorded as it was left.
  for (const std::string& lu : passage.FichiersLus) passage.Empreintes[CheminEntier(lu)] = EmpreinteFichier(lu);
  passage_ = std::move(passage);

  // Cleared before the outcome is known, while programme_ is left alone: a run that gives no
  // program keeps the previous one, which is no longer this run's.
  programmeDuPassage_ = false;
  raisonSansProgramme_.clear();
  bool nouveau = false;
  if (!demande.AvecProgramme) {
    raisonSansProgramme_ = "Assemblé sans la carte : aucun programme à simuler";
  } else if (!passage_.Reussi) {
    // The most precise reason comes first: the file error, then the failed write, then the general
    // message.
    raisonSansProgramme_ = !passage_.Erreur.empty()   ? passage_.Erreur
                           : !ctx.EchecEcriture.empty() ? ctx.EchecEcriture
                                                        : "L'assemblage a échoué : le dernier programme "
                                                          "assemblé sans erreur est gardé";
  } else {
    // Filled apart and put in place only once loaded, so a failed load leaves the old program
    // whole. Holders of the old pointer keep their own program.
    auto programme = std::make_shared<TProgramme>();
    const std::string nom =
        cheminProjet_.empty() ? std::string("sans nom") : NomSansRepertoire(cheminProjet_);
    if (PrendImage(ctx, nom, *programme, raisonSansProgramme_) == IssueChargement::Charge) {
      programme_ = std::move(programme);
      programmeDuPassage_ = nouveau = true;
      // The lines its map knows are those this run read.
      NoteAssemblage(superpose);
    }
  }
  // Told last, when the record, the program and the followed lines agree; ProgrammeModifie follows
  // only if a new program was taken.
  Signale([](IObservateurProjet& o) { o.PassageTermine(); });
  if (nouveau) Signale([](IObservateurProjet& o) { o.ProgrammeModifie(); });
}

}  // namespace korv
