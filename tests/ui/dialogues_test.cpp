/*
 * Stands in for the user in the window tests. A box asked by the window is logged in appels, then
 * answered from the front of the queue for its kind; an empty queue records a test failure and
 * gives the cancelling answer, so the test goes on instead of waiting. The fixture's TearDown
 * checks the opposite case, answers queued but never asked for. The remaining helpers set up
 * projects, read files back and imitate the mouse.
 */
#include "ui/dialogues_test.h"

#include <QTest>

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <fstream>
#include <sstream>

#include "ui/source/fenetre_source.h"
#include "ui/principale/liste_sources.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui::test {

bool TDialoguesTest::Confirme(const QString& texte) {
  appels.push_back("question : " + texte.toStdString());
  if (reponses.empty()) {
    ADD_FAILURE() << "question sans réponse prévue : " << texte.toStdString();
    return false;
  }
  bool oui = reponses.front();
  reponses.pop_front();
  return oui;
}

Reponse TDialoguesTest::Demande(const QString& texte) {
  appels.push_back("demande : " + texte.toStdString());
  if (choix.empty()) {
    ADD_FAILURE() << "demande sans réponse prévue : " << texte.toStdString();
    return Reponse::Annuler;
  }
  Reponse r = choix.front();
  choix.pop_front();
  return r;
}

// The label and the proposed value are ignored. A queued nullopt stands for a cancelled box, which
// the caller cannot tell from an empty queue, except that the latter fails the test.
std::optional<int> TDialoguesTest::DemandeEntier(const QString& titre, const QString&, int,
                                                 int minimum, int maximum) {
  appels.push_back("entier : " + titre.toStdString());
  if (entiers.empty()) {
    ADD_FAILURE() << "nombre sans réponse prévue : " << titre.toStdString();
    return std::nullopt;
  }
  std::optional<int> n = entiers.front();
  entiers.pop_front();
  if (n) {
    // Catches a test that queues a number the real box could not return. The check is not fatal,
    // so the number is still handed back.
    EXPECT_TRUE(*n >= minimum && *n <= maximum) << *n;
  }
  return n;
}

std::optional<QString> TDialoguesTest::DemandeTexte(const QString& titre, const QString&,
                                                    const QString& valeur) {
  appels.push_back("texte : " + titre.toStdString());
  // Noted before the queue is examined, so the offered value is kept even when no answer was
  // planned.
  valeursTexte.push_back(valeur);
  if (textes.empty()) {
    ADD_FAILURE() << "texte sans réponse prévue : " << titre.toStdString();
    return std::nullopt;
  }
  // Both values are taken before pop_front destroys the entry. An empty string is a valid answer
  // here, distinct from nullopt, which cancels.
  const bool annule = !textes.front();
  const QString texte = textes.front().value_or(QString());
  textes.pop_front();
  if (annule) return std::nullopt;
  return texte;
}

void TDialoguesTest::Information(const QString& texte) {
  appels.push_back("information : " + texte.toStdString());
}

void TDialoguesTest::Message(const QString& texte) {
  appels.push_back("message : " + texte.toStdString());
}

void TDialoguesTest::ErreurFichier(const QString& texte) {
  appels.push_back("erreur : " + texte.toStdString());
}

QString TDialoguesTest::ChoisitFichier(const TDescDialogue& dialogue) {
  appels.push_back("fichier : " + dialogue.Titre.toStdString());
  dialoguesFichier.push_back(dialogue);
  if (fichiers.empty()) {
    ADD_FAILURE() << "dialogue sans réponse prévue : " << dialogue.Titre.toStdString();
    return {};
  }
  QString chemin = fichiers.front();
  fichiers.pop_front();
  return chemin;
}

bool TDialoguesTest::Modal(QDialog& dialogue) {
  appels.push_back("propriétés");
  // open() shows the dialog and returns at once, where exec() would block. The action then works
  // on the live dialog; if it leaves it open, the dialog is rejected and Modal returns false.
  dialogue.open();
  if (actionModale) actionModale(dialogue);
  if (dialogue.isVisible()) dialogue.reject();
  return dialogue.result() == QDialog::Accepted;
}

// Every window test starts with no recent project in its scratch settings.
FenetreTest::FenetreTest() { QSettings().clear(); }

void FenetreTest::TearDown() {
  // These checks are not fatal, so one run reports every queue that still holds an answer.
  EXPECT_TRUE(dialogues.reponses.empty()) << "une question prévue n'a pas été posée";
  EXPECT_TRUE(dialogues.choix.empty()) << "une demande prévue n'a pas été posée";
  EXPECT_TRUE(dialogues.entiers.empty()) << "un nombre prévu n'a pas été demandé";
  EXPECT_TRUE(dialogues.textes.empty()) << "un texte prévu n'a pas été demandé";
  EXPECT_TRUE(dialogues.fichiers.empty()) << "un dialogue prévu n'a pas été ouvert";
}

std::vector<std::string> FenetreTest::Statut() const {
  return {fenetre.PanneauProjet->text().toStdString(), fenetre.PanneauModifie->text().toStdString(),
          fenetre.PanneauErreurs->text().toStdString()};
}

QStringList FenetreTest::Sources() const { return fenetre.LBSrc->Items(); }

// Any question or file dialog raised while saving fails the test unless an answer was queued. The
// ASSERTs leave this helper but not the calling test, which carries on after a failure.
void FenetreTest::ProjetNomme(const std::string& nom) {
  fenetre.AjouteSource(Chemin("main.asm"));
  fenetre.NomProjet = Chemin(nom);
  fenetre.SauveProjet();
  ASSERT_FALSE(fenetre.ASauver);
  ASSERT_FALSE(Octets(dossier / nom).empty());
}

void ProjetChemins::TearDown() {
  FenetreTest::TearDown();
  for (TFenetreSource* f : fenetre.SourcesOuvertes->Fenetres()) f->Abandonne();
}

void ProjetChemins::DefinitProjet(const std::string& modules, const std::string& inclus) {
  fenetre.AjouteSource(Chemin("main.asm"));
  fenetre.EditSrcPath->setText(Chemin(modules));
  fenetre.EditIncPath->setText(Chemin(inclus));
}

std::string Octets(const std::string& chemin) {
  // Binary mode keeps line ends as they are on disk, so comparisons are byte for byte.
  std::ifstream f(chemin, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

void DoubleClic(QListWidget& liste, int rang) {
  // The row must exist, as item() gives null otherwise. Scrolling comes first because
  // visualItemRect is relative to the viewport, and the clicks must land inside it.
  liste.scrollToItem(liste.item(rang));
  const QPoint p = liste.visualItemRect(liste.item(rang)).center();
  QTest::mouseClick(liste.viewport(), Qt::LeftButton, {}, p);
  QTest::mouseDClick(liste.viewport(), Qt::LeftButton, {}, p);
}

}  // namespace korv::ui::test
