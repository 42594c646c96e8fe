/*
 * Finds the recorded definitions whose name holds a typed fragment, lists them in a table and
 * sends out the place of the one chosen. Each change of the text runs Filtre, which has
 * SymbolesContenant search and sort, then hands the positions to the model. The model and the
 * dialog keep only a pointer to the record and positions in its Definitions, so the record must
 * outlive them, and Recharge must follow any change to it for the rows to be right again.
 */
#include "ui/navigation/aller_symbole.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "assemblage/navigation.h"
#include "ui/navigation/noms_source.h"

namespace korv::ui {

namespace {
constexpr int NbColonnes = 4;
}  // namespace

std::vector<std::int32_t> SymbolesContenant(const TReferences& refs, const QString& fragment) {
  // The search text is trimmed and put in capitals: " add " looks for ADD.
  const std::string maj = fragment.trimmed().toUpper().toStdString();
  std::vector<std::int32_t> r;
  for (std::int32_t k : NomsContenant(refs, maj)) {
    const TGenreDefinition g = refs.Definitions[static_cast<std::size_t>(k)].Genre;
    if (g != TGenreDefinition::Champ && g != TGenreDefinition::Publique) r.push_back(k);
  }
  auto cle = [&](std::int32_t k) {
    const std::string& nom = refs.Noms[refs.Definitions[static_cast<std::size_t>(k)].IndNom];
    // false sorts before true, so names beginning with the fragment come first: for ADD, ADDR has
    // false and precedes MADD, which has true. rfind with position 0 tests only the start of the
    // name.
    return std::make_pair(nom.rfind(maj, 0) != 0, std::cref(nom));
  };
  // Definitions with the same name keep the order NomsContenant gave them.
  std::stable_sort(r.begin(), r.end(), [&](std::int32_t a, std::int32_t b) {
    const auto ca = cle(a), cb = cle(b);
    return ca.first != cb.first ? ca.first < cb.first : ca.second < cb.second;
  });
  return r;
}

void TModeleSymboles::Definit(const TReferences* refs, std::vector<std::int32_t> definitions) {
  // The pointer and the positions change together inside the reset, so that the view never reads
  // old positions against a new record.
  beginResetModel();
  refs_ = refs;
  definitions_ = std::move(definitions);
  endResetModel();
}

int TModeleSymboles::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(definitions_.size());
}

int TModeleSymboles::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : NbColonnes;
}

QVariant TModeleSymboles::data(const QModelIndex& index, int role) const {
  if (!refs_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
    return {};
  // Until the next Definit, a new run may have emptied the record.
  const auto k = static_cast<std::size_t>(Definition(index.row()));
  if (k >= refs_->Definitions.size()) return {};
  const TDefinition& d = refs_->Definitions[k];
  if (role == Qt::ToolTipRole) {
    // A negative index means the definition has no file, hence no place to show.
    if (d.IndFichier < 0) return {};
    return QStringLiteral("%1:%2")
        .arg(QFileInfo(QString::fromStdString(refs_->Fichiers[d.IndFichier])).fileName())
        .arg(d.Ligne);
  }
  switch (index.column()) {
    case 0: return QString::fromStdString(refs_->Noms[d.IndNom]);
    case 1: return NomGenre(d.Genre);
    case 2: return QString::fromStdString(refs_->Noms[d.IndModule]);
    case 3:
      if (d.Genre == TGenreDefinition::Macro) return QString();
      // A structure's value is its size.
      return HexaAssembleur(d.Genre == TGenreDefinition::Structure ? d.Taille : d.Valeur);
  }
  return {};
}

QVariant TModeleSymboles::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const Titres[NbColonnes] = {"Nom", "Genre", "Module", "Valeur"};
  return QString::fromUtf8(Titres[section]);
}

TAllerSymbole::TAllerSymbole(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Aller au symbole"));
  auto* colonne = new QVBoxLayout(this);
  auto* libelle = new QLabel(QStringLiteral("&Nom (ou une partie) :"), this);
  EditNom = new QLineEdit(this);
  libelle->setBuddy(EditNom);
  EditNom->setClearButtonEnabled(true);
  Liste = new QTreeView(this);
  Modele = new TModeleSymboles(this);
  Liste->setModel(Modele);
  Liste->setRootIsDecorated(false);
  Liste->setUniformRowHeights(true);
  Liste->setAllColumnsShowFocus(true);
  Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Liste->header()->setStretchLastSection(false);
  Liste->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  Bilan = new QLabel(this);
  colonne->addWidget(libelle);
  colonne->addWidget(EditNom);
  colonne->addWidget(Liste);
  colonne->addWidget(Bilan);
  resize(560, 420);
  // Lets eventFilter see the field's keys before the field does.
  EditNom->installEventFilter(this);
  connect(EditNom, &QLineEdit::textChanged, this, &TAllerSymbole::Filtre);
  connect(Liste, &QTreeView::activated, this, &TAllerSymbole::Ouvre);
}

void TAllerSymbole::Montre(const TReferences& refs) {
  refs_ = &refs;
  // refs_ has to be set before this, as Filtre does nothing without a record. The list is rebuilt
  // even if the text is the same, since the record may differ.
  Filtre();
  // The old text stays usable, yet the first key typed replaces it.
  EditNom->selectAll();
  show();
  raise();
  activateWindow();
  EditNom->setFocus(Qt::OtherFocusReason);
}

void TAllerSymbole::Recharge() {
  if (refs_) Filtre();
}

void TAllerSymbole::Filtre() {
  if (!refs_) return;
  Modele->Definit(refs_, SymbolesContenant(*refs_, EditNom->text()));
  const int n = Modele->rowCount();
  // The model reset drops the current row; choosing the first one lets Enter open the best match
  // without touching the arrows.
  if (n > 0) Liste->setCurrentIndex(Modele->index(0, 0));
  Bilan->setText(n == 0 ? QStringLiteral("Aucun symbole (d'après le dernier assemblage)")
                        : QStringLiteral("%1 symbole(s)").arg(n));
}

void TAllerSymbole::Ouvre(const QModelIndex& index) {
  if (!refs_ || !index.isValid()) return;
  const auto k = static_cast<std::size_t>(Modele->Definition(index.row()));
  // The same check as in the model: the record may have shrunk since the rows were listed.
  if (k >= refs_->Definitions.size()) return;
  const TDefinition& d = refs_->Definitions[k];
  // Without a file there is nowhere to go: it beeps and the dialog stays open for another choice.
  if (d.IndFichier < 0) return QApplication::beep();
  const QString chemin = QString::fromStdString(refs_->Fichiers[d.IndFichier]);
  hide();
  emit DefinitionChoisie(chemin, d.Ligne);
}

// The keyboard stays in the field: the arrows and pages move in the list,
// Enter opens the row chosen.
bool TAllerSymbole::eventFilter(QObject* objet, QEvent* evenement) {
  if (objet != EditNom || evenement->type() != QEvent::KeyPress)
    return QDialog::eventFilter(objet, evenement);
  auto* touche = static_cast<QKeyEvent*>(evenement);
  switch (touche->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      // Sent straight to the list, which moves its current row while the focus stays in the field.
      QApplication::sendEvent(Liste, touche);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With no row listed the index is invalid and Ouvre returns; the key is still consumed here.
      Ouvre(Liste->currentIndex());
      return true;
    default:
      return QDialog::eventFilter(objet, evenement);
  }
}

}  // namespace korv::ui
