// Every question box, message box, file dialog and modal dialog of the window
// goes through IDialogues, so that tests can answer them.
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QFileDialog;
class QWidget;

namespace korv::ui {

// The wait cursor for as long as a run lasts.
class CurseurAttente {
 public:
  CurseurAttente() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CurseurAttente() { QApplication::restoreOverrideCursor(); }
  CurseurAttente(const CurseurAttente&) = delete;
  CurseurAttente& operator=(const CurseurAttente&) = delete;
};

// A file open or save dialog as the window asks for it.
struct TDescDialogue {
  QString Titre;
  QString Filtre;                   // pairs "label|pattern|label|pattern..."
  QString ExtDefaut;                // without the dot
  bool Ouverture = true;            // open dialog, otherwise save dialog
  bool ConfirmeEcrasement = false;  // save dialogs only
};

// Adding a source, choosing the destination, saving and opening a project.
extern const TDescDialogue OpenDialog1;
extern const TDescDialogue SaveDialog1;
extern const TDescDialogue SaveDialog2;
extern const TDescDialogue OpenDialog2;

// The answer to a question box with Oui, Non and Annuler.
enum class Reponse { Oui, Non, Annuler };

class IDialogues {
 public:
  virtual ~IDialogues() = default;
  // Confirmation box with Oui and Non; true on Oui.
  virtual bool Confirme(const QString& texte) = 0;
  // Question box with Oui, Non and Annuler; closing it is Annuler.
  virtual Reponse Demande(const QString& texte) = 0;
  // A whole number from minimum to maximum, offered as valeur; nothing when
  // the box was cancelled.
  virtual std::optional<int> DemandeEntier(const QString& titre, const QString& libelle, int valeur,
                                           int minimum, int maximum) = 0;
  // A line of text, offered as valeur; nothing when the box was cancelled.
  virtual std::optional<QString> DemandeTexte(const QString& titre, const QString& libelle,
                                              const QString& valeur) = 0;
  // Information box with an OK button.
  virtual void Information(const QString& texte) = 0;
  // Plain message box.
  virtual void Message(const QString& texte) = 0;
  // The report of a file that could not be read or written.
  virtual void ErreurFichier(const QString& texte) = 0;
  // The chosen path, empty when the dialog was cancelled.
  virtual QString ChoisitFichier(const TDescDialogue& dialogue) = 0;
  // Shows the dialog modally; true when it was accepted.
  virtual bool Modal(QDialog& dialogue) = 0;
};

// The toolkit's own boxes and dialogs, over the given parent window.
class TDialoguesQt : public IDialogues {
 public:
  void DefinitParent(QWidget* parent) { parent_ = parent; }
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

 private:
  QWidget* parent_ = nullptr;
  QWidget* Parent() const;
};

// The toolkit's own file dialog (not the desktop's) set up for the request,
// in French whatever the system's language: its labels, and its columns'
// headers, sizes, types and dates, each column as wide as its texts.
void PrepareDialogueFichier(QFileDialog& dialogue, const TDescDialogue& d);

// "a|b|c|d" as the toolkit's name filters: {"a", "c"} when the labels carry
// their patterns in parentheses, else "a (b)".
QStringList FiltresQt(const QString& filtre);

}  // namespace korv::ui
