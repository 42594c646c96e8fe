// The open source windows, one per file, and the listing window: opens or
// brings them forward, asks to save their edits before a run or on quitting,
// and shows the messages of the last run as marks. Keeps the project model
// (TProjetOuvert) of the open documents and the breakpoints of every file,
// open or not, in step with the windows' editors, and shows where the
// simulation stands.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

#include "execution/reglages_sim.h"
#include "modele/projet_ouvert.h"
#include "socle/proprietaire.h"
#include "ui/commun/commandes_simulation.h"
#include "ui/source/places_sources.h"
#include "ui/source/points_arret.h"

namespace korv::ui {

class IDialogues;
class TFenetreSource;

// One file, one key: the file's canonical path (its absolute path while it
// does not exist).
QString CleFichier(const QString& chemin);

class TSourcesOuvertes : public QObject {
  Q_OBJECT

 public:
  explicit TSourcesOuvertes(IDialogues& dialogues, QObject* parent = nullptr);
  ~TSourcesOuvertes() override;

  // The model the windows' texts and breakpoints go to.
  TProjetOuvert& Modele() { return modele_; }
  const TProjetOuvert& Modele() const { return modele_; }

  // New windows open beside this window, never over its message list.
  void DefinitPrincipale(QWidget* principale, QWidget* messages);
  // While a simulation window is open, windows opened take the place of
  // these panes of it (its source and stack), so that they never cover its
  // registers or its disassembly; none given, they open as before.
  void DefinitZoneSimulation(const QList<QWidget*>& volets);

  // The file's window, opened or brought forward, at the 1-based line when
  // one is given; nullptr when the file could not be read (reported).
  TFenetreSource* Ouvre(const QString& chemin, int ligne = 0);
  // The listing, read-only, reloaded when already open.
  TFenetreSource* OuvreListing(const QString& chemin);
  TFenetreSource* Fenetre(const QString& chemin) const;
  QList<TFenetreSource*> Fenetres() const;

  // Before a run: "Enregistrer les modifications de NOM avant d'assembler ?"
  // for each modified window; false when the run is to be cancelled.
  bool EnregistreAvantAssemblage();
  // On quitting: the question of closing for each modified window, then
  // every window closes; false, and nothing closed, when cancelled.
  bool FermeTout();
  // The marks of the run whose messages begin at debut.
  void DefinitMarques(const std::vector<EntreeMessage>& messages, std::size_t debut);
  // Reloads what other programs (or the run, for the listing) changed.
  void VerifieDisques();

  // The breakpoints of every file, each file named by the path it was given
  // with (its window's path when it was first set there), at their lines as
  // they stand in the open windows, edits included.
  std::vector<TPointArretSource> PointsArret() const;
  // Replaces them: shown in the open windows (lines past a window's text
  // dropped), kept for the others until they open. Signals nothing.
  void DefinitPointsArret(const std::vector<TPointArretSource>& points);
  // Adds the breakpoint of the 1-based line of the file, or removes it.
  void BasculePointArret(const QString& chemin, int ligne);

  // The run the simulation maps with read the files: every breakpoint's
  // line then is the line that map knows it by, and every file counts as
  // unedited since (but a window whose edits were not saved: the run read
  // its file).
  void NoteAssemblage();
  // A window's text of the file changed since that run, saved or not.
  bool EditeDepuisAssemblage(const QString& chemin) const;
  // For each breakpoint of PointsArret(), in order, the line the last run's
  // map knows it by: its line in a file unedited since, its line at the run
  // in an edited one, 0 for one set after the edits.
  std::vector<int> LignesAssemblees() const;
  // Where a line of the text the last run read stands now in the file.
  int LigneActuelle(const QString& chemin, int ligneAssemblee) const;

  // The simulation stands at the line of the file: its window, when open or
  // once opened, marks the line and has statut in its status bar; no window
  // is opened or brought forward for it (the simulation window shows the
  // source). The mark of every other window is cleared.
  void MontreExecution(const QString& chemin, int ligne, const QString& statut);
  // The simulation stands nowhere: every mark cleared.
  void EffaceExecution();
  // The window (its path) and the cursor's line of the last run command
  // asked, for "to the cursor".
  const QString& CheminCommande() const { return cheminCommande_; }
  int LigneCommande() const { return ligneCommande_; }

 signals:
  // A window was opened: its owner connects its commands.
  void FenetreOuverte(TFenetreSource* fenetre);
  // A breakpoint was toggled or edited, or edits moved one's line.
  void PointsArretModifies();
  // A run command asked in any source window.
  void CommandeSimulationDemandee(korv::ui::CommandeSimulation commande);

 private:
  struct TMarque {
    QString Cle;
    int Ligne;
    QString Texte;
  };
  IDialogues& dialogues_;
  QList<QPointer<TFenetreSource>> fenetres_;
  std::vector<TMarque> marques_;
  QPointer<QWidget> principale_, messages_;
  QList<QPointer<QWidget>> zoneSimulation_;
  TPlacesSources places_;
  QString cheminCommande_;
  int ligneCommande_ = 0;
  std::optional<TMarque> execution_;  // where the simulation stands
  // The model tells the windows what it changed (an edit, a run, the
  // simulation moving a breakpoint to its code) through this.
  struct TObservateur : IObservateurProjet {
    TSourcesOuvertes& Sources;
    explicit TObservateur(TSourcesOuvertes& sources) : Sources(sources) {}
    void PointsArretModifies() override { Sources.MontrePoints(); }
  };
  TProjetOuvert modele_;
  TObservateur observateur_{*this};

  void ConnecteSimulation(TFenetreSource& fenetre);
  // The window's text and state go to the model as they change.
  void SuitDocument(TFenetreSource& fenetre);
  void PrendTexte(TFenetreSource& fenetre);
  // The model takes the breakpoints of the window's editor.
  void RelevePoints(TFenetreSource& fenetre);
  // Every editor shows the model's breakpoints of its file.
  void MontrePoints();
  void MontrePoints(TFenetreSource& fenetre);

  TFenetreSource* Cree(const QString& chemin, bool listing);
  void Marque(TFenetreSource& fenetre) const;
  // The file's last place, else one beside the main window.
  void Place(TFenetreSource& fenetre, int rang);
};

// Shows a window in front of the others.
void AmeneDevant(QWidget& fenetre);

}  // namespace korv::ui
