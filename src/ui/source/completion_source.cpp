/*
 * Offers words in a QCompleter popup and puts the chosen one into the editor. Propose calls
 * Filtre, which takes the typed part from Prefixe, filters the words with Completions and fills
 * the model that the popup shows. While the popup is open each text change filters again, and it
 * closes when nothing matches. A choice ends in Insere, either through the completer's activated
 * signal or through eventFilter.
 */
#include "ui/source/completion_source.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <set>

#include "lecture/scanner.h"
#include "socle/contexte.h"
#include "ui/source/editeur_source.h"

namespace korv::ui {

namespace {

constexpr const char* Registres[] = {"A", "B", "C", "D", "E", "H", "L", "M", "SP", "PSW"};

// True needs at least one lower-case letter and no capital: mv is true, Mv and an empty prefix are
// false.
bool EnMinuscules(const QString& prefixe) {
  bool minuscule = false;
  for (QChar c : prefixe) {
    if (c.isUpper()) return false;
    if (c.isLower()) minuscule = true;
  }
  return minuscule;
}

}  // namespace

QStringList MotsCompletion(const TReferences& refs) {
  std::set<std::string> mots;
  const TableMotsCles motsCles;
  for (int i = 0; i < motsCles.Nombre(); ++i) mots.insert(motsCles.Mot(i));
  for (const char* r : Registres) mots.insert(r);
  // The set sorts the names and drops duplicates; a negative index has no entry in Noms.
  for (const TDefinition& d : refs.Definitions)
    if (d.Genre != TGenreDefinition::Publique && d.GenreCorps == TGenreCorps::Aucun &&
        d.IndNom >= 0)
      mots.insert(refs.Noms[d.IndNom]);
  QStringList liste;
  liste.reserve(static_cast<qsizetype>(mots.size()));
  for (const std::string& m : mots) liste << QString::fromStdString(m);
  return liste;
}

QStringList Completions(const QStringList& mots, const QString& prefixe) {
  const bool minuscules = EnMinuscules(prefixe);
  QStringList r;
  for (const QString& m : mots)
    if (m.startsWith(prefixe, Qt::CaseInsensitive)) r << (minuscules ? m.toLower() : m);
  return r;
}

TCompletionSource::TCompletionSource(TEditeurSource& editeur,
                                     std::function<const QStringList&()> mots)
    : QObject(&editeur), editeur_(editeur), mots_(std::move(mots)) {
  modele_ = new QStringListModel(this);
  Completeur = new QCompleter(modele_, this);
  Completeur->setWidget(&editeur_);
  // Filtre has already chosen the words, so the completer must show its model as it is.
  Completeur->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  Completeur->setCaseSensitivity(Qt::CaseInsensitive);
  Completeur->setMaxVisibleItems(12);
  // After the completer's own filter: this one runs first.
  Completeur->popup()->installEventFilter(this);
  connect(Completeur, qOverload<const QString&>(&QCompleter::activated), this,
          &TCompletionSource::Insere);
  connect(&editeur_, &QPlainTextEdit::textChanged, this, [this] {
    if (Completeur->popup()->isVisible() && !Filtre()) Completeur->popup()->hide();
  });
}

QString TCompletionSource::Prefixe() const {
  const QTextCursor c = editeur_.textCursor();
  const QString avant = c.block().text().left(c.positionInBlock());
  qsizetype debut = avant.size();
  // The test against 128 comes before the cast, which would cut U+0141 down to 41H and take it for
  // an A.
  while (debut > 0 && avant[debut - 1].unicode() < 128 &&
         EstCarNom(static_cast<unsigned char>(avant[debut - 1].unicode())))
    --debut;
  // A name begins as the scanner reads one (not a number, not &PARAM).
  while (debut < avant.size() && !EstDebutIdent(static_cast<unsigned char>(avant[debut].unicode())))
    ++debut;
  return avant.mid(debut);
}

bool TCompletionSource::Filtre() {
  const QString prefixe = Prefixe();
  const QStringList liste = Completions(mots_(), prefixe);
  if (liste.isEmpty()) return false;
  modele_->setStringList(liste);
  Completeur->setCompletionPrefix(QString());
  Completeur->popup()->setCurrentIndex(modele_->index(0, 0));
  return true;
}

bool TCompletionSource::Propose() {
  if (!Filtre()) {
    Completeur->popup()->hide();
    return false;
  }
  QRect cadre = editeur_.cursorRect();
  QAbstractItemView* popup = Completeur->popup();
  cadre.setWidth(popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width() + 8);
  Completeur->complete(cadre);
  popup->setCurrentIndex(modele_->index(0, 0));
  return true;
}

void TCompletionSource::Insere(const QString& mot) {
  // Hidden first, since the insertion below fires textChanged, which would filter again if the
  // popup were still visible.
  Completeur->popup()->hide();
  QTextCursor c = editeur_.textCursor();
  // The typed letters are replaced, not extended, so they take the case of the word: with the
  // cursor at 10, Mv covers 8 to 10 and gives way to MVI.
  const int n = static_cast<int>(Prefixe().size());
  c.setPosition(c.position() - n, QTextCursor::KeepAnchor);
  c.insertText(mot);
  editeur_.setTextCursor(c);
}

bool TCompletionSource::eventFilter(QObject* objet, QEvent* evenement) {
  if (objet != Completeur->popup() || evenement->type() != QEvent::KeyPress)
    return QObject::eventFilter(objet, evenement);
  auto* touche = static_cast<QKeyEvent*>(evenement);
  const int k = touche->key();
  if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Tab)
    return QObject::eventFilter(objet, evenement);
  const QModelIndex choisi = Completeur->popup()->currentIndex();
  if (choisi.isValid())
    Insere(choisi.data().toString());
  else
    Completeur->popup()->hide();
  // Swallowed, so the key neither reaches the completer's own filter nor adds a line or a tab to
  // the text.
  return true;
}

}  // namespace korv::ui
