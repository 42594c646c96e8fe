/*
 * Asks the user for confirmations, values and file names through modal boxes worded in French. For
 * a file, a TDescDialogue goes to PrepareDialogueFichier, which sets up Qt's own dialog, converts
 * the filter text with FiltresQt and puts TModeleFichiersFrancais between the file model and its
 * views. ChoisitFichier then runs that dialog until it has a path in an existing folder or the
 * user gives up. A dismissed request comes back as a negative, empty or absent answer.
 */
#include "ui/commun/dialogues.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>
#include <algorithm>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace korv::ui {

namespace {

constexpr int LargeurDialogueFichier = 860;

QLocale LocaleFrancaise() { return QLocale(QLocale::French, QLocale::France); }

// The file list of the dialog with French headers, sizes, types and dates:
// the toolkit's model writes them in the system's language.
class TModeleFichiersFrancais : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Built once, in the column order of QFileSystemModel: name, size, type, date. Other columns,
    // orientations and roles fall through to the base class.
    static const QStringList titres{QStringLiteral("Nom"), QStringLiteral("Taille"),
                                    QStringLiteral("Type"), QStringLiteral("Date de modification")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < titres.size())
      return titres[section];
    return QIdentityProxyModel::headerData(section, orientation, role);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // The name column and roles such as icons pass through unchanged, as does everything when the
    // source is not a QFileSystemModel and the cast gives null.
    const auto* modele = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || index.column() == 0 || !modele)
      return QIdentityProxyModel::data(index, role);
    const QFileInfo info = modele->fileInfo(mapToSource(index));
    switch (index.column()) {
      case 1:
        return info.isDir() ? QString() : LocaleFrancaise().formattedDataSize(info.size());
      case 2:
        if (info.isDir()) return QStringLiteral("Dossier");
        // The suffix is what follows the last dot: notes.tar.gz shows "Fichier GZ", and a name
        // without a suffix plain "Fichier".
        return info.suffix().isEmpty() ? QStringLiteral("Fichier")
                                       : QStringLiteral("Fichier ") + info.suffix().toUpper();
      case 3:
        return LocaleFrancaise().toString(info.lastModified(), QLocale::ShortFormat);
      default:
        return QIdentityProxyModel::data(index, role);
    }
  }
};

// Has to stay above the descriptors that use it: these objects are initialised in the order they
// are written.
const QString FiltreProjet =
    QStringLiteral("Fichier projet assembleur (*.prj)|*.prj|Tous les fichiers (*.*)|*.*");
}  // namespace

const TDescDialogue OpenDialog1{
    QStringLiteral("Ajouter un fichier source"),
    QStringLiteral("Fichiers assembleur (*.asm)|*.asm|Tous les fichiers (*.*)|*.*"),
    QStringLiteral("asm"), true, false};
const TDescDialogue SaveDialog1{QStringLiteral("Enregistrement d'un fichier binaire"),
                                QStringLiteral("Fichier binaire (*.bin)|*.bin"),
                                QStringLiteral("bin"), false, true};
// The last flag is false, so picking an existing project brings no overwrite question from the
// dialog, unlike SaveDialog1.
const TDescDialogue SaveDialog2{QStringLiteral("Enregistrement d'un fichier de projet"),
                                FiltreProjet, QStringLiteral("prj"), false, false};
const TDescDialogue OpenDialog2{QStringLiteral("Ouverture d'un fichier de projet"), FiltreProjet,
                                QStringLiteral("prj"), true, false};

// Takes label and pattern pairs separated by bars. Qt reads the pattern from the brackets, so a
// label lacking it gets it added: "Textes|*.txt" becomes "Textes (*.txt)", while "Fichier binaire
// (*.bin)|*.bin" keeps its label as it is. A last part without a partner is dropped, and an empty
// text gives an empty list.
QStringList FiltresQt(const QString& filtre) {
  const QStringList parties = filtre.split(QLatin1Char('|'));
  QStringList filtres;
  for (qsizetype i = 0; i + 1 < parties.size(); i += 2) {
    const QString& libelle = parties[i];
    const QString& motif = parties[i + 1];
    filtres << (libelle.contains(QLatin1Char('(') + motif + QLatin1Char(')'))
                    ? libelle
                    : libelle + QStringLiteral(" (") + motif + QLatin1Char(')'));
  }
  return filtres;
}

// The choice of Qt's own dialog comes before the other settings because the proxy model and the
// tree view looked up by name further down exist only for that dialog.
void PrepareDialogueFichier(QFileDialog& dialogue, const TDescDialogue& d) {
  // The desktop's own dialog would speak the system's language.
  dialogue.setOption(QFileDialog::DontUseNativeDialog);
  dialogue.setLocale(LocaleFrancaise());
  dialogue.setNameFilters(FiltresQt(d.Filtre));
  dialogue.setDefaultSuffix(d.ExtDefaut);
  dialogue.setAcceptMode(d.Ouverture ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Both kinds need an existing folder; an opened file must exist too.
  dialogue.setFileMode(d.Ouverture ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialogue.setOption(QFileDialog::DontConfirmOverwrite, !d.ConfirmeEcrasement);
  dialogue.setLabelText(QFileDialog::LookIn, QStringLiteral("Dossier :"));
  dialogue.setLabelText(QFileDialog::FileName, QStringLiteral("Nom du fichier :"));
  dialogue.setLabelText(QFileDialog::FileType, QStringLiteral("Type de fichier :"));
  dialogue.setLabelText(QFileDialog::Accept,
                        d.Ouverture ? QStringLiteral("&Ouvrir") : QStringLiteral("&Enregistrer"));
  dialogue.setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
  // The dialog owns the proxy as its parent. setProxyModel also gives it the dialog's file system
  // model as source, which data() counts on.
  dialogue.setProxyModel(new TModeleFichiersFrancais(&dialogue));
  // Each column but the name as wide as its header and its texts, and room
  // to see them all beside the places.
  if (auto* detail = dialogue.findChild<QTreeView*>(QStringLiteral("treeView")))
    for (int colonne = 1; colonne < detail->header()->count(); ++colonne)
      detail->header()->setSectionResizeMode(colonne, QHeaderView::ResizeToContents);
  dialogue.resize(std::max(dialogue.width(), LargeurDialogueFichier), dialogue.height());
}

QWidget* TDialoguesQt::Parent() const {
  // Over the active window: a source window asks too.
  QWidget* active = QApplication::activeWindow();
  // There is no active window while another application has the focus; parent_ serves then.
  return active ? active : parent_;
}

// Enter answers yes. Escape or closing the box counts as No, the one refusing button, so the
// result is false.
bool TDialoguesQt::Confirme(const QString& texte) {
  QMessageBox boite(QMessageBox::Question, QStringLiteral("Confirmation"), texte,
                    QMessageBox::Yes | QMessageBox::No, Parent());
  boite.button(QMessageBox::Yes)->setText(QStringLiteral("&Oui"));
  boite.button(QMessageBox::No)->setText(QStringLiteral("&Non"));
  boite.setDefaultButton(QMessageBox::Yes);
  return boite.exec() == QMessageBox::Yes;
}

Reponse TDialoguesQt::Demande(const QString& texte) {
  QMessageBox boite(QMessageBox::Question, QStringLiteral("Confirmation"), texte,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Parent());
  boite.button(QMessageBox::Yes)->setText(QStringLiteral("&Oui"));
  boite.button(QMessageBox::No)->setText(QStringLiteral("&Non"));
  boite.button(QMessageBox::Cancel)->setText(QStringLiteral("Annuler"));
  boite.setDefaultButton(QMessageBox::Yes);
  // Closing the window counts as Cancel too, so a dismissed question is never taken for a No.
  boite.setEscapeButton(QMessageBox::Cancel);
  switch (boite.exec()) {
    case QMessageBox::Yes:
      return Reponse::Oui;
    case QMessageBox::No:
      return Reponse::Non;
    default:
      return Reponse::Annuler;
  }
}

std::optional<int> TDialoguesQt::DemandeEntier(const QString& titre, const QString& libelle,
                                               int valeur, int minimum, int maximum) {
  bool ok = false;
  // On cancel getInt still returns a number, so ok alone tells a refusal from an answer.
  const int n = QInputDialog::getInt(Parent(), titre, libelle, valeur, minimum, maximum, 1, &ok);
  if (!ok) return std::nullopt;
  return n;
}

std::optional<QString> TDialoguesQt::DemandeTexte(const QString& titre, const QString& libelle,
                                                  const QString& valeur) {
  bool ok = false;
  const QString texte =
      QInputDialog::getText(Parent(), titre, libelle, QLineEdit::Normal, valeur, &ok);
  // An empty text confirmed with OK is an answer and differs from nullopt.
  if (!ok) return std::nullopt;
  return texte;
}

void TDialoguesQt::Information(const QString& texte) {
  QMessageBox::information(Parent(), QStringLiteral("Information"), texte);
}

void TDialoguesQt::Message(const QString& texte) {
  QMessageBox boite(QMessageBox::NoIcon, QStringLiteral("korvasm"), texte, QMessageBox::Ok,
                    Parent());
  boite.exec();
}

void TDialoguesQt::ErreurFichier(const QString& texte) {
  QMessageBox::critical(Parent(), QStringLiteral("Erreur"), texte);
}

QString TDialoguesQt::ChoisitFichier(const TDescDialogue& d) {
  QFileDialog dialogue(Parent(), d.Titre);
  PrepareDialogueFichier(dialogue, d);
  // The toolkit lets a save dialog name a missing folder: ask again then.
  while (dialogue.exec() == QDialog::Accepted && !dialogue.selectedFiles().isEmpty()) {
    // Neither file mode allows several files, so the first is the whole selection. After a warning
    // the same dialog object runs again, and the user can correct the choice without starting
    // over.
    const QString chemin = dialogue.selectedFiles().constFirst();
    const QDir dossier = QFileInfo(chemin).dir();
    if (dossier.exists()) return chemin;
    QMessageBox::warning(&dialogue, d.Titre,
                         QStringLiteral("Le dossier %1 n'existe pas.")
                             .arg(QDir::toNativeSeparators(dossier.path())));
  }
  return {};
}

bool TDialoguesQt::Modal(QDialog& dialogue) { return dialogue.exec() == QDialog::Accepted; }

}  // namespace korv::ui
