// The main window: the project being edited, the assembly runs, the message
// list and the project files.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

#include "execution/essais.h"
#include "socle/contexte.h"
#include "projet/projet.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QMenu;
class QToolBar;
class QToolButton;

namespace korv::ui {

enum class CommandeSimulation;
class IDialogues;
class TFenetreSimulation;
class TFormParams;
class TListeMessages;
class TListeSources;
class TSourcesOuvertes;
class TProjetsRecents;
class TRechercheProjet;
class TFenetreSource;
class TAllerSymbole;

class TFormAsm : public QMainWindow, public IProprietaire {
  Q_OBJECT

 public:
  explicit TFormAsm(IDialogues& dialogues, QWidget* parent = nullptr);
  ~TFormAsm() override;

  TContexteAsm& Contexte() { return *ctx_; }
  TFormParams& FormParams() { return *FormParams_; }

  // Window state kept beside the project.
  QString NomProjet;
  bool ASauver = false;

  QToolBar* ToolBar1;
  QAction *TBNouv, *TBOuvrir, *TBEnreg, *TBEnregSous, *TBAsm, *TBSim, *TBProp, *TBInfo, *TBQuit;
  TListeSources* LBSrc;
  QMenu* PMSource;
  QAction *MIAjoutSrc, *MiSupprSrc, *MiSupprTout;
  QLineEdit* EditSrcPath;
  QLineEdit* EditIncPath;
  QLineEdit* EditComp;
  QToolButton* SBSave;
  QToolButton* SBEfface;
  TListeMessages* LBMsg;
  QLabel* PanneauProjet;
  QLabel* PanneauModifie;
  QLabel* PanneauErreurs;
  // Going from messages to their lines, the listing, the recent projects.
  QAction *ActOuvrirMsg, *ActMsgSuivant, *ActMsgPrecedent, *ActListing;
  QMenu* PMRecents;
  TSourcesOuvertes* SourcesOuvertes;
  // Ctrl+Shift+F: searching every file of the project.
  QAction* ActRechercheProjet;
  TRechercheProjet* RechercheProjet;
  TProjetsRecents& Recents() { return *recents_; }

  // What the engine asks of its owner.
  std::string Destination() override;
  std::vector<std::string> Sources() override;
  std::string CheminSources() override;
  std::string CheminInclus() override;
  // The project file's folder: its relative paths are read from there.
  std::string DossierProjet() override;
  void MessageAjoute(const EntreeMessage& entree) override;
  // A path of the project's controls, read from the project's folder.
  QString CheminDuProjet(const QString& chemin) const;
  void RafraichitStatut(int cptErr) override;

  void MetAJourStatut();
  void SauveProjet();
  void ProposeSauvegarde();
  void VideProjet();
  // Opens a project file as Open does once the file is chosen.
  void OuvreProjet(const QString& chemin);
  // Appends a source as Add source does once the file is chosen.
  void AjouteSource(const QString& chemin);

  void MINouveauClick();
  void MIOuvrirClick();
  void MIEnregClick();
  void MIEnregSousClick();
  void MIQuitterClick();
  void MIAssemblerClick();
  // F5: assembles with the map when a source or the project changed since
  // the last run (or that run made no map), then opens the project's
  // simulation window, or brings it forward, at the program's entry.
  void MISimulerClick();
  // The simulation window, nullptr when none is open.
  TFenetreSimulation* Simulation() const;
  // Ctrl+F9: assembles the project with its program, then runs the cases of
  // its test files (those its .sim names, else every .essais beside it),
  // each result in the message list: a failure or a file that cannot be
  // read in red, counted apart from the assembly's errors, a success in
  // black, then the count.
  void LanceEssais();
  // "Déboguer ce cas": the case of a result entry opened in the simulation
  // window, stopped at its start; false when the entry is no case or the
  // program changed since the cases ran (reported).
  bool DebogueCas(QListWidgetItem* entree);
  QAction *ActEssais, *ActDeboguerCas;
  void TBPropClick();
  void TBInfoClick();
  void MiAjoutSrcClick();
  void MiSupprSrcClick();
  void MiSupprToutClick();
  void SBSaveClick();
  void SBEffaceClick();
  void EditPathListChange();
  void FormCloseQuery();

  // The file and line of a message entry in a source window; false when the
  // entry names none or the file cannot be read.
  bool OuvreMessage(QListWidgetItem* entree);
  // F8 and Shift+F8: the next (previous) entry of the last run that names a
  // line, going round, selected and opened; the first F8 after a run goes to
  // its first error.
  void MessageSuivant();
  void MessagePrecedent();
  // Ctrl+L: the listing written by the last run.
  void OuvreListing();
  // A line of the listing: the source line of the message it copies.
  void ActiveLigneListing(const QString& texte);
  // The project's sources, then the files the last run read (modules,
  // included files), each once.
  QStringList FichiersProjet() const;
  // Shows the project search with the text given, if any.
  void OuvreRechercheProjet(const QString& texte = {});
  // A recent project chosen in the Ouvrir menu.
  void OuvreRecent(const QString& chemin);
  // F12, Shift+F12 and the tooltip of a source window, over the names the
  // last run recorded (the project model's DernierPassage().References).
  void AllerADefinition(TFenetreSource& source, int ligne, int colonne);
  void ListeUsages(TFenetreSource& source, int ligne, int colonne);
  QString InfoBulleNom(TFenetreSource& source, int ligne, int colonne);
  // The listing of the last run, empty when it wrote none.
  const QString& ListingDernierPassage() const { return listing_; }

  // Over the last run's record too: Ctrl+T (go to a name of the project),
  // the outline above each source window's editor, Ctrl+Espace's words, the
  // tooltip of a mnemonic; and Ctrl+F8, from a message of a line of a macro
  // expansion or structure instance to that line in the body.
  TAllerSymbole* AllerSymbole;
  QAction *ActAllerSymbole, *ActCorpsMsg;
  void OuvreAllerSymbole();
  void AllerAuCorps();
  // The tooltip of an instruction's mnemonic or a directive, empty for none.
  QString InfoBulleMot(TFenetreSource& source, int ligne, int colonne);
  const QStringList& MotsCompletion();

 protected:
  void closeEvent(QCloseEvent* evenement) override;

 private:
  IDialogues& dialogues_;
  std::unique_ptr<TContexteAsm> ctx_;
  TFormParams* FormParams_;
  std::unique_ptr<TProjetsRecents> recents_;
  QString listing_;
  int debutPassage_ = 0;  // the row of the last run's first entry

  // The last run's record and program are the project model's
  // (SourcesOuvertes->Modele()).
  QPointer<TFenetreSimulation> simulation_;

  // Before the project is replaced, its windows go: the simulation, asked
  // first when it is open, and the source windows, each with unsaved edits
  // asked about. False, and nothing closed, when the user keeps them.
  bool FermeFenetresProjet();
  // New, unless the user kept the old project's windows; false then.
  bool Nouveau();
  // The run of F9, and of F5 with the map and the program; true when it
  // ended without error. With the simulation window open, every run makes
  // the map and hands its program to the window.
  // avecProgramme: the map and program made even without the simulation
  // window, handed to it as F9 does.
  bool Assemble(bool pourSimulation, bool avecProgramme = false);
  // After a run made with the map: its program, when it gave one (false
  // when there is none), handed to the simulation window open, at once when
  // immediat, else as its run allows.
  bool PrendProgramme(bool immediat);
  // A source or the project changed since the last run.
  bool ModifieDepuisDernierPassage() const;
  void CreeSimulation();
  void OuvreSimulation();
  // The project saved under another name: the simulation window open takes it.
  void SimulationSuitProjet();
  // A run command of a source window's keys.
  void CommandeSource(CommandeSimulation commande);
  // A stop on a program error, in the message list in red, not counted.
  void AjouteErreurProgramme(const QString& texte, const QString& chemin, int ligne);
  // An entry that is no message of a run: in the list and the context's
  // messages, row for row, counted as no error.
  QListWidgetItem* AjouteEntree(const QString& texte, bool erreur, const QString& chemin = {}, int ligne = 0);
  void CreeEssais();
  // The settings the cases run with: the simulation window's, else the
  // project's .sim (false, reported in the list, when it cannot be read).
  bool ReglagesEssais(TReglagesSim& reglages);
  // The cases of the last test run, by the RoleEssai of their entries, and
  // the program they ran on.
  std::vector<TEssai> essais_;
  std::shared_ptr<const TProgramme> programmeEssais_;
  void CreeNavigation();
  void CreeSymboles();
  // Ctrl+T, the outline, Ctrl+Espace and Ctrl+F8 in a new source window.
  void EquipeFenetre(TFenetreSource& f);
  // After a run: outlines, go-to-symbol and words over the new record.
  void MetAJourSymboles();
  QStringList motsCompletion_;
  bool motsAJour_ = false;
  void CreeMenuRecents();
  void CreeRechercheProjet();
  // A file's text: its open window's as it stands, else the file's.
  std::optional<QString> TexteFichier(const QString& chemin) const;
  // The file's text or its window's changed since the last run read it.
  bool ModifieDepuisPassage(TFenetreSource& source) const;
  void RemplitRecents();
  void Navigue(int sens);
  // The rows F8 stops at: the last run's entries that name a line, a message
  // repeated with the same file, line and text (both passes, each inclusion)
  // once.
  std::vector<int> EtapesDernierPassage() const;
  int PremiereErreur(const std::vector<int>& etapes) const;

  void CreeBarreOutils();
  QWidget* CreeControles();
  void CreeBarreStatut();
  void Centre();
  Projet ProjetCourant() const;
  // The project file through the code shared with the command line; false
  // when the file could not be written, or could not be read as a project
  // (both reported in a message box).
  bool EcritProjet(const QString& chemin);
  bool ChargeProjet(const QString& chemin);
};

}  // namespace korv::ui
