#include "ui/simulation/vue_registres.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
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

struct TChampDrapeau {
  const char* Nom;
  std::uint8_t Bit;
};
constexpr TChampDrapeau ListeDrapeaux[] = {{"S", DrapS},   {"Z", DrapZ}, {"K", DrapK},  {"AC", DrapAC},
                                           {"P", DrapP},   {"V", DrapV}, {"CY", DrapCY}};

std::uint32_t Valeur(const TRegistres& r, const QString& nom) {
  if (nom == QLatin1String("SP")) return r.SP;
  if (nom == QLatin1String("PC")) return r.PC;
  return r[RegistreNomme(nom).value()];
}

}  // namespace

TVueRegistres::TVueRegistres(QWidget* parent) : QWidget(parent) {
  auto* grille = new QGridLayout(this);
  const QFont fixe = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  int rang = 0;
  for (const auto& r : Registres) {
    const QString nom = QString::fromLatin1(r.Nom);
    auto* champ = new QLineEdit(this);
    champ->setFont(fixe);
    champ->setObjectName(QStringLiteral("Registre") + nom);
    champ->setFixedWidth(champ->fontMetrics().horizontalAdvance(QStringLiteral("0FFFFH")) + 16);
    champ->setProperty("chiffres", r.Chiffres);
    Champs[nom] = champ;
    grille->addWidget(new QLabel(nom, this), rang, 0);
    grille->addWidget(champ, rang, 1);
    connect(champ, &QLineEdit::editingFinished, this, [this, champ, nom] {
      if (!montre_ && champ->isModified()) {
        champ->setModified(false);
        emit RegistreDemande(nom, champ->text());
      }
    });
    ++rang;
  }
  LabelPC = new QLabel(this);
  grille->addWidget(LabelPC, rang++, 0, 1, 3);
  // Two rows of flags, so that the pane stays narrow.
  auto* ligneDrapeaux = new QGridLayout;
  int rangDrapeau = 0;
  for (const auto& d : ListeDrapeaux) {
    auto* cb = new QCheckBox(QString::fromLatin1(d.Nom), this);
    Drapeaux[d.Bit] = cb;
    ligneDrapeaux->addWidget(cb, rangDrapeau / 4, rangDrapeau % 4);
    ++rangDrapeau;
    connect(cb, &QCheckBox::toggled, this, [this, bit = d.Bit](bool leve) {
      if (!montre_) emit DrapeauDemande(bit, leve);
    });
  }
  grille->addWidget(new QLabel(QStringLiteral("Indicateurs"), this), rang++, 0, 1, 3);
  grille->addLayout(ligneDrapeaux, rang++, 0, 1, 3);
  LabelInterruptions = new QLabel(this);
  LabelInterruptions->setWordWrap(true);
  grille->addWidget(LabelInterruptions, rang++, 0, 1, 3);
  grille->setRowStretch(rang, 1);
  grille->setColumnStretch(2, 1);
}

void TVueRegistres::Montre(const TEtatVues& etat, const TNommeur* nommeur) {
  montre_ = true;
  for (auto& [nom, champ] : Champs) {
    if (champ->hasFocus() && champ->isModified()) continue;
    champ->setText(HexaAsm(Valeur(etat.Reg, nom), champ->property("chiffres").toInt()));
    champ->setModified(false);
  }
  const std::string etiquette = nommeur ? nommeur->Etiquette(etat.Reg.PC) : std::string();
  LabelPC->setText(etiquette.empty() ? QString()
                                     : QStringLiteral("PC = ") + QString::fromStdString(etiquette));
  for (auto& [bit, cb] : Drapeaux) cb->setChecked(etat.Reg[RegF] & bit);
  LabelInterruptions->setText(TexteInterruptions(etat.Int) +
                              (etat.Halte ? QStringLiteral("\nEn halte (HLT)") : QString()));
  montre_ = false;
}

void TVueRegistres::DefinitModifiable(bool modifiable) {
  for (auto& [nom, champ] : Champs) champ->setReadOnly(!modifiable);
  for (auto& [bit, cb] : Drapeaux) cb->setEnabled(modifiable);
}

QString TexteInterruptions(const TInterruptions& i) {
  auto bit = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  QStringList attente;
  if (i.Lignes & LigneTRAP) attente << QStringLiteral("TRAP");
  if (i.Lignes & Ligne75) attente << QStringLiteral("RST 7.5");
  if (i.Lignes & Ligne65) attente << QStringLiteral("RST 6.5");
  if (i.Lignes & Ligne55) attente << QStringLiteral("RST 5.5");
  if (i.Lignes & LigneINTR) attente << QStringLiteral("INTR");
  return QStringLiteral("IE ") + bit(i.IE) + QStringLiteral("   Masques 7.5 6.5 5.5 : ") +
         bit(i.Masques & 4) + QLatin1Char(' ') + bit(i.Masques & 2) + QLatin1Char(' ') +
         bit(i.Masques & 1) + QStringLiteral("\nEn attente : ") +
         (attente.isEmpty() ? QStringLiteral("aucune") : attente.join(QStringLiteral(", "))) +
         QStringLiteral("\nSID ") + bit(i.SID) + QStringLiteral("   SOD ") + bit(i.SOD);
}

std::optional<Registre> RegistreNomme(const QString& nom) {
  static const std::map<QString, Registre> codes = {
      {"A", RegA}, {"B", RegB}, {"C", RegC}, {"D", RegD}, {"E", RegE}, {"H", RegH}, {"L", RegL}};
  const auto i = codes.find(nom);
  if (i == codes.end()) return std::nullopt;
  return i->second;
}

}  // namespace korv::ui
