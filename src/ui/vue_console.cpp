#include "ui/vue_console.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QTextBlock>

#include "ui/console_simulation.h"

namespace korv::ui {

TVueConsole::TVueConsole(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // Read-only for the edits, but the keys still come here.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setMaximumBlockCount(LignesGardees);
  setPlaceholderText(QStringLiteral("Sortie du programme ; les touches frappées ici vont à son entrée"));
}

void TVueConsole::Ajoute(const std::string& codes) {
  if (codes.empty()) return;
  QTextCursor fin(document());
  fin.movePosition(QTextCursor::End);
  for (char octet : codes) {
    // A backspace takes back the last character of the line.
    if (octet == '\b') {
      if (fin.positionInBlock() > 0) fin.deletePreviousChar();
      continue;
    }
    if (octet == '\r') continue;
    // A line without end is cut, so that the kept lines bound the text.
    if (fin.positionInBlock() >= LongueurLigneMax) fin.insertText(QStringLiteral("\n"));
    fin.insertText(TexteKorvel(std::string(1, octet)));
  }
  moveCursor(QTextCursor::End);
}

void TVueConsole::keyPressEvent(QKeyEvent* evenement) {
  if (evenement->matches(QKeySequence::Copy) || evenement->matches(QKeySequence::SelectAll))
    return QPlainTextEdit::keyPressEvent(evenement);
  QString texte = evenement->text();
  if (evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter) texte = QStringLiteral("\r");
  if (evenement->key() == Qt::Key_Backspace) texte = QStringLiteral("\b");
  const std::string codes = CodesKorvel(texte);
  if (codes.empty()) return QPlainTextEdit::keyPressEvent(evenement);
  emit Touches(codes);
}

}  // namespace korv::ui
