/*
 * Shows the processor's registers, flags and interrupt state, and passes on edits of the first
 * two. ValeurRegistre and EcritRegistre turn a field's name into one or two registers, and the
 * widgets sit in maps by name or flag bit. Montre fills them with montre_ up, so that their
 * signals are not taken for edits; an edit only emits a request and changes no register here. At a
 * stop, Montre also keeps the differences from the previous stop in changes_, from which Change,
 * DrapeauChange and MarqueChangements work.
 */
#include "ui/simulation/vue_registres.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>

#include "execution/nommage.h"

namespace korv::ui {

namespace {

struct TChampRegistre {
  const char* Nom;
  int Chiffres;
};
constexpr TChampRegistre Registres[] = {{"A", 2}, {"B", 2}, {"C", 2}, {"D", 2}, {"E", 2},
                                        {"H", 2}, {"L", 2}, {"SP", 4}, {"PC", 4}};
// Each pair beside its high register.
struct TChampPaire {
  const char* Nom;
  Registre Haut, Bas;
};
constexpr TChampPaire Paires[] = {{"BC", RegB, RegC}, {"DE", RegD, RegE}, {"HL", RegH, RegL}};

// Null for a name that is no pair, which callers use as the test.
const TChampPaire* Paire(const QString& nom) {
  for (const auto& p : Paires)
    if (nom == QLatin1String(p.Nom)) return &p;
  return nullptr;
}

struct TChampDrapeau {
  const char* Nom;
  std::uint8_t Bit;
};
constexpr TChampDrapeau ListeDrapeaux[] = {{"S", DrapS},   {"Z", DrapZ}, {"K", DrapK},  {"AC", DrapAC},
                                           {"P", DrapP},   {"V", DrapV}, {"CY", DrapCY}};

// A field's look: on the colour of changes, or as its parent has it. A
// check box draws no background of its palette's: a style sheet gives it one.
void MarqueChamp(QWidget& champ, bool change) {
  if (qobject_cast<QCheckBox*>(&champ)) {
    champ.setStyleSheet(change ? QStringLiteral("QCheckBox { background-color: %1; }")
                                     .arg(CouleurChangement.name())
                               : QString());
    return;
  }
  // An empty palette sets no colour of its own, so the field takes its parent's again.
  if (!change) return champ.setPalette(QPalette());
  QPalette p = champ.palette();
  p.setColor(QPalette::Base, CouleurChangement);
  champ.setPalette(p);
}

}  // namespace

bool RegistreMot(const QString& nom) {
  return nom == QLatin1String("SP") || nom == QLatin1String("PC") || Paire(nom);
}

// The name must be one of the pane's: value() throws std::bad_optional_access for another.
std::uint16_t ValeurRegistre(const TRegistres& r, const QString& nom) {
  if (nom == QLatin1String("SP")) return r.SP;
  if (nom == QLatin1String("PC")) return r.PC;
  // B = 12H and C = 34H give BC = 1234H.
  if (const TChampPaire* p = Paire(nom)) return static_cast<std::uint16_t>(r[p->Haut] << 8 | r[p->Bas]);
  return r[RegistreNomme(nom).value()];
}

// The reverse of ValeurRegistre, except that an unknown name is ignored.
void EcritRegistre(TRegistres& r, const QString& nom, std::uint16_t valeur) {
  if (nom == QLatin1String("SP")) {
    r.SP = valeur;
  } else if (nom == QLatin1String("PC")) {
    r.PC = valeur;
  } else if (const TChampPaire* p = Paire(nom)) {
    r[p->Haut] = static_cast<std::uint8_t>(valeur >> 8);
    r[p->Bas] = static_cast<std::uint8_t>(valeur);
  } else if (const std::optional<Registre> code = RegistreNomme(nom)) {
    // Only the low byte is kept: 1FFH written to A leaves FFH.
    r[*code] = static_cast<std::uint8_t>(valeur);
  }
}

TVueRegistres::TVueRegistres(QWidget* parent) : QWidget(parent) {
  auto* grille = new QGridLayout(this);
  const QFont fixe = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  auto ajoute = [this, &fixe, grille](const QString& nom, int chiffres, int rang, int colonne) {
    auto* champ = new QLineEdit(this);
    champ->setFont(fixe);
    champ->setObjectName(QStringLiteral("Registre") + nom);
    champ->setFixedWidth(champ->fontMetrics().horizontalAdvance(QStringLiteral("0FFFFH")) + 16);
    // Read back by Montre to write the value with 2 or 4 digits.
    champ->setProperty("chiffres", chiffres);
    Champs[nom] = champ;
    grille->addWidget(new QLabel(nom, this), rang, colonne);
    grille->addWidget(champ, rang, colonne + 1);
    connect(champ, &QLineEdit::editingFinished, this, [this, champ, nom] {
      // editingFinished can come on Enter and again when focus leaves, even with nothing typed.
      // isModified() tells a typed text, and clearing it before the signal keeps one edit from
      // being sent twice.
      if (!montre_ && champ->isModified()) {
        champ->setModified(false);
        emit RegistreDemande(nom, champ->text());
      }
    });
  };
  int rang = 0;
  for (const auto& r : Registres) {
    const QString nom = QString::fromLatin1(r.Nom);
    ajoute(nom, r.Chiffres, rang, 0);
    for (const auto& p : Paires)
      if (nom == QLatin1String(p.Nom, 1)) ajoute(QString::fromLatin1(p.Nom), 4, rang, 2);
    ++rang;
  }
  LabelPC = new QLabel(this);
  grille->addWidget(LabelPC, rang++, 0, 1, 5);
  // Two rows of flags, so that the pane stays narrow.
  auto* ligneDrapeaux = new QGridLayout;
  int rangDrapeau = 0;
  for (const auto& d : ListeDrapeaux) {
    auto* cb = new QCheckBox(QString::fromLatin1(d.Nom), this);
    Drapeaux[d.Bit] = cb;
    // Four to a row: P, the fifth, has index 4 and goes to row 1, column 0.
    ligneDrapeaux->addWidget(cb, rangDrapeau / 4, rangDrapeau % 4);
    ++rangDrapeau;
    connect(cb, &QCheckBox::toggled, this, [this, bit = d.Bit](bool leve) {
      if (!montre_) emit DrapeauDemande(bit, leve);
    });
  }
  grille->addWidget(new QLabel(QStringLiteral("Indicateurs"), this), rang++, 0, 1, 5);
  grille->addLayout(ligneDrapeaux, rang++, 0, 1, 5);
  LabelInterruptions = new QLabel(this);
  LabelInterruptions->setWordWrap(true);
  grille->addWidget(LabelInterruptions, rang++, 0, 1, 5);
  grille->setRowStretch(rang, 1);
  grille->setColumnStretch(4, 1);
}

void TVueRegistres::Montre(const TEtatVues& etat, const TNommeur* nommeur, bool arret) {
  montre_ = true;
  for (auto& [nom, champ] : Champs) {
    // A text being typed is not overwritten by a refresh.
    if (champ->hasFocus() && champ->isModified()) continue;
    champ->setText(HexaAsm(ValeurRegistre(etat.Reg, nom), champ->property("chiffres").toInt()));
    champ->setModified(false);
  }
  // Refreshes between stops leave arret_ and the marks as they were, so the marks span everything
  // run from one stop to the next.
  if (arret) {
    // The first state shown compares with itself: nothing changed yet.
    const TRegistres avant = arret_.value_or(etat.Reg);
    // The exclusive or leaves the bits that differ: 12H becoming 13H gives 01H, an unchanged
    // register 0.
    for (std::size_t i = 0; i < changes_.R.size(); ++i)
      changes_.R[i] = static_cast<std::uint8_t>(avant.R[i] ^ etat.Reg.R[i]);
    changes_.SP = static_cast<std::uint16_t>(avant.SP ^ etat.Reg.SP);
    changes_.PC = static_cast<std::uint16_t>(avant.PC ^ etat.Reg.PC);
    arret_ = etat.Reg;
    MarqueChangements();
  }
  const std::string etiquette = nommeur ? nommeur->Etiquette(etat.Reg.PC) : std::string();
  LabelPC->setText(etiquette.empty() ? QString()
                                     : QStringLiteral("PC = ") + QString::fromStdString(etiquette));
  for (auto& [bit, cb] : Drapeaux) cb->setChecked(etat.Reg[RegF] & bit);
  for (const std::uint8_t bit : {DrapK, DrapV}) Drapeaux[bit]->setVisible(etat.Modele == ModeleProcesseur::I8085);
  LabelInterruptions->setText(TexteInterruptions(etat.Int, etat.Modele) +
                              (etat.Halte ? QStringLiteral("\nEn halte (HLT)") : QString()));
  montre_ = false;
}

// changes_ is laid out as registers, so a pair is read from it like a value: 01H for B and 0 for C
// give 0100H for BC, which counts as changed.
bool TVueRegistres::Change(const QString& nom) const { return ValeurRegistre(changes_, nom) != 0; }

bool TVueRegistres::DrapeauChange(std::uint8_t bit) const { return changes_[RegF] & bit; }

void TVueRegistres::MarqueChangements() {
  for (auto& [nom, champ] : Champs) MarqueChamp(*champ, Change(nom));
  for (auto& [bit, cb] : Drapeaux) MarqueChamp(*cb, DrapeauChange(bit));
}

// A check box has no read-only state, so it is disabled instead.
void TVueRegistres::DefinitModifiable(bool modifiable) {
  for (auto& [nom, champ] : Champs) champ->setReadOnly(!modifiable);
  for (auto& [bit, cb] : Drapeaux) cb->setEnabled(modifiable);
}

QString TexteInterruptions(const TInterruptions& i, ModeleProcesseur modele) {
  auto bit = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  if (modele == ModeleProcesseur::I8080)
    return QStringLiteral("IE ") + bit(i.IE) + QStringLiteral("\nEn attente : ") +
           (i.Lignes & LigneINTR ? QStringLiteral("INTR") : QStringLiteral("aucune"));
  // Several lines may be pending at once; they are listed in this fixed order.
  QStringList attente;
  if (i.Lignes & LigneTRAP) attente << QStringLiteral("TRAP");
  if (i.Lignes & Ligne75) attente << QStringLiteral("RST 7.5");
  if (i.Lignes & Ligne65) attente << QStringLiteral("RST 6.5");
  if (i.Lignes & Ligne55) attente << QStringLiteral("RST 5.5");
  if (i.Lignes & LigneINTR) attente << QStringLiteral("INTR");
  // Masques holds 7.5 in bit 2, 6.5 in bit 1 and 5.5 in bit 0: a value of 3 is written "0 1 1".
  return QStringLiteral("IE ") + bit(i.IE) + QStringLiteral("   Masques 7.5 6.5 5.5 : ") +
         bit(i.Masques & 4) + QLatin1Char(' ') + bit(i.Masques & 2) + QLatin1Char(' ') +
         bit(i.Masques & 1) + QStringLiteral("\nEn attente : ") +
         (attente.isEmpty() ? QStringLiteral("aucune") : attente.join(QStringLiteral(", "))) +
         QStringLiteral("\nSID ") + bit(i.SID) + QStringLiteral("   SOD ") + bit(i.SOD);
}

// Case counts, and the pairs, SP and PC are not in the table, which is built once, at the first
// call.
std::optional<Registre> RegistreNomme(const QString& nom) {
  static const std::map<QString, Registre> codes = {
      {"A", RegA}, {"B", RegB}, {"C", RegC}, {"D", RegD}, {"E", RegE}, {"H", RegH}, {"L", RegL}};
  const auto i = codes.find(nom);
  if (i == codes.end()) return std::nullopt;
  return i->second;
}

}  // namespace korv::ui
