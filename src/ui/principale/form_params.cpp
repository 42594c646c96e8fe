/*
 * Lays out a column of check boxes above a cancel and an OK button, and carries their states to
 * and from the context received by reference. Showing the dialog loads the boxes from the context;
 * only OK writes them back, so cancelling leaves the context as it was. The dialog keeps the
 * reference, so the context must outlive it.
 */
#include "ui/principale/form_params.h"

#include <QCheckBox>
#include <QFont>
#include <QPushButton>
#include <algorithm>

#include "socle/contexte.h"

namespace korv::ui {

namespace {
constexpr int Largeur = 259, Hauteur = 349;
constexpr int Marge = 16, PasCases = 40, HautBouton = 25, LargBouton = 75;
}  // namespace

TFormParams::TFormParams(TContexteAsm& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setWindowTitle(QStringLiteral("Propriétés du projet"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  // The order of these calls is the order on screen, since CaseACocher places a box by the number
  // that already exist.
  CBGenList = CaseACocher("Générer un fichier listing (*.lst)");
  CBGenKorv = CaseACocher("Générer un fichier compatible Korvel");
  CBGenSymEmu = CaseACocher("Générer les symboles pour l'émulateur");
  CBEnregMsg = CaseACocher("Enregistrer la liste des messages");
  CBSntxKorv = CaseACocher("Accepter la syntaxe Korvel (PUSH A ...)");
  CBEprom = CaseACocher("Générer un binaire de la taille d'une EPROM");
  CBGenHex = CaseACocher("Générer un fichier au format HEX");
  BtnCancel = new QPushButton(QStringLiteral("Annuler"), this);
  BtnOK = new QPushButton(QStringLiteral("OK"), this);
  BtnOK->setDefault(true);
  // The options are written before accept(), so whoever resumes once the dialog is accepted reads
  // the new values.
  connect(BtnOK, &QPushButton::clicked, this, [this] {
    BtnOKClick();
    accept();
  });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The texts decide the width when the font makes them wider than designed.
  int largeur = Largeur;
  // A box 240 pixels wide needs 240 + 2 * 16 = 272, which is more than 259, so the dialog becomes
  // 272 wide.
  for (auto* cb : findChildren<QCheckBox*>())
    largeur = std::max(largeur, cb->sizeHint().width() + 2 * Marge);
  const int y = Hauteur - Marge - HautBouton;
  BtnCancel->setGeometry(Marge, y, LargBouton, HautBouton);
  BtnOK->setGeometry(largeur - Marge - LargBouton, y, LargBouton, HautBouton);
  setFixedSize(largeur, Hauteur);
}

QCheckBox* TFormParams::CaseACocher(const char* texte) {
  // Counted before the new box exists: the first gets rank 0, the seventh rank 6 and y = 16 + 6 *
  // 40 = 256, clear of the buttons at 349 - 16 - 25 = 308.
  const int rang = static_cast<int>(findChildren<QCheckBox*>().size());
  auto* cb = new QCheckBox(QString::fromUtf8(texte), this);
  cb->move(Marge, Marge + rang * PasCases);
  cb->resize(cb->sizeHint());
  return cb;
}

void TFormParams::showEvent(QShowEvent* evenement) {
  // Loading on show rather than in the constructor means that ticks abandoned by a cancel are gone
  // when the same dialog is shown again.
  FormActivate();
  QDialog::showEvent(evenement);
}

void TFormParams::FormActivate() {
  CBGenKorv->setChecked(ctx_.GenCompKorv);
  CBGenList->setChecked(ctx_.GenListing);
  CBGenSymEmu->setChecked(ctx_.GenSymEmu);
  CBEnregMsg->setChecked(ctx_.EnregMsg);
  CBSntxKorv->setChecked(ctx_.SyntaxeKorv);
  CBEprom->setChecked(ctx_.GenEprom);
  CBGenHex->setChecked(ctx_.GenHex);
}

void TFormParams::BtnOKClick() {
  ctx_.GenCompKorv = CBGenKorv->isChecked();
  ctx_.GenListing = CBGenList->isChecked();
  ctx_.GenSymEmu = CBGenSymEmu->isChecked();
  ctx_.EnregMsg = CBEnregMsg->isChecked();
  ctx_.SyntaxeKorv = CBSntxKorv->isChecked();
  ctx_.GenEprom = CBEprom->isChecked();
  ctx_.GenHex = CBGenHex->isChecked();
}

}  // namespace korv::ui
