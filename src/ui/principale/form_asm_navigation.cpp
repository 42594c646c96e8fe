// From the message list to source windows: opening a message's line, F8 and
// Shift+F8, the listing, the sources of the source list, recent projects.
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <set>
#include <tuple>

#include "socle/fichiers.h"
#include "ui/commun/dialogues.h"
#include "ui/source/fenetre_source.h"
#include "ui/principale/form_asm.h"
#include "ui/commun/liste_messages.h"
#include "ui/principale/liste_sources.h"
#include "ui/principale/projets_recents.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui {

// Creates the source windows and wires them, the message list, the source list and the recent
// projects to one another. F8 and Shift+F8 go through Navigue, which takes the candidate rows from
// EtapesDernierPassage, selects one and hands it to OuvreMessage. That path relies on the rows of
// LBMsg and the entries of ctx_->Messages sharing the same index, with debutPassage_ marking where
// the last run begins. CreeNavigation needs LBMsg with a filled menu, and creates SourcesOuvertes
// before anything connects to it.
void TFormAsm::CreeNavigation() {
  SourcesOuvertes = new TSourcesOuvertes(dialogues_, this);
  SourcesOuvertes->DefinitPrincipale(this, LBMsg);
  connect(SourcesOuvertes, &TSourcesOuvertes::FenetreOuverte, this, [this](TFenetreSource* f) {
    // F9 in a source window: the questions over it, the messages in sight
    // beside it, and the keyboard left in it.
    connect(f, &TFenetreSource::AssemblerDemande, this, [this, f] {
      MIAssemblerClick();
      // Clears the minimized bit alone, so a maximized window comes back maximized.
      setWindowState(windowState() & ~Qt::WindowMinimized);
      raise();
      f->PrendLeClavier();
    });
    connect(f, &TFenetreSource::MessageSuivantDemande, this, &TFormAsm::MessageSuivant);
    connect(f, &TFenetreSource::MessagePrecedentDemande, this, &TFormAsm::MessagePrecedent);
    connect(f, &TFenetreSource::ListingDemande, this, &TFormAsm::OuvreListing);
    connect(f, &TFenetreSource::LigneListingActivee, this, &TFormAsm::ActiveLigneListing);
    connect(f, &TFenetreSource::RechercheProjetDemandee, this, &TFormAsm::OuvreRechercheProjet);
    connect(f, &TFenetreSource::DefinitionDemandee, this,
            [this, f](int ligne, int colonne) { AllerADefinition(*f, ligne, colonne); });
    connect(f, &TFenetreSource::UsagesDemandes, this,
            [this, f](int ligne, int colonne) { ListeUsages(*f, ligne, colonne); });
    f->InfoBulleNom = [this, f](int ligne, int colonne) { return InfoBulleNom(*f, ligne, colonne); };
  });

  connect(LBMsg, &TListeMessages::EntreeActivee, this, &TFormAsm::OuvreMessage);
  connect(LBSrc, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* entree) { SourcesOuvertes->Ouvre(entree->text()); });

  // Adding the action to the window makes its key work without the menu being open.
  auto action = [this](const char* texte, const QKeySequence& touche, void (TFormAsm::*cible)()) {
    auto* a = new QAction(QString::fromUtf8(texte), this);
    a->setShortcut(touche);
    connect(a, &QAction::triggered, this, cible);
    addAction(a);
    return a;
  };
  // Made without the helper above because it is not added to the window: Return would otherwise
  // act as a shortcut of the whole main window.
  ActOuvrirMsg = new QAction(QStringLiteral("Ouvrir la source"), this);
  ActOuvrirMsg->setShortcut(QKeySequence(Qt::Key_Return));
  connect(ActOuvrirMsg, &QAction::triggered, this, [this] { OuvreMessage(LBMsg->currentItem()); });
  ActMsgSuivant = action("Message suivant", QKeySequence(Qt::Key_F8), &TFormAsm::MessageSuivant);
  ActMsgPrecedent = action("Message précédent", QKeySequence(Qt::SHIFT | Qt::Key_F8),
                           &TFormAsm::MessagePrecedent);
  ActListing =
      action("Ouvrir le listing", QKeySequence(Qt::CTRL | Qt::Key_L), &TFormAsm::OuvreListing);
  // constFirst needs a menu that already has an action. The three actions take indexes 0 to 2 and
  // the separator index 3.
  QAction* avantCopies = LBMsg->Menu->actions().constFirst();
  LBMsg->Menu->insertActions(avantCopies, {ActOuvrirMsg, ActMsgSuivant, ActMsgPrecedent});
  LBMsg->Menu->insertSeparator(avantCopies);
  LBMsg->Menu->addSeparator();
  LBMsg->Menu->addAction(ActListing);
  connect(LBMsg->Menu, &QMenu::aboutToShow, this,
          [this] { ActOuvrirMsg->setEnabled(TListeMessages::ALieu(LBMsg->currentItem())); });
  CreeMenuRecents();
  // Has to follow the menu insertions above: it places its own action at index 3, between "Message
  // précédent" and the separator.
  CreeSymboles();
}

// Returns false when the entry has no place in a file or when no window could be opened for it.
bool TFormAsm::OuvreMessage(QListWidgetItem* entree) {
  if (!TListeMessages::ALieu(entree)) return false;
  TFenetreSource* f =
      SourcesOuvertes->Ouvre(entree->data(RoleChemin).toString(), entree->data(RoleLigne).toInt());
  // A line of an expansion or instance: where it lies in the body.
  if (f && TListeMessages::ACorps(entree))
    f->Signale(entree->toolTip() + QStringLiteral(" (Ctrl+F8 pour y aller)"));
  return f != nullptr;
}

void TFormAsm::MessageSuivant() { Navigue(1); }
void TFormAsm::MessagePrecedent() { Navigue(-1); }

// Moves to the next or previous step and wraps at both ends. With steps 4, 7 and 9 and row 7
// current, forward gives 9 and backward 4; from 9, forward returns to 4.
void TFormAsm::Navigue(int sens) {
  const std::vector<int> etapes = EtapesDernierPassage();
  if (etapes.empty()) return QApplication::beep();
  // currentRow is -1 when nothing is current, which falls in the first branch below like a row of
  // an earlier run.
  const int courant = LBMsg->currentRow();
  int rang;
  if (courant < debutPassage_) {
    // Nothing of this run chosen yet.
    rang = sens > 0 ? PremiereErreur(etapes) : etapes.back();
  } else if (sens > 0) {
    // upper_bound looks for a step strictly after the current row, so a row that is itself a step
    // is left behind.
    const auto apres = std::upper_bound(etapes.begin(), etapes.end(), courant);
    rang = apres == etapes.end() ? etapes.front() : *apres;
  } else {
    // lower_bound stops at the current row or the first step after it; the element before is
    // therefore strictly smaller.
    const auto avant = std::lower_bound(etapes.begin(), etapes.end(), courant);
    rang = avant == etapes.begin() ? etapes.back() : *std::prev(avant);
  }
  QListWidgetItem* entree = LBMsg->item(rang);
  LBMsg->setCurrentItem(entree, QItemSelectionModel::ClearAndSelect);
  LBMsg->scrollToItem(entree);
  OuvreMessage(entree);
}

// Collects the rows of the last run that have a place, keeping the first of those that share file,
// line and detail. The rows come out in ascending order, which the binary searches in Navigue
// require.
std::vector<int> TFormAsm::EtapesDernierPassage() const {
  std::vector<int> etapes;
  // The set holds a view of each detail, not a copy, so ctx_->Messages must not change during the
  // loop.
  std::set<std::tuple<std::string, int, std::string_view>> vus;
  // Bounded by the shorter of the two, since the loop indexes both with the same i.
  const int n = std::min(LBMsg->count(), static_cast<int>(ctx_->Messages.size()));
  for (int i = debutPassage_; i < n; ++i) {
    const EntreeMessage& m = ctx_->Messages[static_cast<std::size_t>(i)];
    if (!TListeMessages::ALieu(LBMsg->item(i))) continue;
    if (vus.emplace(CleFichier(QString::fromStdString(m.Lieu.Chemin)).toStdString(), m.Lieu.Ligne,
                    m.Detail())
            .second)
      etapes.push_back(i);
  }
  return etapes;
}

// Falls back to the first step when none is an error: steps 3, 5 and 8 with an error at 5 give 5,
// without any error 3. The list must not be empty, which Navigue checks first.
int TFormAsm::PremiereErreur(const std::vector<int>& etapes) const {
  for (int rang : etapes)
    if (ctx_->Messages[static_cast<std::size_t>(rang)].Erreur) return rang;
  return etapes.front();
}

void TFormAsm::OuvreListing() {
  if (listing_.isEmpty())
    return dialogues_.Message(QStringLiteral(
        "Pas de listing : le dernier assemblage n'en a pas écrit. Il s'écrit quand l'option "
        "« Générer un fichier listing (*.lst) » des propriétés du projet est cochée et que "
        "l'assemblage finit sans erreur fatale."));
  SourcesOuvertes->OuvreListing(listing_);
}

// Finds the source line behind a message line of the listing, first by its exact text among the
// messages, then by parsing the text itself.
void TFormAsm::ActiveLigneListing(const QString& texte) {
  const std::string ligne = texte.toStdString();
  // Searched from the end, so when several runs left the same text the most recent one is opened.
  for (auto m = ctx_->Messages.rbegin(); m != ctx_->Messages.rend(); ++m)
    if (m->Texte == ligne && !m->Lieu.Chemin.empty() && m->Lieu.Ligne > 0) {
      SourcesOuvertes->Ouvre(QString::fromStdString(m->Lieu.Chemin), m->Lieu.Ligne);
      return;
    }
  // A message of a run whose entries were cleared: its file among those read.
  static const QRegularExpression message(
      QStringLiteral("^\\[\\d+\\] Fichier (.*), Ligne (\\d+), "));
  // For "[3] Fichier main.asm, Ligne 27, ..." the captures are main.asm and 27.
  const QRegularExpressionMatch m = message.match(texte);
  if (!m.hasMatch()) return;
  const std::string nom = m.captured(1).toStdString();
  // The name is compared with the files read stripped of their directories, and the first that
  // matches is opened.
  for (const std::string& lu : ctx_->FichiersLus)
    if (NomSansRepertoire(lu) == nom) {
      SourcesOuvertes->Ouvre(QString::fromStdString(lu), m.captured(2).toInt());
      return;
    }
}

void TFormAsm::CreeMenuRecents() {
  PMRecents = new QMenu(this);
  TBOuvrir->setMenu(PMRecents);
  // With MenuButtonPopup a click on the button still triggers its own action and the arrow opens
  // the recent projects. The cast gives null if the toolbar shows the action with another kind of
  // widget.
  if (auto* bouton = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(TBOuvrir)))
    bouton->setPopupMode(QToolButton::MenuButtonPopup);
  connect(PMRecents, &QMenu::aboutToShow, this, &TFormAsm::RemplitRecents);
  RemplitRecents();
}

void TFormAsm::RemplitRecents() {
  // clear() also deletes the actions the menu owns, and their connections with them, so refilling
  // does not pile them up.
  PMRecents->clear();
  const QStringList liste = recents_->Liste();
  if (liste.isEmpty())
    PMRecents->addAction(QStringLiteral("(aucun projet récent)"))->setEnabled(false);
  for (int i = 0; i < liste.size(); ++i) {
    const QString& chemin = liste[i];
    // The first entry reads "&1  path", which makes 1 its key in the menu. The path is substituted
    // last, so a percent sign followed by a digit in it is left alone.
    QAction* a = PMRecents->addAction(QStringLiteral("&%1  %2").arg(i + 1).arg(chemin));
    // The path is captured by value because liste is gone once this method returns.
    connect(a, &QAction::triggered, this, [this, chemin] { OuvreRecent(chemin); });
  }
  PMRecents->addSeparator();
  QAction* vider = PMRecents->addAction(QStringLiteral("Vider la liste"), this, [this] {
    recents_->Vide();
    RemplitRecents();
  });
  vider->setEnabled(!liste.isEmpty());
}

void TFormAsm::OuvreRecent(const QString& chemin) {
  // Checked before ProposeSauvegarde, so a vanished project costs no question about saving the
  // current one. A directory of that name fails the test too.
  if (!QFileInfo(chemin).isFile()) {
    recents_->Retire(chemin);
    RemplitRecents();
    return dialogues_.Message(
        QStringLiteral(
            "Le projet %1 n'existe plus : il est retiré de la liste des projets récents.")
            .arg(chemin));
  }
  // Comes before OuvreProjet, while the current project is still the one to be saved.
  ProposeSauvegarde();
  OuvreProjet(chemin);
}

}  // namespace korv::ui
