// The properties dialog and the "Modifié" panel.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "ui/dialogues_test.h"
#include "ui/principale/form_params.h"

namespace korv::ui::test {
namespace {

using ::testing::ElementsAre;

// The order, top to bottom in the dialog, is shared: the tests below match positions here with
// labels, options and expected states, so a box added or moved has to be changed in those lists
// too.
std::vector<QCheckBox*> Cases(TFormParams& f) {
  return {f.CBGenList,  f.CBGenKorv, f.CBGenSymEmu, f.CBEnregMsg,
          f.CBSntxKorv, f.CBEprom,   f.CBGenHex};
}

TEST_F(FenetreTest, LeDialogueDesProprietesEtSesSeptCases) {
  TFormParams& f = fenetre.FormParams();
  EXPECT_EQ(f.windowTitle(), "Propriétés du projet");
  QStringList textes;
  // Negative until the first box has been seen, as it has no box above it to measure from.
  int y = -1;
  for (QCheckBox* cb : Cases(f)) {
    textes << cb->text();
    if (y >= 0) {
      // The boxes are evenly spaced, 40 pixels from one top to the next.
      EXPECT_EQ(cb->y() - y, 40) << cb->text().toStdString();
    }
    y = cb->y();
    // At least the width the box asks for, so its label isn't cut; the next check keeps it inside
    // the dialog.
    EXPECT_GE(cb->width(), cb->sizeHint().width());
    EXPECT_LE(cb->geometry().right(), f.width());
  }
  EXPECT_EQ(
      textes,
      QStringList({"Générer un fichier listing (*.lst)", "Générer un fichier compatible Korvel",
                   "Générer les symboles pour l'émulateur", "Enregistrer la liste des messages",
                   "Accepter la syntaxe Korvel (PUSH A ...)",
                   "Générer un binaire de la taille d'une EPROM",
                   "Générer un fichier au format HEX"}));
  EXPECT_EQ(f.BtnCancel->text(), "Annuler");
  EXPECT_EQ(f.BtnOK->text(), "OK");
  EXPECT_TRUE(f.BtnOK->isDefault());
  EXPECT_LT(f.BtnCancel->x(), f.BtnOK->x());
  EXPECT_GE(f.width(), 259);
  EXPECT_EQ(f.height(), 349);
  // Equal minimum and maximum sizes mean the user can't resize the dialog.
  EXPECT_EQ(f.minimumSize(), f.maximumSize());
}

// Each option against its check box: OK copies every box into its option.
TEST_F(FenetreTest, OKDonneAChaqueOptionLEtatDeSaCase) {
  // Pointers to members, in the same order as Cases(): entry j is the option that box j must set.
  bool TContexteAsm::*options[] = {&TContexteAsm::GenListing,  &TContexteAsm::GenCompKorv,
                                   &TContexteAsm::GenSymEmu,   &TContexteAsm::EnregMsg,
                                   &TContexteAsm::SyntaxeKorv, &TContexteAsm::GenEprom,
                                   &TContexteAsm::GenHex};
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    // Runs while the dialog is open, in place of the user, and has to close it.
    dialogues.actionModale = [&](QDialog&) {
      TFormParams& f = fenetre.FormParams();
      // The dialog opens with the state left by the round before: nothing checked at round 0, then
      // box i - 1. At round 2, for example, box 1 alone is checked.
      for (std::size_t j = 0; j < 7; ++j) EXPECT_EQ(Cases(f)[j]->isChecked(), j + 1 == i);
      Cases(f)[i]->setChecked(true);
      if (i > 0) Cases(f)[i - 1]->setChecked(false);
      QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    };
    fenetre.TBProp->trigger();
    // One option on at a time, so two boxes wired to each other's options would show up. The value
    // also feeds the next round's opening check.
    for (std::size_t j = 0; j < 7; ++j) EXPECT_EQ(fenetre.Contexte().*options[j], j == i);
  }
}

TEST_F(FenetreTest, ProprietesConfirmeesMarquentLeProjetAuRafraichissementSuivant) {
  dialogues.actionModale = [](QDialog& d) {
    auto& f = static_cast<TFormParams&>(d);
    QTest::mouseClick(f.CBGenHex, Qt::LeftButton);
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
  };
  fenetre.TBPropClick();
  EXPECT_TRUE(fenetre.Contexte().GenHex);
  EXPECT_TRUE(fenetre.ASauver);
  // ASauver is already set, but the panel still shows the old state: the dialog doesn't refresh
  // it, MetAJourStatut() does.
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "", "Erreurs : 0"));
  fenetre.MetAJourStatut();
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "Modifié", "Erreurs : 0"));
  EXPECT_THAT(dialogues.appels, ElementsAre("propriétés"));
}

TEST_F(FenetreTest, OKSansChangementMarqueAussiLeProjet) {
  // Return on the dialog presses its default button, OK, without touching a box.
  dialogues.actionModale = [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); };
  fenetre.TBPropClick();
  // Confirming is enough to mark the project; values aren't compared with the old ones.
  EXPECT_TRUE(fenetre.ASauver);
}

TEST_F(FenetreTest, AnnulerOublieLesCasesCocheesEtLaisseLaMarque) {
  fenetre.Contexte().GenListing = true;
  dialogues.actionModale = [](QDialog& d) {
    auto& f = static_cast<TFormParams&>(d);
    // Changes one box in each direction, so that a cancel which copied either way would be
    // noticed.
    f.CBGenHex->setChecked(true);
    f.CBGenList->setChecked(false);
    QTest::mouseClick(f.BtnCancel, Qt::LeftButton);
  };
  fenetre.TBPropClick();
  EXPECT_FALSE(fenetre.Contexte().GenHex);
  EXPECT_TRUE(fenetre.Contexte().GenListing);
  EXPECT_FALSE(fenetre.ASauver);

  // Filled at the second opening to see whether the boxes abandoned at the first come back.
  bool cochees[2] = {};
  dialogues.actionModale = [&](QDialog& d) {
    auto& f = static_cast<TFormParams&>(d);
    cochees[0] = f.CBGenHex->isChecked();
    cochees[1] = f.CBGenList->isChecked();
    // Escape must cancel just as the button does.
    QTest::keyClick(&d, Qt::Key_Escape);
  };
  fenetre.TBPropClick();
  // The boxes were filled again from the options, not left as the cancelled dialog had them.
  EXPECT_FALSE(cochees[0]);
  EXPECT_TRUE(cochees[1]);
  EXPECT_FALSE(fenetre.ASauver);
}

TEST_F(FenetreTest, LeDialogueMontreLesOptionsDuProjetCharge) {
  // One option is written 1 and the other $1; both forms must count as set.
  dossier.Ecrit(
      "p.prj",
      "[Produit]\r\nProduit=Assembleur\r\n[Options]\r\nGenereSymEmu=1\r\nGenereEprom=$1\r\n");
  fenetre.OuvreProjet(Chemin("p.prj"));
  TFormParams* vu = nullptr;
  std::vector<bool> etats;
  dialogues.actionModale = [&](QDialog& d) {
    vu = &static_cast<TFormParams&>(d);
    for (QCheckBox* cb : Cases(*vu)) etats.push_back(cb->isChecked());
  };
  fenetre.TBPropClick();
  // The dialog run is the one FormParams() returns, which is what lets other tests reach it from
  // outside the action.
  EXPECT_EQ(vu, &fenetre.FormParams());
  // Positions 2 and 5 in Cases() are CBGenSymEmu and CBEprom, the two options set in the file;
  // those it omits show unchecked.
  EXPECT_EQ(etats, std::vector<bool>({false, false, true, false, false, true, false}));
}

}  // namespace
}  // namespace korv::ui::test
