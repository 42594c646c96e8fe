// The open source windows, one per file, and the listing window: opens or
// brings them forward, asks to save their edits before a run or on quitting,
// and shows the messages of the last run as marks. Holds the breakpoints of
// every file, open or not, and shows where the simulation stands.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <map>
#include <vector>

#include "execution/reglages_sim.h"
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

  // New windows open beside this window, never over its message list.
  void DefinitPrincipale(QWidget* principale, QWidget* messages);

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
  // Where a line of the text the last run read stands now in the file: the
  // line of the breakpoint that was there, else the same line.
  int LigneActuelle(const QString& chemin, int ligneAssemblee) const;

  // The simulation stands at the line of the file: its window opened (or
  // brought forward without taking the keyboard), the line marked and in
  // view, statut in its status bar, the mark of every other window cleared.
  // A file that cannot be read is reported once, until EffaceExecution.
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
  TPlacesSources places_;
  std::map<QString, TPointsFichier> points_;  // by CleFichier, none empty
  QString cheminCommande_;
  int ligneCommande_ = 0;
  QSet<QString> illisibles_;  // files MontreExecution could not open
  bool assemblage_ = false;   // NoteAssemblage was called
  QSet<QString> edites_;      // files edited since, by CleFichier
  // The texts of the open windows of unedited files, as the run read them.
  std::map<QString, QString> textesAssembles_;

  // The model takes the breakpoints of the window's editor.
  void RelevePoints(TFenetreSource& fenetre, const QString& cle);
  void ConnecteSimulation(TFenetreSource& fenetre);
  // The file counts as edited once its window's text is not the run's.
  void SuitEdition(TFenetreSource& fenetre, const QString& cle);
  void NoteEdition(TFenetreSource& fenetre, const QString& cle);

  TFenetreSource* Cree(const QString& chemin, bool listing);
  void Marque(TFenetreSource& fenetre) const;
  // The file's last place, else one beside the main window.
  void Place(TFenetreSource& fenetre, int rang);
};

// Shows a window in front of the others.
void AmeneDevant(QWidget& fenetre);

}  // namespace korv::ui
