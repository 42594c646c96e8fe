// Ctrl+Espace in a source window: a popup of the words that complete the one
// before the cursor (mnemonics, directives, registers, the project's names
// from the last run's record); Enter or Tab inserts the one chosen, Escape
// closes. Words come in the case the typing suggests: lower case when the
// letters typed are all lower case, upper case otherwise.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

#include "socle/references.h"

class QCompleter;
class QStringListModel;

namespace korv::ui {

class TEditeurSource;

// The words offered: the mnemonics, directives and registers, and the names
// the run recorded (labels, constants, macros, structures and their fields),
// each once, in alphabetical order, upper case.
QStringList MotsCompletion(const TReferences& refs);
// Those of the words that begin with the prefix, letter case ignored, in the
// case the prefix suggests.
QStringList Completions(const QStringList& mots, const QString& prefixe);

class TCompletionSource : public QObject {
  Q_OBJECT

 public:
  // mots gives the words when a completion is asked.
  TCompletionSource(TEditeurSource& editeur, std::function<const QStringList&()> mots);
  // Ctrl+Espace: the popup over the word before the cursor; false (nothing
  // shown) when no word completes it.
  bool Propose();
  // The prefix before the cursor, empty when the cursor follows no name.
  QString Prefixe() const;

  QCompleter* Completeur;

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  TEditeurSource& editeur_;
  std::function<const QStringList&()> mots_;
  QStringListModel* modele_;
  bool Filtre();
  void Insere(const QString& mot);
};

}  // namespace korv::ui
