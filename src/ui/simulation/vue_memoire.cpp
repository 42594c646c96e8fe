/*
 * Shows the 64 KB of memory as a grid of hexadecimal bytes with a column of characters, and
 * highlights what changed between two stops. The view hands each new state to its model, which
 * keeps its own copy of the bytes, then at a stop has it compare them with the previous stop, and
 * finally scrolls to the followed register. Nothing here writes to the machine: a typed byte or
 * address leaves as a signal with its raw text, and a later call to Montre brings the result back.
 */
#include "ui/simulation/vue_memoire.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <algorithm>

#include "lecture/expression.h"

namespace korv::ui {

namespace {

// A byte as the characters column shows it.
QChar Caractere(std::uint8_t o) {
  const char32_t c = CaractereKorvel(o);
  // Control codes, including 80H to 9FH, have no glyph and would upset the alignment of the
  // column.
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return QLatin1Char('.');
  // A single QChar holds 16 bits, so a code above 0FFFFH would need two of them.
  if (c > 0xFFFF) return QLatin1Char('.');
  return QChar(static_cast<char16_t>(c));
}

}  // namespace

QVariant TModeleMemoire::data(const QModelIndex& index, int role) const {
  const int base = index.row() * OctetsParLigne;
  // The column after the last byte is the characters column; it has text only, with no highlight
  // or alignment of its own.
  if (index.column() == OctetsParLigne) {
    if (role != Qt::DisplayRole) return {};
    QString texte;
    for (int i = 0; i < OctetsParLigne; ++i) texte += Caractere(memoire_[base + i]);
    return texte;
  }
  const auto adresse = static_cast<std::uint16_t>(base + index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return Hexa(memoire_[adresse], 2);
    // The marks change only in MarqueArret, so they remain while Montre refreshes the bytes during
    // a run.
    case Qt::BackgroundRole:
      return changes_[adresse] ? QVariant(QColor(255, 200, 120)) : QVariant();
    case Qt::TextAlignmentRole:
      return Qt::AlignCenter;
    default:
      return {};
  }
}

QVariant TModeleMemoire::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical)
    return Hexa(static_cast<std::uint32_t>(section * OctetsParLigne), 4);
  // The row header gives the address of the row's first byte and the column header the offset to
  // add to it.
  return section == OctetsParLigne ? QStringLiteral("Caractères") : Hexa(static_cast<std::uint32_t>(section), 1);
}

Qt::ItemFlags TModeleMemoire::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (modifiable_ && index.column() < OctetsParLigne) f |= Qt::ItemIsEditable;
  return f;
}

bool TModeleMemoire::setData(const QModelIndex& index, const QVariant& valeur, int role) {
  if (role != Qt::EditRole || !modifiable_ || index.column() >= OctetsParLigne) return false;
  // The copy is left alone, so the cell keeps its old byte until Montre delivers memory again. The
  // text is passed unparsed; returning true only says that the request was sent.
  emit OctetDemande(static_cast<std::uint16_t>(index.row() * OctetsParLigne + index.column()),
                    valeur.toString());
  return true;
}

void TModeleMemoire::Montre(const std::array<std::uint8_t, 65536>& memoire) {
  memoire_ = memoire;
  // The first memory shown becomes its own reference, so a stop marked right after it highlights
  // nothing.
  if (premier_) {
    arret_ = memoire;
    premier_ = false;
  }
  // Announcing changed data rather than resetting the model keeps the selection and the scroll
  // position.
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TModeleMemoire::MarqueArret() {
  // Compare first, then take the new reference. A byte going from 12H to 34H between stops is
  // marked, and unmarked at the next stop if it is still 34H; one that changed and came back is
  // not marked.
  for (std::size_t a = 0; a < memoire_.size(); ++a) changes_[a] = memoire_[a] != arret_[a];
  arret_ = memoire_;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

TVueMemoire::TVueMemoire(QWidget* parent) : QWidget(parent) {
  Modele = new TModeleMemoire(this);
  Table = new QTableView(this);
  Table->setModel(Modele);
  Table->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The columns sized once for the widest text they may hold: sized to their
  // contents, they would measure a thousand rows at each refresh of a run.
  const QFontMetrics mesure(Table->font());
  // Room for the text margin on both sides as the style draws it, plus one pixel for the grid
  // line.
  const int marges = 2 * (Table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Table) + 1) + 1;
  for (int c = 0; c <= TModeleMemoire::OctetsParLigne; ++c) {
    const QString plusLarge = c < TModeleMemoire::OctetsParLigne
                                  ? QStringLiteral("DD")
                                  : QString(TModeleMemoire::OctetsParLigne, QLatin1Char('W'));
    // The header's own hint counts too, so a title wider than the cells is not cut.
    Table->setColumnWidth(c, std::max(mesure.horizontalAdvance(plusLarge) + marges,
                                      Table->horizontalHeader()->sectionSizeHint(c)));
  }
  // Rows of fixed height spare the table from measuring them as well.
  Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
  EditAdresse = new QLineEdit(this);
  EditAdresse->setPlaceholderText(QStringLiteral("adresse ou symbole"));
  CBSuivre = new QComboBox(this);
  // The order of these entries is the one the switch in Montre relies on: index 1 is HL and index
  // 4 is SP.
  CBSuivre->addItems({QStringLiteral("Ne suivre aucun registre"), QStringLiteral("Suivre HL"),
                      QStringLiteral("Suivre DE"), QStringLiteral("Suivre BC"),
                      QStringLiteral("Suivre SP")});
  auto* haut = new QHBoxLayout;
  haut->addWidget(new QLabel(QStringLiteral("Aller à :"), this));
  haut->addWidget(EditAdresse, 1);
  haut->addWidget(CBSuivre);
  auto* colonne = new QVBoxLayout(this);
  colonne->setContentsMargins(2, 2, 2, 2);
  colonne->addLayout(haut);
  colonne->addWidget(Table);
  connect(EditAdresse, &QLineEdit::returnPressed, this,
          [this] { emit AdresseDemandee(EditAdresse->text()); });
}

// Refreshes the bytes, then follows the chosen register. The model must receive the new memory
// before MarqueArret, which compares what it holds.
void TVueMemoire::Montre(const TEtatVues& etat, bool arret) {
  Modele->Montre(etat.Memoire);
  if (arret) Modele->MarqueArret();
  const TRegistres& r = etat.Reg;
  switch (CBSuivre->currentIndex()) {
    case 1: return Montre(r.HL());
    case 2: return Montre(r.DE());
    case 3: return Montre(r.BC());
    case 4: return Montre(r.SP);
    // With no register followed, the table stays where the user scrolled it.
    default: return;
  }
}

void TVueMemoire::Montre(std::uint16_t adresse) {
  // The inverse of the address computed in the model's data(): the quotient is the row and the
  // remainder the column. With rows of 16 bytes, 1234H would be row 123H, column 4.
  const QModelIndex i = Modele->index(adresse / TModeleMemoire::OctetsParLigne,
                                      adresse % TModeleMemoire::OctetsParLigne);
  Table->setCurrentIndex(i);
  Table->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

}  // namespace korv::ui
