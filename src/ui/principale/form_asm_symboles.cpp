// More from the last run's record in source windows: Ctrl+T (go to a name
// of the project), the outline above the editor, Ctrl+Espace's completion,
// the tooltip of a mnemonic; and from a message of a line of a macro
// expansion or structure instance to that line in the body (Ctrl+F8).
#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QTextBlock>
#include <QVBoxLayout>

#include "assemblage/navigation.h"
#include "ui/navigation/aller_symbole.h"
#include "ui/source/bulle_instruction.h"
#include "ui/source/completion_source.h"
#include "ui/source/editeur_source.h"
#include "ui/source/fenetre_source.h"
#include "ui/principale/form_asm.h"
#include "ui/commun/liste_messages.h"
#include "ui/navigation/noms_source.h"
#include "ui/navigation/plan_fichier.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui {

namespace {

// The lines of the record may no longer be the file's.
QString TexteModifie() { return QStringLiteral("Fichier modifié depuis le dernier assemblage"); }

// The menu of a window that holds an action.
QMenu* MenuDe(QAction* action) {
  // An action can sit in several widgets; the first menu among them is taken, and null is returned
  // when there is none.
  for (QObject* o : action->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(o)) return menu;
  return nullptr;
}

// The window is the action's parent, so both go together. Without a menu the action is added to
// the window itself, which keeps its shortcut working.
QAction* Action(QWidget& fenetre, QMenu* menu, const QString& texte, const QKeySequence& touche) {
  auto* a = new QAction(texte, &fenetre);
  a->setShortcut(touche);
  if (menu)
    menu->addAction(a);
  else
    fenetre.addAction(a);
  return a;
}

}  // namespace

// Called at the end of CreeNavigation, because it needs SourcesOuvertes and the message menu
// already in place.
void TFormAsm::CreeSymboles() {
  AllerSymbole = new TAllerSymbole(this);
  connect(AllerSymbole, &TAllerSymbole::DefinitionChoisie, this,
          [this](const QString& chemin, int ligne) {
            TFenetreSource* f = SourcesOuvertes->Ouvre(chemin, ligne);
            // Opening can fail, and the rest needs a window.
            if (!f) return;
            f->PrendLeClavier();
            // The line comes from the record, so the user is warned when the file has changed and
            // the cursor may be off.
            if (ModifieDepuisPassage(*f)) f->Signale(TexteModifie());
          });
  ActAllerSymbole = new QAction(QStringLiteral("Aller au symbole..."), this);
  ActAllerSymbole->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  connect(ActAllerSymbole, &QAction::triggered, this, &TFormAsm::OuvreAllerSymbole);
  addAction(ActAllerSymbole);

  ActCorpsMsg = new QAction(QStringLiteral("Aller à la ligne du corps de la macro"), this);
  ActCorpsMsg->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));
  connect(ActCorpsMsg, &QAction::triggered, this, &TFormAsm::AllerAuCorps);
  addAction(ActCorpsMsg);
  // Index 3 is the separator CreeNavigation put after its three actions, so this one lands just
  // before it. On a shorter menu value() gives null and the action is appended.
  LBMsg->Menu->insertAction(LBMsg->Menu->actions().value(3), ActCorpsMsg);
  // One action serves macros and structures, so its text is set from the current entry each time
  // the menu opens.
  connect(LBMsg->Menu, &QMenu::aboutToShow, this, [this] {
    const QListWidgetItem* entree = LBMsg->currentItem();
    const bool structure =
        entree && entree->data(RoleGenreCorps).toInt() == static_cast<int>(TGenreCorps::Structure);
    ActCorpsMsg->setText(structure ? QStringLiteral("Aller à la ligne du corps de la structure")
                                   : QStringLiteral("Aller à la ligne du corps de la macro"));
    ActCorpsMsg->setEnabled(TListeMessages::ACorps(entree));
  });
  connect(SourcesOuvertes, &TSourcesOuvertes::FenetreOuverte, this,
          [this](TFenetreSource* f) { EquipeFenetre(*f); });
}

// Adds symbols, completion and outline to a newly opened source window; a listing gets none of
// them.
void TFormAsm::EquipeFenetre(TFenetreSource& f) {
  if (f.Listing()) return;
  QMenu* edition = MenuDe(f.ActDefinition);
  // Shortcuts act within their own window by default, so the main window's Ctrl+T does not reach
  // this one and it needs its own action.
  QAction* symbole = Action(f, edition, QStringLiteral("Aller au &symbole..."),
                            QKeySequence(Qt::CTRL | Qt::Key_T));
  connect(symbole, &QAction::triggered, this, &TFormAsm::OuvreAllerSymbole);
  // The explicit return type passes on the reference to motsCompletion_; a deduced one would copy
  // the list at each call.
  auto* completion = new TCompletionSource(*f.Editeur, [this]() -> const QStringList& {
    return MotsCompletion();
  });
  QAction* completer =
      Action(f, edition, QStringLiteral("Co&mpléter"), QKeySequence(Qt::CTRL | Qt::Key_Space));
  connect(completer, &QAction::triggered, &f, [completion, &f] {
    if (!completion->Propose()) f.Signale(QStringLiteral("Aucun mot ne complète celui-ci"));
  });
  QAction* corps = Action(f, MenuDe(f.ActMsgSuivant), QStringLiteral("Aller à la ligne du &corps"),
                          QKeySequence(Qt::CTRL | Qt::Key_F8));
  connect(corps, &QAction::triggered, this, &TFormAsm::AllerAuCorps);

  auto* plan = new TPlanFichier(f.centralWidget());
  // Index 0 puts the outline above the editor. With another kind of layout it would stay a child
  // of the central widget without being placed.
  if (auto* colonne = qobject_cast<QVBoxLayout*>(f.centralWidget()->layout()))
    colonne->insertWidget(0, plan);
  // Filled here because MetAJourSymboles reaches just the windows open when it runs.
  plan->Remplit(ctx_->References, CheminEnregistre(ctx_->References, f.Chemin()));
  connect(plan, &TPlanFichier::LigneChoisie, &f, [this, &f](int ligne) {
    // Moving the cursor also makes the outline follow, through cursorPositionChanged below.
    f.AllerALigne(ligne);
    f.Editeur->setFocus(Qt::OtherFocusReason);
    if (ModifieDepuisPassage(f)) f.Signale(TexteModifie());
  });
  connect(f.Editeur, &QPlainTextEdit::cursorPositionChanged, plan,
          [plan, &f] { plan->SuitLigne(f.Editeur->LigneCourante()); });
  // The signal waits for a cursor move, so the starting line is given by hand.
  plan->SuitLigne(f.Editeur->LigneCourante());
}

// Brings what depends on ctx_->References up to date, so it has to be called after the references
// have been replaced.
void TFormAsm::MetAJourSymboles() {
  // The words are only marked stale here; MotsCompletion rebuilds them at the next request.
  motsAJour_ = false;
  // Listing windows have no outline, so findChild gives null for them and they are passed over.
  for (TFenetreSource* f : SourcesOuvertes->Fenetres())
    if (auto* plan = f->findChild<TPlanFichier*>()) {
      plan->Remplit(ctx_->References, CheminEnregistre(ctx_->References, f->Chemin()));
      plan->SuitLigne(f->Editeur->LigneCourante());
    }
  // A hidden window can wait: OuvreAllerSymbole hands it the current references when it is shown.
  if (AllerSymbole->isVisible()) AllerSymbole->Recharge();
}

void TFormAsm::OuvreAllerSymbole() { AllerSymbole->Montre(ctx_->References); }

const QStringList& TFormAsm::MotsCompletion() {
  if (!motsAJour_) {
    // The ui:: prefix is needed, as the plain name would find this method, which takes no
    // argument, and hide the function.
    motsCompletion_ = ui::MotsCompletion(ctx_->References);
    motsAJour_ = true;
  }
  return motsCompletion_;
}

void TFormAsm::AllerAuCorps() {
  const QListWidgetItem* entree = LBMsg->currentItem();
  if (!TListeMessages::ACorps(entree)) return QApplication::beep();
  SourcesOuvertes->Ouvre(entree->data(RoleCheminCorps).toString(),
                         entree->data(RoleLigneCorps).toInt());
}

// Builds the tooltip from the word under the mouse and the rest of its line, with names in that
// rest valued from the last run.
QString TFormAsm::InfoBulleMot(TFenetreSource& source, int ligne, int colonne) {
  const QString texteLigne = source.Editeur->document()->findBlockByNumber(ligne - 1).text();
  // The run's columns count bytes of UTF-8 text.
  const std::string texte = texteLigne.toStdString();
  // Converts an editor column to a byte column, both counted from 1. In "é MOV A,B" the M is at
  // column 3; the two characters before it take 3 bytes, so octet is 4.
  const auto octet = static_cast<std::int32_t>(texteLigne.left(colonne - 1).toUtf8().size()) + 1;
  const TNomEnColonne mot = NomALaColonne(texte, octet);
  if (mot.Texte.empty()) return {};
  const TReferences& refs = ctx_->References;
  const std::string chemin = CheminEnregistre(refs, source.Chemin());
  // Gives the value of a name, or nothing when it is undefined or names a macro or a structure.
  // The definition is chosen as for F12.
  const TValeurNom valeur = [&](std::string_view nom) -> std::optional<std::int32_t> {
    const std::int32_t d = DefinitionPreferee(refs, DefinitionsDe(refs, nom), chemin);
    if (d < 0) return std::nullopt;
    const TDefinition& def = refs.Definitions[static_cast<std::size_t>(d)];
    if (def.Genre == TGenreDefinition::Macro || def.Genre == TGenreDefinition::Structure)
      return std::nullopt;
    return def.Valeur;
  };
  // Offset from 0 just past the word: in "é MOV A,B" MOV starts at byte 4, so fin is 3 + 3 = 6 and
  // the text passed on is " A,B". For a word ending the line it equals the length, and substr
  // gives an empty string.
  const std::size_t fin = static_cast<std::size_t>(mot.Debut - 1) + mot.Texte.size();
  return TexteInfoBulleMot(mot.Texte, texte.substr(fin), valeur);
}

}  // namespace korv::ui
