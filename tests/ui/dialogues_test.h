// Test support for the window: answers every box and dialog from queues and
// records each one asked, and a fixture holding a window over a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <QStringList>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "outils/projet_test.h"
#include "ui/commun/dialogues.h"
#include "ui/principale/form_asm.h"

namespace korv::ui::test {

// Each box asked is recorded as "question : texte", "demande : texte",
// "entier : titre", "texte : titre", "information : texte",
// "message : texte", "erreur : texte", "fichier : titre" or "propriétés".
class TDialoguesTest : public IDialogues {
 public:
  std::vector<std::string> appels;
  std::deque<bool> reponses;                    // to the questions, in order
  std::deque<Reponse> choix;                    // to the Oui/Non/Annuler questions
  std::deque<std::optional<int>> entiers;       // to the number boxes; none cancels
  std::deque<std::optional<QString>> textes;    // to the text boxes; none cancels
  std::vector<QString> valeursTexte;            // the value each text box offered
  std::deque<QString> fichiers;                 // to the file dialogs, in order; "" cancels
  std::vector<TDescDialogue> dialoguesFichier;  // every file dialog asked
  // Runs the shown dialog (open, not yet closed); its result is returned.
  std::function<void(QDialog&)> actionModale;

  bool Confirme(const QString& texte) override;
  Reponse Demande(const QString& texte) override;
  std::optional<int> DemandeEntier(const QString& titre, const QString& libelle, int valeur,
                                   int minimum, int maximum) override;
  std::optional<QString> DemandeTexte(const QString& titre, const QString& libelle,
                                      const QString& valeur) override;
  void Information(const QString& texte) override;
  void Message(const QString& texte) override;
  void ErreurFichier(const QString& texte) override;
  QString ChoisitFichier(const TDescDialogue& dialogue) override;
  bool Modal(QDialog& dialogue) override;
};

class FenetreTest : public ::testing::Test {
 protected:
  FenetreTest();
  korv::test::DossierTemp dossier;
  TDialoguesTest dialogues;
  TFormAsm fenetre{dialogues};

  void TearDown() override;
  // The three panels of the status bar.
  std::vector<std::string> Statut() const;
  QStringList Sources() const;
  QString Chemin(const std::string& nom) const { return QString::fromStdString(dossier / nom); }
  // A named project with one source, saved and unmodified.
  void ProjetNomme(const std::string& nom);
};

// A project whose main.asm finds its modules and included files through the
// two search paths; the source windows opened are dropped at the end.
class ProjetChemins : public FenetreTest {
 protected:
  void TearDown() override;
  // main.asm as the project's source, modules and inclus as the folders
  // (relative to the test's folder) of the two search paths.
  void DefinitProjet(const std::string& modules, const std::string& inclus);
};

// A double click on the list's entry of that row as the mouse makes it: a
// click, then the second press.
void DoubleClic(QListWidget& liste, int rang);

// The file's bytes, empty when it is absent.
std::string Octets(const std::string& chemin);

}  // namespace korv::ui::test
