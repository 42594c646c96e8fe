// The simulation window of a project: the program loaded in the debugger,
// its registers, disassembly, memory, stack, ports, console, counters,
// breakpoints and watchpoints in panes, the run commands in its tool bar and
// keys, the run on a thread of its own. Its source pane shows where it
// stopped, and so do the source windows open, none brought forward for it;
// the breakpoints and watchpoints are the project model's (TProjetOuvert,
// kept in step with the source windows by TSourcesOuvertes), the machine
// settings the window's, all kept in the project's .sim file. Every
// assembly of the project hands it its new program.
#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

#include "execution/debogueur.h"
#include "execution/essais.h"
#include "modele/projet_ouvert.h"
#include "ui/commun/commandes_simulation.h"
#include "ui/simulation/console_simulation.h"
#include "ui/simulation/etat_simulation.h"

class QAction;
class QLabel;
class QSpinBox;
class QTimer;

namespace korv::ui {

class IDialogues;
class TCompteurs;
class TExecutionSimulation;
class TFenetreSource;
class TSourcesOuvertes;
class TVueConsole;
class TVueDesassemblage;
class TVueMemoire;
class TVuePile;
class TVuePointsArret;
class TVuePorts;
class TVueRegistres;
class TVueSource;

class TFenetreSimulation : public QMainWindow {
  Q_OBJECT

 public:
  // projet: the project file, empty for one never saved (its settings are
  // then kept in memory only). The program stops at its entry.
  TFenetreSimulation(TProgramme programme, const QString& projet, TSourcesOuvertes& sources,
                     IDialogues& dialogues, QWidget* parent = nullptr);
  ~TFenetreSimulation() override;

  // The project saved as projet: the title and the settings file follow,
  // the settings written there at once.
  void RenommeProjet(const QString& projet);
  // A program assembled anew: stopped (or immediat), it replaces the one
  // loaded, stopped at its entry; running, it waits for Redémarrer, the
  // status bar saying so. The breakpoints are bound to the new map.
  void PrendProgramme(TProgramme programme, bool immediat);
  // An assembly gave no program: the one loaded stays, the status bar says so.
  void GardeProgramme();
  // A case of a test file to step through: the program loaded afresh with
  // the case's settings, stopped at the case's start with its registers,
  // memory and inputs set, and stopping where the case ends; Redémarrer
  // sets the case up again, until another program or settings come.
  void DebogueEssai(TProgramme programme, const TEssai& essai);
  // The case loaded, if any.
  const std::optional<TEssai>& Essai() const { return essai_; }
  // A program assembled during the run, taken at Redémarrer.
  bool ProgrammeEnAttente() const { return enAttente_.has_value(); }
  // A run command, from the tool bar, the keys or a source window.
  void Commande(CommandeSimulation commande);
  // F4 to that line of that file.
  void JusquALigne(const QString& chemin, int ligne);
  // The interrupt buttons: TRAP and RST 7.5 are edges (a click), the others
  // levels (raised until lowered); INTR with the RST number of SpinRst.
  void Interruption(LigneInterruption ligne, bool niveau);

  bool EnCours() const;
  const TDebogueur& Debogueur() const { return *debogueur_; }
  TDebogueur& Debogueur() { return *debogueur_; }
  const TReglagesSim& Reglages() const { return reglages_; }
  const QString& Projet() const { return projet_; }
  // The state the panes show.
  const TEtatVues& Etat() const { return *etat_; }
  // The status bar's text.
  QString Statut() const;

  // A value typed in a pane: a number or an expression as the assembler
  // reads it, over the registers and symbols while stopped.
  std::optional<std::int32_t> Evalue(const QString& texte, QString& erreur) const;
  // The machine settings dialog; its result applied (the program reloaded).
  void OuvreReglages();
  // Adds a watchpoint as typed (fin empty: the byte at debut); a wrong one
  // is reported and false.
  bool AjouteSurveillance(const QString& debut, const QString& fin, bool lecture);
  void RetireSurveillance(int rang);

  TVueRegistres* VueRegistres;
  TVueSource* VueSource;
  TVueDesassemblage* VueDesassemblage;
  TVueMemoire* VueMemoire;
  TVuePile* VuePile;
  TVuePorts* VuePorts;
  TVueConsole* VueConsole;
  TCompteurs* Compteurs;
  TVuePointsArret* VuePoints;
  QAction *ActContinuer, *ActPause, *ActRedemarrer, *ActInstruction, *ActLigne, *ActSortie,
      *ActCurseur, *ActRecule, *ActReglages;
  QAction *ActTrap, *Act75, *Act65, *Act55, *ActIntr;
  QSpinBox* SpinRst;
  QLabel* PanneauStatut;

 signals:
  // A stop on a program error, with its place in the sources if known.
  void ErreurProgramme(const QString& texte, const QString& chemin, int ligne);
  // A command stopped, the panes refreshed.
  void Arretee();
  void Fermee();

 protected:
  void closeEvent(QCloseEvent* evenement) override;

 private:
  QString projet_;
  TSourcesOuvertes& sources_;
  IDialogues& dialogues_;
  TReglagesSim reglages_;
  TConsoleSimulation console_;
  // What the INs of the case loaded read; outlives the debugger's session.
  std::unique_ptr<TEntreesEssai> entreesEssai_;
  std::optional<TEssai> essai_;
  std::unique_ptr<TDebogueur> debogueur_;
  TExecutionSimulation* execution_;
  std::unique_ptr<TEtatVues> etat_;
  QTimer* minuterie_;  // the console's output while running
  QPointer<TFenetreSource> sourceActive_;
  bool effaceEnCours_ = false;  // the execution line cleared for this run
  bool pointsEnAttente_ = false;  // set during a run, their lines not shown yet
  // The breakpoints and watchpoints of the project's model, applied as they change
  // (a nested call when binding them moves some: the second finds them still).
  struct TObservateurPoints : IObservateurProjet {
    TFenetreSimulation& Fenetre;
    explicit TObservateurPoints(TFenetreSimulation& fenetre) : Fenetre(fenetre) {}
    void PointsArretModifies() override { Fenetre.AppliquePointsArret(); }
    // The file of the source pane edited: shown as it stands now.
    void DocumentModifie(const std::string& chemin) override { Fenetre.SourceModifiee(chemin); }
    void SurveillancesModifiees() override { Fenetre.AppliqueSurveillances(); }
  };
  TObservateurPoints observateur_{*this};
  bool apresHalte_ = false;  // the last stop was a HLT
  struct TTexteLu {
    QString Cle;
    QDateTime Date;
    qint64 Taille = -1;
    QString Texte;
  } texteLu_;  // the file the source pane read last
  std::optional<TProgramme> enAttente_;  // assembled during a run

  void CreeVues();
  void CreeCommandes();
  void CreeInterruptions();
  void ConnecteVues();
  // The window's size and panes as it was last closed (the toolkit's settings).
  void RestaurePlace();
  void LitReglagesProjet();
  void SauveReglages();
  void CreeDebogueur(TProgramme programme, const TReglagesSim& reglages);
  // The case set up on the debugger just made.
  void InstalleEssai(const TEssai& essai);
  // Replaces the program, the run paused first; stopped at its entry.
  void Charge(TProgramme programme);
  // Runs a command prepared for the debugger on the run's thread.
  void Lance(CommandeExecution commande, const std::string& fichier = {}, int ligne = 0);
  void ApresArret();
  void MontreVues(bool arret);
  void MontreEnCours();
  void MetAJourCommandes();
  void MontreExecution(const QString& statut);
  // The text of the file as the source pane shows it: its window's when it
  // is open, else the file's (read again only once it changed on disk).
  QString TexteSource(const QString& chemin);
  // The breakpoints of the file the source pane shows, over its text now.
  void MontrePointsSource();
  void SourceModifiee(const std::string& chemin);
  int ligneCarteSource_ = 0;  // the map's line of the source pane's arrow
  // The first place of the window: beside the main window when the screen
  // leaves it room enough, else the whole screen.
  void PlaceDefaut();
  // Gives the debugger the breakpoints the last run's map knows and shows
  // each at the line of the text it stops at (during a run: at the stop).
  void AppliquePointsArret();
  void AppliqueSurveillances();
  void Signale(const QString& texte);
  // The run's path of a file named otherwise (a source window's), by key.
  std::string CheminCarte(const QString& chemin) const;
  void ModifieRegistre(const QString& nom, const QString& texte);
  void ModifieDrapeau(std::uint8_t bit, bool leve);
  void ModifieOctet(std::uint16_t adresse, const QString& texte);
  void ModifieEntree(std::uint8_t port, const QString& texte);
  // A value typed for a field of that many bits; reported when refused.
  std::optional<std::uint16_t> ValeurChamp(const QString& champ, const QString& texte, int bits);
};

// The window's title: "Simulation - " and the project's file name.
QString TitreSimulation(const QString& projet);
// A number as the assembler reads it (digits, then an optional radix
// letter H, N, Q or X); none when it is not one.
std::optional<std::int32_t> LitNombreAsm(const QString& texte);

}  // namespace korv::ui
