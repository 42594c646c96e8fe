/*
 * Edits a simulation's settings in a modal-style form and writes them back only when every field
 * is valid. Showing the dialog copies the settings into the fields; OK parses the fields into a
 * local copy, and replaces the shared settings in one assignment at the end. The address, port and
 * range fields go through the reader given by the caller, so symbols work there, while the clock
 * is read as a plain decimal number. The first field that fails shows its reason, takes the focus
 * and keeps the dialog open.
 */
#include "ui/simulation/form_reglages_sim.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/simulation/etat_simulation.h"

namespace korv::ui {

namespace {
constexpr int Largeur = 380;
// Also keeps the accepted frequency well inside 32 bits, which the narrowing cast in BtnOKClick
// relies on.
constexpr std::uint32_t HorlogeMax = 100000000;
}  // namespace

// Keeps a reference to reglages, which must therefore outlive the dialog. The fields stay unfilled
// here: FormActivate loads them when the dialog is shown.
TFormReglagesSim::TFormReglagesSim(TReglagesSim& reglages, LecteurValeur lecteur, QWidget* parent)
    : QDialog(parent), reglages_(reglages), lecteur_(std::move(lecteur)) {
  setWindowTitle(QStringLiteral("Réglages de la machine"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  CBProcesseur = new QComboBox(this);
  // The model travels as item data, so the entries can be reordered or reworded without touching
  // the code that loads and saves the choice.
  CBProcesseur->addItem(QStringLiteral("8085"), static_cast<int>(ModeleProcesseur::I8085));
  CBProcesseur->addItem(QStringLiteral("8080 (drapeaux et états T du 8080, INTR seule)"),
                        static_cast<int>(ModeleProcesseur::I8080));
  EditChargement = new QLineEdit(this);
  // An empty field is a valid answer meaning "no value set"; the placeholder tells the user what
  // that means. The clock has no placeholder because it must be filled in.
  EditChargement->setPlaceholderText(QStringLiteral("celle du programme"));
  EditEntree = new QLineEdit(this);
  EditEntree->setPlaceholderText(QStringLiteral("l'adresse de chargement"));
  EditMemoireMorte = new QLineEdit(this);
  EditMemoireMorte->setPlaceholderText(QStringLiteral("ex. 0F000H-0FFFFH; 0-7FFH"));
  EditPortConsole = new QLineEdit(this);
  EditPortConsole->setPlaceholderText(QStringLiteral("aucun"));
  EditHorloge = new QLineEdit(this);
  CBCpm = new QCheckBox(QStringLiteral("Programme CP/M (appels du système servis)"), this);
  CBTempsReel = new QCheckBox(QStringLiteral("Exécuter en temps réel, à la fréquence de l'horloge"), this);
  LabelErreur = new QLabel(this);
  // The width is fixed below, so a long reason has to wrap to stay readable.
  LabelErreur->setWordWrap(true);
  LabelErreur->setStyleSheet(QStringLiteral("color: red"));
  BtnCancel = new QPushButton(QStringLiteral("Annuler"), this);
  BtnOK = new QPushButton(QStringLiteral("OK"), this);
  BtnOK->setDefault(true);
  // A false result leaves the dialog open with the typed text intact, so the user can correct it.
  connect(BtnOK, &QPushButton::clicked, this, [this] {
    if (BtnOKClick()) accept();
  });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* forme = new QFormLayout;
  forme->addRow(QStringLiteral("Processeur :"), CBProcesseur);
  forme->addRow(QStringLiteral("Adresse de chargement :"), EditChargement);
  forme->addRow(QStringLiteral("Point d'entrée :"), EditEntree);
  forme->addRow(QStringLiteral("Mémoire morte :"), EditMemoireMorte);
  forme->addRow(QStringLiteral("Port de la console :"), EditPortConsole);
  forme->addRow(QStringLiteral("Horloge (Hz) :"), EditHorloge);
  auto* boutons = new QHBoxLayout;
  boutons->addWidget(BtnCancel);
  boutons->addStretch();
  boutons->addWidget(BtnOK);
  auto* colonne = new QVBoxLayout(this);
  colonne->addLayout(forme);
  colonne->addWidget(CBCpm);
  colonne->addWidget(CBTempsReel);
  colonne->addWidget(LabelErreur);
  colonne->addStretch();
  colonne->addLayout(boutons);
  // Done once the layouts are filled, since the size hint depends on them; longer labels or a
  // larger font can push the width past the minimum.
  setFixedWidth(std::max(Largeur, sizeHint().width()));
}

void TFormReglagesSim::showEvent(QShowEvent* evenement) {
  // Reloading on show drops whatever was typed and then cancelled the previous time.
  FormActivate();
  QDialog::showEvent(evenement);
}

void TFormReglagesSim::FormActivate() {
  // An absent value becomes an empty text, which LitAdresse turns back into an absent value.
  auto adresse = [](const std::optional<std::uint16_t>& a, int chiffres) {
    return a ? HexaAsm(*a, chiffres) : QString();
  };
  CBProcesseur->setCurrentIndex(CBProcesseur->findData(static_cast<int>(reglages_.Processeur)));
  EditChargement->setText(adresse(reglages_.Chargement, 4));
  EditEntree->setText(adresse(reglages_.Entree, 4));
  EditMemoireMorte->setText(TextePlages(reglages_.MemoireMorte));
  EditPortConsole->setText(reglages_.PortConsole ? HexaAsm(*reglages_.PortConsole, 2) : QString());
  EditHorloge->setText(QString::number(reglages_.Horloge));
  CBCpm->setChecked(reglages_.Cpm);
  CBTempsReel->setChecked(reglages_.TempsReel);
  LabelErreur->clear();
}

// Reads one optional number from 0 to maximum, used for addresses and for the port. On failure
// adresse keeps its former value.
bool TFormReglagesSim::LitAdresse(QLineEdit* champ, const char* nom, std::optional<std::uint16_t>& adresse,
                                  int maximum) {
  const QString texte = champ->text().trimmed();
  if (texte.isEmpty()) {
    adresse.reset();
    return true;
  }
  QString erreur;
  const std::optional<std::int32_t> v = lecteur_(texte, erreur);
  // The check is made on the 32-bit value, before narrowing: 10000H would otherwise become address
  // 0.
  if (v && *v >= 0 && *v <= maximum) {
    adresse = static_cast<std::uint16_t>(*v);
    return true;
  }
  // Two failures are told apart: a value that was read but is out of range, and a text the reader
  // refused, whose own reason is shown.
  LabelErreur->setText(QString::fromUtf8(nom) + QStringLiteral(" : ") +
                       (v ? QStringLiteral("%1 n'est pas entre 0 et %2").arg(texte, HexaAsm(maximum, 2))
                          : erreur));
  champ->setFocus();
  return false;
}

// Reads ranges separated by semicolons, in the order typed. "0-7FFH" gives the bounds 0 and 2047;
// an empty field gives no range. On failure plages may hold the ranges read so far, so the caller
// passes a copy.
bool TFormReglagesSim::LitPlages(std::vector<TPlageMemoire>& plages) {
  plages.clear();
  for (const QString& morceau : EditMemoireMorte->text().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // A trailing "; " leaves a blank piece, which is not an error.
    if (morceau.trimmed().isEmpty()) continue;
    const QStringList bornes = morceau.split(QLatin1Char('-'));
    std::optional<std::int32_t> debut, fin;
    QString erreur;
    if (bornes.size() == 2) {
      debut = lecteur_(bornes[0].trimmed(), erreur);
      // The second bound is read only after the first succeeds, so erreur still holds the reason
      // for the first one.
      if (debut) fin = lecteur_(bornes[1].trimmed(), erreur);
    } else {
      erreur = QStringLiteral("une plage s'écrit début-fin");
    }
    // With the bounds in order, testing the low end of one and the high end of the other keeps
    // both within 0 to 0FFFFH. Equal bounds are accepted as a range of one byte.
    if (!debut || !fin || *debut < 0 || *fin > 0xFFFF || *debut > *fin) {
      if (erreur.isEmpty()) erreur = QStringLiteral("les bornes vont de 0 à 0FFFFH, la première d'abord");
      LabelErreur->setText(QStringLiteral("Mémoire morte : ") + morceau.trimmed() + QStringLiteral(" : ") + erreur);
      EditMemoireMorte->setFocus();
      return false;
    }
    plages.push_back({static_cast<std::uint16_t>(*debut), static_cast<std::uint16_t>(*fin)});
  }
  return true;
}

bool TFormReglagesSim::BtnOKClick() {
  // Starting from the current settings also preserves any member that has no field here.
  TReglagesSim r = reglages_;
  std::optional<std::uint16_t> port;
  if (!LitAdresse(EditChargement, "Adresse de chargement", r.Chargement, 0xFFFF) ||
      !LitAdresse(EditEntree, "Point d'entrée", r.Entree, 0xFFFF) || !LitPlages(r.MemoireMorte) ||
      !LitAdresse(EditPortConsole, "Port de la console", port, 0xFF))
    return false;
  // LitAdresse has already limited the port to 0FFH, so the cast to eight bits loses nothing.
  r.PortConsole = port ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*port)) : std::nullopt;
  bool ok = false;
  // Parsed in 64 bits so that a number too big for 32 bits, such as 5000000000, is refused by the
  // limit instead of wrapping.
  const qulonglong horloge = EditHorloge->text().trimmed().toULongLong(&ok);
  if (!ok || horloge == 0 || horloge > HorlogeMax) {
    LabelErreur->setText(QStringLiteral("Horloge : une fréquence en hertz, de 1 à %1").arg(HorlogeMax));
    EditHorloge->setFocus();
    return false;
  }
  r.Horloge = static_cast<std::uint32_t>(horloge);
  r.Processeur = static_cast<ModeleProcesseur>(CBProcesseur->currentData().toInt());
  r.Cpm = CBCpm->isChecked();
  r.TempsReel = CBTempsReel->isChecked();
  reglages_ = r;
  return true;
}

QString TextePlages(const std::vector<TPlageMemoire>& plages) {
  QStringList textes;
  // Writes the same start-end form that LitPlages splits; the space after each semicolon is
  // trimmed when read back.
  for (const TPlageMemoire& p : plages) textes << HexaAsm(p.Debut, 4) + QLatin1Char('-') + HexaAsm(p.Fin, 4);
  return textes.join(QStringLiteral("; "));
}

}  // namespace korv::ui
