// A source window: one file in an editor, saved in its own encoding and line
// ends, reloaded when another program changes it. A listing is shown in the
// same kind of window, read-only.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <functional>

#include "ui/commun/commandes_simulation.h"
#include "ui/source/document_source.h"

class QAction;
class QFileSystemWatcher;
class QLabel;
class QMenu;

namespace korv::ui {

class IDialogues;
class TBarreRecherche;
class TEditeurSource;

class TFenetreSource : public QMainWindow {
  Q_OBJECT

 public:
  // The path as the run (or the user) named it; a listing is read-only.
  TFenetreSource(const QString& chemin, IDialogues& dialogues, bool listing = false);

  // Reads the file; a file that cannot be read is reported, and false.
  bool Charge();

  const QString& Chemin() const { return chemin_; }
  bool Listing() const { return listing_; }
  bool Modifie() const;
  const TDocumentSource& Document() const { return doc_; }

  // Ctrl+S: true once the file holds the text.
  bool Enregistre();
  // Asks the question (Oui, Non, Annuler) when the text is modified: Oui
  // saves. False when the user cancelled or the save failed.
  bool ProposeEnregistrement(const QString& question);
  // Closes without asking, dropping the edits.
  void Abandonne();
  // Reloads the file when another program changed it: at once without edits,
  // after a question with edits.
  void VerifieDisque();

  void AllerALigne(int ligne);
  // In front, active, the keyboard in the editor.
  void PrendLeClavier();
  // Marks of the last run by 1-based line, kept through reloads.
  void DefinitMarques(const QMap<int, QString>& marques);

  TEditeurSource* Editeur;
  TBarreRecherche* BarreRecherche;
  QAction *ActEnregistrer, *ActFermer, *ActRechercher, *ActSuivant, *ActPrecedent, *ActAllerLigne;
  QAction *ActRemplacer, *ActRechercheProjet;
  // F12 (and Ctrl+click) and Shift+F12: a name's definition, its uses.
  QAction *ActDefinition, *ActUsages;
  QAction *ActAssembler, *ActMsgSuivant, *ActMsgPrecedent, *ActListing, *ActEssais;
  QLabel* PanneauPosition;
  QLabel* PanneauCodage;
  // The Simulation menu: Ctrl+B toggles the breakpoint of the cursor's line
  // (not in a listing), the others ask for a run command.
  QAction *ActPointArret, *ActSimuler, *ActPause, *ActRedemarrer, *ActInstruction, *ActLigne;
  QAction *ActSortie, *ActCurseur, *ActRecule;
  // The margin's menu over a breakpoint, filled for its line when asked.
  QMenu* MenuPointArret;
  // Where the simulation stands, in the status bar.
  QLabel* PanneauExecution;

  // The simulation stands at the line: marked and brought into view, the
  // state in the status bar.
  void MontreExecution(int ligne, const QString& statut);
  void EffaceExecution();

  // The tooltip over the name at a 1-based line and column, empty for none;
  // given by the owner.
  std::function<QString(int ligne, int colonne)> InfoBulleNom;
  // The cursor's 1-based column in its line.
  int ColonneCourante() const;
  // A message in the status bar.
  void Signale(const QString& texte);

 signals:
  void DefinitionDemandee(int ligne, int colonne);
  void UsagesDemandes(int ligne, int colonne);
  void AssemblerDemande();
  // Ctrl+F9: the project's test files run.
  void EssaisDemandes();
  void MessageSuivantDemande();
  void MessagePrecedentDemande();
  void ListingDemande();
  // Ctrl+Shift+F, with the selected text.
  void RechercheProjetDemandee(const QString& texte);
  // A line of a listing was double-clicked (or Enter pressed on it).
  void LigneListingActivee(const QString& texte);
  // The window closed (it is deleted afterwards).
  void Fermee();
  // A key of the Simulation menu.
  void CommandeSimulationDemandee(korv::ui::CommandeSimulation commande);

 protected:
  void closeEvent(QCloseEvent* evenement) override;
  void changeEvent(QEvent* evenement) override;
  // Over the editor: the tooltip of names, Ctrl+click.
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  QString chemin_;
  IDialogues& dialogues_;
  bool listing_;
  TDocumentSource doc_;
  QMap<int, QString> marques_;
  QFileSystemWatcher* surveillance_;
  std::string octetsIgnores_;  // outside content the user chose not to load
  bool abandon_ = false;
  bool verification_ = false;
  bool infideliteAcceptee_ = false;

  void CreeMenus();
  void CreeMenuSimulation();
  void OuvreMenuPointArret(int ligne, const QPoint& global);
  void DemandeCondition(int ligne);
  void DemandeSeuil(int ligne);
  void MetAJourTitre();
  void MetAJourPosition();
  void Recharge(TDocumentSource doc);
  void Surveille();
  void AllerALigneDemandee();
  void RefuseCaractere(const TCaractereRefuse& refus);
  bool AccepteInfidelite();
};

// The window title: the file name, " *" while modified, " - " and its folder.
QString TitreSource(const QString& chemin, bool modifie, bool lectureSeule);

}  // namespace korv::ui

Q_DECLARE_METATYPE(korv::ui::CommandeSimulation)
