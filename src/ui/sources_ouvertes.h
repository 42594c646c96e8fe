// The open source windows, one per file, and the listing window: opens or
// brings them forward, asks to save their edits before a run or on quitting,
// and shows the messages of the last run as marks.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "execution/reglages_sim.h"
#include "socle/proprietaire.h"
#include "ui/commandes_simulation.h"
#include "ui/places_sources.h"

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

  // The breakpoints of the source windows, in the order they were set.
  std::vector<korv::TPointArretSource> PointsArret() const;
  void DefinitPointsArret(const std::vector<korv::TPointArretSource>& points);
  // Where the simulation stopped: the file's window opened at the line,
  // marked, with the status text; EffaceExecution removes the mark.
  void MontreExecution(const QString& chemin, int ligne, const QString& statut);
  void EffaceExecution();

 signals:
  // A window was opened: its owner connects its commands.
  void FenetreOuverte(TFenetreSource* fenetre);
  void PointsArretModifies();
  // A run key pressed in a source window.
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
  std::vector<korv::TPointArretSource> points_;

  TFenetreSource* Cree(const QString& chemin, bool listing);
  void Marque(TFenetreSource& fenetre) const;
  // The file's last place, else one beside the main window.
  void Place(TFenetreSource& fenetre, int rang);
};

// Shows a window in front of the others.
void AmeneDevant(QWidget& fenetre);

}  // namespace korv::ui
