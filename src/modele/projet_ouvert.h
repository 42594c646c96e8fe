// The open project as every front end sees it (the window, the language
// server, the debug adapter): the project file's contents and path, the
// documents open with their edits since the last assembly, the breakpoints
// and watchpoints, the last run's record and the program loaded from it.
// Front ends observe it instead of keeping copies.
//
// The lines of the last run that gave the program: its map knows each
// statement by its line in the text that run read. Edits made since move
// lines; for each file the model keeps where each line of that text stands
// now (LigneActuelle), and for each breakpoint the line that run had it at
// (LignesAssemblees), so the engine is given lines its map knows and the user
// sees them where the text went. A file stays edited until the next run that
// gives a program, even when the edits are undone or saved; a failed run, or
// one without the map, keeps the program and so the lines.
//
// One thread: the model is used from the thread of its front end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "execution/programme.h"
#include "execution/reglages_sim.h"
#include "modele/edition.h"
#include "projet/projet.h"
#include "socle/references.h"
#include "socle/systeme_fichiers_superpose.h"

namespace korv {

class TDebogueur;

// A document open in a front end.
struct TDocument {
  std::string Chemin;  // as it was opened
  TTexteLignes Texte;
  bool Modifie = false;  // its text is not its file's (unsaved)
};

// A breakpoint as the model holds it: at a line of today's text, and at the
// line of the text the last run read.
struct TPointLigne {
  int Ligne = 0;
  int LigneAssemblee = 0;  // 0: set after the file was edited, unknown to the map
  std::string Condition;
  std::uint32_t Seuil = 0;
  bool Actif = true;
  bool operator==(const TPointLigne&) const = default;
};

// The line of a breakpoint that the last run's map does not know: it binds
// at the next assembly.
inline constexpr int LigneAuProchainAssemblage = -2;

// The last assembly: what it said, what it read, the names it met.
// A file's date and size on disk, to tell whether it changed since a run
// read it (its date alone would not do: a file rewritten within the clock
// tick of the run may carry a date no later than it).
struct TEmpreinteFichier {
  bool Existe = false;
  std::filesystem::file_time_type Date{};
  std::uintmax_t Taille = 0;
  bool operator==(const TEmpreinteFichier&) const = default;
};
TEmpreinteFichier EmpreinteFichier(const std::string& chemin);

struct TDernierPassage {
  bool Fait = false;     // a run was made
  bool Reussi = false;   // without error, fatal or not, and its outputs written
  bool TextesOuverts = false;  // the open documents' texts were read, not their files
  // The file that could not be read or written and ended the run, with the
  // reason; empty if none.
  std::string Erreur;
  std::vector<EntreeMessage> Messages;  // this run's entries
  TReferences References;
  std::vector<std::string> FichiersLus;
  // Each file read as the run left it, by CheminEntier.
  std::map<std::string, TEmpreinteFichier> Empreintes;
  Projet Contenu;  // the project it assembled
};

// What a front end is told; every call comes after the model changed.
class IObservateurProjet {
 public:
  virtual ~IObservateurProjet() = default;
  virtual void ProjetModifie() {}
  // Opened, edited, reloaded, saved or closed.
  virtual void DocumentModifie(const std::string& /*chemin*/) {}
  // Set, removed, edited, or moved by an edit of their file (a run changes
  // only the lines the map knows them by: PassageTermine).
  virtual void PointsArretModifies() {}
  virtual void SurveillancesModifiees() {}
  virtual void PassageTermine() {}
  // A new program was taken from a run (never on a failed one).
  virtual void ProgrammeModifie() {}
};

struct TDemandeAssemblage {
  // With the map, and the program taken from the run when it succeeds.
  bool AvecProgramme = false;
  // The open documents' texts instead of their files (the context must read
  // through Fichiers()).
  bool TextesOuverts = false;
};

class TProjetOuvert {
 public:
  explicit TProjetOuvert(ISystemeFichiers& dessous = Disque());

  void Abonne(IObservateurProjet& observateur);
  void Desabonne(IObservateurProjet& observateur);

  // --- The project file.
  // chemin: empty for a project never saved.
  void DefinitProjet(const std::string& chemin, const Projet& contenu);
  const std::string& CheminProjet() const { return cheminProjet_; }
  const Projet& Contenu() const { return contenu_; }
  // Another project: documents, breakpoints, watchpoints, the run's record
  // and the program all go.
  void Vide();

  // --- Documents, by any spelling of their path.
  // Opens the document with the text its front end read; a document already
  // open takes the text as a reload. A text that is not its file's counts as
  // modified, and as an edit of the file. Breakpoints past its text are
  // dropped.
  const TDocument& Ouvre(const std::string& chemin, std::string_view texte);
  // Closed with its edits unsaved, its lines and breakpoints go back to the
  // file's.
  void Ferme(const std::string& chemin);
  const TDocument* Document(const std::string& chemin) const;
  std::vector<const TDocument*> Documents() const;
  // An edit typed; false for a document not open.
  bool Edite(const std::string& chemin, const TEdition& edition);
  // The whole text given anew (an editor that sends whole texts, after each
  // edit): lines go where the smallest edit between the texts takes them.
  bool RemplaceTexte(const std::string& chemin, std::string_view texte);
  // The file read again after another program changed it: lines keep their
  // numbers, breakpoints past its end are dropped.
  bool Recharge(const std::string& chemin, std::string_view texte);
  // Saved: its text is its file's.
  void NoteEnregistre(const std::string& chemin);

  // --- Lines since the last run.
  // A text of the file changed since the run of the program read it, saved
  // or not.
  bool EditeDepuisAssemblage(const std::string& chemin) const;
  // Where a line of the text the last run read stands now.
  int LigneActuelle(const std::string& chemin, int ligneAssemblee) const;

  // --- Breakpoints: one per line of a file, by file then line, each file
  // named by the path it was first given with.
  std::vector<TPointArretSource> PointsArret() const;
  // For each of PointsArret(), the line the last run's map knows it by: its
  // line in a file unedited since, its line at the run in an edited one, 0
  // for one set after the edits.
  std::vector<int> LignesAssemblees() const;
  std::optional<TPointLigne> PointArret(const std::string& chemin, int ligne) const;
  // Those of one file, by line.
  std::vector<TPointArretSource> PointsFichier(const std::string& chemin) const;
  // Replaces them all (lines below 1 and empty paths dropped, the first of a
  // line kept; in an open document, lines past its text dropped).
  void DefinitPointsArret(const std::vector<TPointArretSource>& points);
  // Replaces those of one file (as its editor holds them): one on a line
  // that had one keeps the line the last run had it at. Told only when
  // something changed.
  void DefinitPointsFichier(const std::string& chemin, const std::vector<TPointArretSource>& points);
  // Adds a breakpoint that stops every time, or removes the one there.
  void BasculePointArret(const std::string& chemin, int ligne);
  // Sets the breakpoint of point.Ligne as given (condition, passes, state);
  // one already there keeps the line the last run had it at.
  void ModifiePointArret(const std::string& chemin, const TPointArretSource& point);
  void SupprimePointArret(const std::string& chemin, int ligne);
  // The breakpoints at the lines the last run's map knows, for the
  // debugger; rangs, when given, receives the index of each in PointsArret().
  std::vector<TPointArretSource> PointsPourCarte(std::vector<std::size_t>* rangs = nullptr) const;
  // Gives the debugger the breakpoints; a breakpoint on a line without code
  // moves to the line it stops at in a file unedited since the run (two that
  // meet there make one). Returns, for each of PointsArret() then, the line
  // of today's text it stops at, 0 for none, LigneAuProchainAssemblage for
  // one set after the edits.
  std::vector<int> LiePointsArret(TDebogueur& debogueur);

  // --- Watchpoints.
  const std::vector<TSurveillanceMemoire>& Surveillances() const { return surveillances_; }
  void DefinitSurveillances(std::vector<TSurveillanceMemoire> surveillances);
  // False, with the reason in French, when its end lies before its start.
  bool AjouteSurveillance(const TSurveillanceMemoire& surveillance, std::string& raison);
  void RetireSurveillance(std::size_t rang);

  // --- Assembling.
  // The files the runs read: the disk beneath, with the open documents'
  // texts laid over it during a run that asks for them. A context made for
  // the model reads through it.
  ISystemeFichiers& Fichiers() { return fichiers_; }
  // Assembles the project of the context's owner (its options set) and
  // keeps the record; a run with AvecProgramme that succeeds gives the new
  // program (and its lines: NoteAssemblage), a failed one keeps the last
  // good one. The context's messages
  // of the run stay in it too (a front end's list shows them row for row).
  void Assemble(TContexteAsm& ctx, const TDemandeAssemblage& demande);
  const TDernierPassage& DernierPassage() const { return passage_; }
  // The file changed on disk since the last run read it, or that run did
  // not read it.
  bool ChangeDepuisPassage(const std::string& chemin) const;
  // One of the files the last run read changed on disk since.
  bool FichiersLusChanges() const;
  // The last good program, none before the first; shared, so that a run on
  // another thread keeps it while a new one comes.
  std::shared_ptr<const TProgramme> Programme() const { return programme_; }
  // The program is the last run's (not one kept over a failed run, nor one
  // made before the last run without the map).
  bool ProgrammeDuPassage() const { return programmeDuPassage_; }
  // Why the last run gave no program; empty when it gave one.
  const std::string& RaisonSansProgramme() const { return raisonSansProgramme_; }
  // For a front end that ran the assembly itself and took its program: the
  // run read the files (or, with textesOuverts, the documents' texts); every
  // file counts as unedited since but the documents whose texts it did not
  // read, whose lines follow their file's.
  void NoteAssemblage(bool textesOuverts);

 private:
  struct TFichierPoints {
    std::string Chemin;
    std::vector<TPointLigne> Points;  // by line, one a line
  };
  // What the model knows of a file since the last run.
  struct TSuivi {
    bool Edite = false;
    // When edited: Lignes[l - 1], today's line of the run's line l.
    std::vector<int> Lignes;
  };

  SystemeFichiersSuperpose fichiers_;
  std::vector<IObservateurProjet*> observateurs_;
  std::string cheminProjet_;
  Projet contenu_;
  std::map<std::string, TDocument> documents_;  // by CheminEntier
  std::map<std::string, TSuivi> suivis_;        // by CheminEntier
  std::map<std::string, TFichierPoints> points_;  // by CheminEntier, none empty
  std::vector<TSurveillanceMemoire> surveillances_;
  bool assemblage_ = false;  // a run was made since the project opened
  TDernierPassage passage_;
  std::shared_ptr<const TProgramme> programme_;
  bool programmeDuPassage_ = false;
  std::string raisonSansProgramme_;

  template <typename F>
  void Signale(F&& f) {
    for (IObservateurProjet* o : std::vector(observateurs_)) f(*o);
  }
  TDocument* DocumentCle(const std::string& cle);
  // The file's text as a run reads it now; none when it cannot be read.
  std::optional<TTexteLignes> LitFichier(const std::string& chemin);
  bool Edite(const std::string& cle) const;
  // The file's lines since the run and its breakpoints follow an edit of
  // a text of that many lines; true when a breakpoint moved or went.
  bool AppliqueEdition(const std::string& cle, int lignesAvant, const TEdition& edition);
  // The breakpoints of the file follow an edit; true when one moved or went.
  bool SuitEdition(const std::string& cle, const TEdition& edition);
  // Breakpoints past the document's last line dropped; true when one went.
  bool BornePoints(const std::string& cle, int lignes);
  // Points moved to their code lines; true when one moved.
  bool DeplaceVersCode(const std::vector<std::size_t>& rangs, const std::vector<int>& effectives);
};

}  // namespace korv
