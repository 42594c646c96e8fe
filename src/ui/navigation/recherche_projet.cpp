/*
 * Finds the lines of a set of files that contain a text and lists them in a dialog. Cherche asks
 * fichiers_ for the paths anew at each search, runs ChercheDansFichiers over them with lire_, then
 * gives the hits to Remplit and writes the count in Bilan. MontreListe uses the same list for hits
 * found by other means. Remplit keeps in each row what Active needs to emit OccurrenceActivee, so
 * no separate list of hits is held.
 */
#include "ui/navigation/recherche_projet.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace korv::ui {

namespace {
// The order of the header labels and of the strings Remplit gives each row; change all three
// together.
enum Colonne { ColFichier, ColLigne, ColTexte };
constexpr int RoleChemin = Qt::UserRole;
}  // namespace

// Files are read in the order given, and reaching the limit leaves the later ones unread, so
// illisibles names only the unreadable files met before the search stopped.
std::vector<TOccurrence> ChercheDansFichiers(
    const QStringList& chemins, const QString& texte, Qt::CaseSensitivity casse,
    const std::function<std::optional<QString>(const QString&)>& lire, QStringList& illisibles,
    std::size_t maximum) {
  std::vector<TOccurrence> trouvees;
  // Every line contains the empty text, so without this test an empty field would list whole
  // files.
  if (texte.isEmpty()) return trouvees;
  for (const QString& chemin : chemins) {
    const std::optional<QString> contenu = lire(chemin);
    if (!contenu) {
      illisibles << chemin;
      continue;
    }
    int numero = 0;
    for (QStringView ligne : QStringView(*contenu).split(QLatin1Char('\n'))) {
      ++numero;
      if (!ligne.contains(texte, casse)) continue;
      // Tested only once a further match is found: with a maximum of 2, the third matching line
      // ends the search and is dropped.
      if (trouvees.size() == maximum) return trouvees;
      trouvees.push_back({chemin, numero, ligne.toString()});
    }
  }
  return trouvees;
}

TRechercheProjet::TRechercheProjet(std::function<QStringList()> fichiers,
                                   std::function<std::optional<QString>(const QString&)> lire,
                                   QWidget* parent)
    : QDialog(parent), fichiers_(std::move(fichiers)), lire_(std::move(lire)) {
  setWindowTitle(QStringLiteral("Rechercher dans le projet"));
  auto* colonne = new QVBoxLayout(this);
  auto* ligne = new QHBoxLayout;
  EditTexte = new QLineEdit(this);
  EditTexte->setClearButtonEnabled(true);
  CBCasse = new QCheckBox(QStringLiteral("Respecter la casse"), this);
  auto* chercher = new QPushButton(QStringLiteral("Rechercher"), this);
  chercher->setDefault(true);
  ligne->addWidget(new QLabel(QStringLiteral("Rechercher :"), this));
  ligne->addWidget(EditTexte, 1);
  ligne->addWidget(CBCasse);
  ligne->addWidget(chercher);
  Resultats = new QTreeWidget(this);
  Resultats->setHeaderLabels({QStringLiteral("Fichier"), QStringLiteral("Ligne"),
                              QStringLiteral("Texte")});
  Resultats->setRootIsDecorated(false);
  // Every row is one line in the same font, so the view need not measure each of up to
  // MaxOccurrences rows.
  Resultats->setUniformRowHeights(true);
  Resultats->setFont(QFont(QStringLiteral("monospace")));
  Resultats->header()->setStretchLastSection(true);
  Bilan = new QLabel(this);
  colonne->addLayout(ligne);
  colonne->addWidget(Resultats, 1);
  colonne->addWidget(Bilan);
  connect(chercher, &QPushButton::clicked, this, &TRechercheProjet::Cherche);
  connect(EditTexte, &QLineEdit::returnPressed, this, &TRechercheProjet::Cherche);
  // Enter and double-click.
  connect(Resultats, &QTreeWidget::itemActivated, this, &TRechercheProjet::Active);
  resize(760, 420);
}

void TRechercheProjet::Montre(const QString& texte) {
  // The search goes line by line, so a text spanning several could never be found; the field then
  // keeps its former text.
  if (!texte.isEmpty() && !texte.contains(QChar::ParagraphSeparator)) EditTexte->setText(texte);
  show();
  raise();
  activateWindow();
  EditTexte->setFocus();
  EditTexte->selectAll();
}

void TRechercheProjet::Cherche() {
  // MontreListe may have left its own title on the dialog.
  setWindowTitle(QStringLiteral("Rechercher dans le projet"));
  const QStringList chemins = fichiers_();
  QStringList illisibles;
  const auto trouvees = ChercheDansFichiers(
      chemins, EditTexte->text(), CBCasse->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive,
      lire_, illisibles, MaxOccurrences);
  Remplit(trouvees);
  QString bilan = QStringLiteral("%1 ligne(s) trouvée(s) dans %2 fichier(s)")
                      .arg(trouvees.size())
                      .arg(chemins.size());
  // The list is never longer than MaxOccurrences, so being equal to it means the limit was
  // reached.
  if (trouvees.size() == MaxOccurrences)
    bilan += QStringLiteral(" (limitées aux %1 premières)").arg(MaxOccurrences);
  if (!illisibles.isEmpty())
    bilan += QStringLiteral(" ; illisible(s) : ") + illisibles.join(QStringLiteral(", "));
  Bilan->setText(bilan);
}

void TRechercheProjet::MontreListe(const QString& titre, const std::vector<TOccurrence>& lignes,
                                   const QString& bilan) {
  setWindowTitle(titre);
  Remplit(lignes);
  Bilan->setText(bilan);
  show();
  raise();
  activateWindow();
  // Remplit has made the first row current, so Enter opens it at once.
  Resultats->setFocus();
}

void TRechercheProjet::Remplit(const std::vector<TOccurrence>& lignes) {
  Resultats->clear();
  QList<QTreeWidgetItem*> entrees;
  for (const TOccurrence& o : lignes) {
    auto* entree = new QTreeWidgetItem(
        {QFileInfo(o.Chemin).fileName(), QString::number(o.Ligne), o.Texte.trimmed()});
    // The column shows the bare file name, which two folders may share; the full path is kept
    // beside it for Active.
    entree->setData(ColFichier, RoleChemin, o.Chemin);
    entree->setToolTip(ColFichier, QDir::toNativeSeparators(o.Chemin));
    entree->setTextAlignment(ColLigne, Qt::AlignRight | Qt::AlignVCenter);
    entrees << entree;
  }
  Resultats->addTopLevelItems(entrees);
  Resultats->resizeColumnToContents(ColFichier);
  Resultats->resizeColumnToContents(ColLigne);
  if (!entrees.isEmpty()) Resultats->setCurrentItem(entrees.constFirst());
}

// The line number is read back from the column's text, so Remplit must go on writing it as plain
// digits.
void TRechercheProjet::Active(QTreeWidgetItem* entree) {
  if (!entree) return;
  emit OccurrenceActivee(entree->data(ColFichier, RoleChemin).toString(),
                         entree->text(ColLigne).toInt());
}

}  // namespace korv::ui
