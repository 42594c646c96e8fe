/*
 * Keeps one file or listing open in a window: loads it, shows it in the editor, writes it back in
 * its own encoding and line ends, and follows changes made on disk. Charge and VerifieDisque both
 * bring new contents in through Recharge, which resets what was remembered about the previous
 * ones. doc_.Octets holds the bytes last read or written, and comparing the disk with them tells
 * another program's change from the window's own save. Menu actions work on the editor or emit
 * signals for the owner. Closing passes through closeEvent, which can save first or refuse.
 */
#include "ui/source/fenetre_source.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMenuBar>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolTip>
#include <QTextBlock>
#include <QVBoxLayout>

#include "ui/source/barre_recherche.h"
#include "ui/source/coloration.h"
#include "ui/commun/dialogues.h"
#include "ui/source/editeur_source.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui {

namespace {
constexpr int Largeur = 820, Hauteur = 620;
}  // namespace

// A modified "/tmp/a.src" gives "a.src * - /tmp"; the folder tells apart files of the same name.
QString TitreSource(const QString& chemin, bool modifie, bool lectureSeule) {
  const QFileInfo info(chemin);
  QString titre = info.fileName();
  if (modifie) titre += QStringLiteral(" *");
  titre += QStringLiteral(" - ") + QDir::toNativeSeparators(info.absolutePath());
  if (lectureSeule) titre += QStringLiteral(" (lecture seule)");
  return titre;
}

TFenetreSource::TFenetreSource(const QString& chemin, IDialogues& dialogues, bool listing)
    : chemin_(chemin), dialogues_(dialogues), listing_(listing) {
  // An accepted close destroys the window, so a pointer kept elsewhere must be dropped when Fermee
  // comes.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* centre = new QWidget(this);
  auto* colonne = new QVBoxLayout(centre);
  colonne->setContentsMargins(0, 0, 0, 0);
  colonne->setSpacing(0);
  Editeur = new TEditeurSource(centre);
  new TColoration(Editeur->document(), listing_);
  BarreRecherche = new TBarreRecherche(*Editeur, centre);
  BarreRecherche->hide();
  colonne->addWidget(Editeur);
  colonne->addWidget(BarreRecherche);
  setCentralWidget(centre);
  if (listing_) {
    Editeur->setReadOnly(true);
    // Must follow setReadOnly, which resets these flags to mouse selection alone; the keyboard
    // flag lets the cursor move from line to line in a listing.
    Editeur->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The listing sends the line's text, not its number, so the receiver works from the contents.
    connect(Editeur, &TEditeurSource::LigneActivee, this, [this](int ligne) {
      emit LigneListingActivee(Editeur->document()->findBlockByNumber(ligne - 1).text());
    });
  }
  PanneauPosition = new QLabel(this);
  PanneauCodage = new QLabel(this);
  statusBar()->addWidget(PanneauPosition, 1);
  statusBar()->addPermanentWidget(PanneauCodage);
  // Needs the editor in place: CreeMenus installs the event filter on its viewport at once.
  CreeMenus();
  surveillance_ = new QFileSystemWatcher(this);
  connect(surveillance_, &QFileSystemWatcher::fileChanged, this, &TFenetreSource::VerifieDisque);
  connect(Editeur->document(), &QTextDocument::modificationChanged, this,
          &TFenetreSource::MetAJourTitre);
  connect(Editeur, &QPlainTextEdit::cursorPositionChanged, this, &TFenetreSource::MetAJourPosition);
  resize(Largeur, Hauteur);
  MetAJourTitre();
}

void TFenetreSource::CreeMenus() {
  auto action = [this](QMenu* menu, const char* texte, const QKeySequence& touche, auto cible) {
    // The labels are narrow literals with accented letters, hence the explicit UTF-8 decoding.
    QAction* a = menu->addAction(QString::fromUtf8(texte));
    a->setShortcut(touche);
    connect(a, &QAction::triggered, this, cible);
    return a;
  };
  QMenu* fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
  ActEnregistrer = action(fichier, "&Enregistrer", QKeySequence::Save, [this] { Enregistre(); });
  // Hidden rather than left out, so the pointer is set in both kinds of window; Enregistre returns
  // at once for a listing.
  ActEnregistrer->setVisible(!listing_);
  ActFermer = action(fichier, "&Fermer", QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });

  QMenu* edition = menuBar()->addMenu(QStringLiteral("&Édition"));
  if (!listing_) {
    action(edition, "&Annuler", QKeySequence::Undo, [this] { Editeur->undo(); });
    action(edition, "&Rétablir", QKeySequence::Redo, [this] { Editeur->redo(); });
    edition->addSeparator();
    action(edition, "Co&uper", QKeySequence::Cut, [this] { Editeur->cut(); });
  }
  action(edition, "&Copier", QKeySequence::Copy, [this] { Editeur->copy(); });
  if (!listing_) action(edition, "C&oller", QKeySequence::Paste, [this] { Editeur->paste(); });
  action(edition, "Tout &sélectionner", QKeySequence::SelectAll, [this] { Editeur->selectAll(); });
  edition->addSeparator();
  ActRechercher = action(edition, "&Rechercher...", QKeySequence(Qt::CTRL | Qt::Key_F),
                         [this] { BarreRecherche->Montre(); });
  ActSuivant = action(edition, "Occurrence &suivante", QKeySequence(Qt::Key_F3),
                      [this] { BarreRecherche->Relance(false); });
  ActPrecedent = action(edition, "Occurrence &précédente", QKeySequence(Qt::SHIFT | Qt::Key_F3),
                        [this] { BarreRecherche->Relance(true); });
  ActRemplacer = action(edition, "R&emplacer...", QKeySequence(Qt::CTRL | Qt::Key_H),
                        [this] { BarreRecherche->Montre(true); });
  ActRemplacer->setVisible(!listing_);
  ActRemplacer->setEnabled(!listing_);
  ActRechercheProjet =
      action(edition, "Rechercher dans le &projet...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
             [this] { emit RechercheProjetDemandee(Editeur->textCursor().selectedText()); });
  ActDefinition = action(edition, "Aller à la &définition", QKeySequence(Qt::Key_F12), [this] {
    emit DefinitionDemandee(Editeur->LigneCourante(), ColonneCourante());
  });
  ActUsages = action(edition, "&Usages du nom", QKeySequence(Qt::SHIFT | Qt::Key_F12),
                     [this] { emit UsagesDemandes(Editeur->LigneCourante(), ColonneCourante()); });
  for (QAction* a : {ActDefinition, ActUsages}) {
    a->setVisible(!listing_);
    a->setEnabled(!listing_);
  }
  // Mouse and tooltip events of a scroll area reach its viewport, not the editor itself. Listings
  // get no filter, so Ctrl+click there stays an ordinary click.
  if (!listing_) Editeur->viewport()->installEventFilter(this);
  ActAllerLigne = action(edition, "&Aller à la ligne...", QKeySequence(Qt::CTRL | Qt::Key_G),
                         [this] { AllerALigneDemandee(); });

  QMenu* assemblage = menuBar()->addMenu(QStringLiteral("&Assemblage"));
  ActAssembler = action(assemblage, "&Assembler", QKeySequence(Qt::Key_F9),
                        [this] { emit AssemblerDemande(); });
  ActMsgSuivant = action(assemblage, "Message &suivant", QKeySequence(Qt::Key_F8),
                         [this] { emit MessageSuivantDemande(); });
  ActMsgPrecedent = action(assemblage, "Message &précédent", QKeySequence(Qt::SHIFT | Qt::Key_F8),
                           [this] { emit MessagePrecedentDemande(); });
  ActListing = action(assemblage, "&Listing", QKeySequence(Qt::CTRL | Qt::Key_L),
                      [this] { emit ListingDemande(); });
  ActEssais = action(assemblage, "Lancer les &essais", QKeySequence(Qt::CTRL | Qt::Key_F9),
                     [this] { emit EssaisDemandes(); });
  CreeMenuSimulation();
}

// Counts from 1 in UTF-16 units: a tab counts as one, a character outside the basic plane as two.
int TFenetreSource::ColonneCourante() const { return Editeur->textCursor().positionInBlock() + 1; }

void TFenetreSource::Signale(const QString& texte) { statusBar()->showMessage(texte, 10000); }

bool TFenetreSource::eventFilter(QObject* objet, QEvent* evenement) {
  if (objet != Editeur->viewport()) return QMainWindow::eventFilter(objet, evenement);
  if (evenement->type() == QEvent::ToolTip) {
    auto* aide = static_cast<QHelpEvent*>(evenement);
    // The event's position is already in the viewport's coordinates, as cursorForPosition expects.
    const QTextCursor c = Editeur->cursorForPosition(aide->pos());
    const QString texte =
        InfoBulleNom ? InfoBulleNom(c.blockNumber() + 1, c.positionInBlock() + 1) : QString();
    if (texte.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(aide->globalPos(), texte, Editeur->viewport());
    return true;
  }
  // On the press, before the editor moves its cursor or scrolls.
  if (evenement->type() == QEvent::MouseButtonPress) {
    auto* souris = static_cast<QMouseEvent*>(evenement);
    if (souris->button() == Qt::LeftButton && (souris->modifiers() & Qt::ControlModifier)) {
      // The action reads its line and column from the cursor, so the cursor has to move before the
      // trigger. Returning true then keeps the press from the editor, which would otherwise begin
      // a selection.
      Editeur->setTextCursor(Editeur->cursorForPosition(souris->position().toPoint()));
      ActDefinition->trigger();
      return true;
    }
  }
  return QMainWindow::eventFilter(objet, evenement);
}

bool TFenetreSource::Charge() {
  try {
    // LitDocument throws before Recharge starts, so a failed load leaves the text and doc_ as they
    // were.
    Recharge(LitDocument(chemin_));
  } catch (const ErreurFichier& err) {
    dialogues_.ErreurFichier(QString::fromStdString(err.what()));
    return false;
  }
  Surveille();
  return true;
}

void TFenetreSource::Recharge(TDocumentSource doc) {
  doc_ = std::move(doc);
  // Both answers concerned the previous contents: the disk version the user declined and the
  // consent to an inexact save. Kept, they would silence questions about the new file.
  octetsIgnores_.clear();
  infideliteAcceptee_ = false;
  Editeur->RemplaceTexte(doc_.Texte);
  // Marks are tied to the lines of the text just replaced, so they are set again from the window's
  // own copy.
  Editeur->DefinitMarques(marques_);
  PanneauCodage->setText(NomCodage(doc_.CodageTexte) + QStringLiteral(" - ") +
                         NomFinLigne(doc_.Fin));
  MetAJourTitre();
  MetAJourPosition();
}

// A file replaced by renaming another over it leaves the watch: watch again.
void TFenetreSource::Surveille() {
  // A missing file cannot be watched; it is tried again at the next check, for instance when the
  // window becomes active.
  if (!surveillance_->files().contains(chemin_) && QFileInfo::exists(chemin_))
    surveillance_->addPath(chemin_);
}

bool TFenetreSource::Modifie() const { return Editeur->document()->isModified(); }

void TFenetreSource::MetAJourTitre() { setWindowTitle(TitreSource(chemin_, Modifie(), listing_)); }

void TFenetreSource::MetAJourPosition() {
  const QTextCursor curseur = Editeur->textCursor();
  PanneauPosition->setText(QStringLiteral("Ligne %1, colonne %2")
                               .arg(curseur.blockNumber() + 1)
                               .arg(curseur.positionInBlock() + 1));
}

// True tells ProposeEnregistrement that closing may go on. Encoding and consent come before the
// write, so a refused character or a "no" leaves the disk untouched and the text still modified.
bool TFenetreSource::Enregistre() {
  if (listing_) return true;
  std::string octets;
  TCaractereRefuse refus;
  if (!EncodeDocument(Editeur->Texte(), doc_.CodageTexte, doc_.Fin, octets, refus)) {
    RefuseCaractere(refus);
    return false;
  }
  if (!AccepteInfidelite()) return false;
  // The file layer follows a link to its target and keeps the permissions.
  std::string raison;
  if (!Disque().Ecrit(chemin_.toStdString(), octets, raison)) {
    dialogues_.ErreurFichier(QStringLiteral("Impossible d'écrire le fichier %1 : %2")
                                 .arg(chemin_, QString::fromStdString(raison)));
    return false;
  }
  // Recording the written bytes makes the watcher's notice of this very save find no difference in
  // VerifieDisque, so nothing is reloaded. The bytes now come from the encoder, hence Fidele.
  doc_.Octets = std::move(octets);
  doc_.Fidele = true;
  Editeur->document()->setModified(false);
  // A write that replaces the file can drop it from the watch.
  Surveille();
  return true;
}

void TFenetreSource::RefuseCaractere(const TCaractereRefuse& refus) {
  // toUcs4 joins a surrogate pair into one code point, and short values are padded to four digits:
  // "é" shows as 00E9, while U+1F600 keeps its five.
  const QString point = QString::number(refus.Caractere.toUcs4().value(0), 16)
                            .toUpper()
                            .rightJustified(4, QLatin1Char('0'));
  dialogues_.ErreurFichier(
      QStringLiteral("Le caractère « %1 » (U+%2), ligne %3, colonne %4, ne peut pas être écrit "
                     "dans le codage %5 du fichier %6.\nLe fichier n'a pas été enregistré.")
          .arg(refus.Caractere)
          .arg(point)
          .arg(refus.Ligne)
          .arg(refus.Colonne)
          .arg(NomCodage(doc_.CodageTexte), QFileInfo(chemin_).fileName()));
  QTextCursor curseur = Editeur->textCursor();
  curseur.setPosition(static_cast<int>(refus.Position));
  // Selects the whole character, two units long for a surrogate pair, so the user sees what to
  // change.
  curseur.setPosition(static_cast<int>(refus.Position + refus.Caractere.size()),
                      QTextCursor::KeepAnchor);
  Editeur->setTextCursor(curseur);
}

// A file whose bytes its own encoding does not read back (mixed line ends,
// bytes invalid in it) cannot be written back unchanged: ask once.
bool TFenetreSource::AccepteInfidelite() {
  // Only a "yes" is remembered, until the next Recharge; after a "no" the next save asks again.
  if (doc_.Fidele || infideliteAcceptee_) return true;
  infideliteAcceptee_ = dialogues_.Confirme(
      QStringLiteral("Le fichier %1 mêle des fins de ligne ou contient des octets que le codage "
                     "%2 ne relit pas à l'identique : l'enregistrer écrira toutes ses lignes "
                     "avec des fins %3 dans ce codage.\nEnregistrer quand même ?")
          .arg(QFileInfo(chemin_).fileName(), NomCodage(doc_.CodageTexte), NomFinLigne(doc_.Fin)));
  return infideliteAcceptee_;
}

// True means the caller may go on: nothing to save, saved, or changes given up. A failed save
// counts like a cancel, so the text is not lost.
bool TFenetreSource::ProposeEnregistrement(const QString& question) {
  if (!Modifie()) return true;
  switch (dialogues_.Demande(question)) {
    case Reponse::Oui:
      return Enregistre();
    case Reponse::Non:
      return true;
    case Reponse::Annuler:
      break;
  }
  return false;
}

void TFenetreSource::Abandonne() {
  // Set before close(), which runs closeEvent at once and would otherwise ask about the changes.
  abandon_ = true;
  close();
}

void TFenetreSource::closeEvent(QCloseEvent* evenement) {
  const QString question =
      QStringLiteral("Enregistrer les modifications de %1 ?").arg(QFileInfo(chemin_).fileName());
  // Ignoring the event keeps the window open, and Fermee is not emitted.
  if (!abandon_ && !ProposeEnregistrement(question)) return evenement->ignore();
  evenement->accept();
  emit Fermee();
}

void TFenetreSource::changeEvent(QEvent* evenement) {
  QMainWindow::changeEvent(evenement);
  // This event also comes when the window loses activation, hence the second test. Checking on
  // return catches a change the watcher missed.
  if (evenement->type() == QEvent::ActivationChange && isActiveWindow()) VerifieDisque();
}

void TFenetreSource::VerifieDisque() {
  Surveille();
  // The question below runs its own event loop, where another notice or activation can call this
  // method again; the flag stops a second box from opening.
  if (verification_) return;
  std::string octets;
  try {
    octets = LitOctets(chemin_);
  } catch (const ErreurFichier&) {
    return;  // gone, being replaced or no longer a file: the text stays as it is
  }
  // If the user declines version B, B is remembered and later checks stay quiet; a version C
  // differs from both and asks again. Unmodified text skips the question and is reloaded directly.
  if (octets == doc_.Octets || octets == octetsIgnores_) return;
  if (Modifie()) {
    verification_ = true;
    const bool recharge =
        dialogues_.Confirme(QStringLiteral("Le fichier %1 a été modifié par un autre programme.\n"
                                           "Le recharger et perdre vos modifications ?")
                                .arg(QFileInfo(chemin_).fileName()));
    verification_ = false;
    if (!recharge) {
      octetsIgnores_ = std::move(octets);
      return;
    }
  }
  // Decodes the bytes just compared instead of reading the file again, so the text shown matches
  // what was checked.
  Recharge(DocumentDepuis(std::move(octets)));
}

void TFenetreSource::AllerALigne(int ligne) { Editeur->AllerALigne(ligne); }

void TFenetreSource::PrendLeClavier() {
  AmeneDevant(*this);
  Editeur->setFocus(Qt::OtherFocusReason);
}

void TFenetreSource::DefinitMarques(const QMap<int, QString>& marques) {
  // The copy lets Recharge put the marks back after replacing the text.
  marques_ = marques;
  Editeur->DefinitMarques(marques_);
}

void TFenetreSource::AllerALigneDemandee() {
  // Even an empty document has one block, so the range from 1 to n is valid. A cancelled box gives
  // no value and the cursor stays put.
  const int n = Editeur->blockCount();
  if (auto ligne = dialogues_.DemandeEntier(QStringLiteral("Aller à la ligne"),
                                            QStringLiteral("Numéro de ligne (1 à %1) :").arg(n),
                                            Editeur->LigneCourante(), 1, n))
    Editeur->AllerALigne(*ligne);
  // Back to typing, whichever field had the keyboard before the box.
  PrendLeClavier();
}

}  // namespace korv::ui
