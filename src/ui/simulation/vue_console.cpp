#include "ui/simulation/vue_console.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QTextBlock>

#include "ui/simulation/console_simulation.h"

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
  // The text goes in as one edit: an edit a character costs the document
  // more than a run at full speed leaves it between two refreshes.
  QString texte;
  int colonne = fin.positionInBlock();  // of the last line, with texte
  for (char octet : codes) {
    const auto code = static_cast<std::uint8_t>(octet);
    // A backspace takes back the last character of the line.
    if (code == '\b') {
      if (colonne == 0) continue;
      --colonne;
      if (texte.isEmpty())
        fin.deletePreviousChar();
      else
        texte.chop(1);
      continue;
    }
    const char32_t c = CaractereConsole(code);
    if (c == 0) continue;
    if (c == U'\n') {
      colonne = 0;
    } else {
      // A line without end is cut, so that the kept lines bound the text.
      if (colonne >= LongueurLigneMax) {
        texte += QLatin1Char('\n');
        colonne = 0;
      }
      ++colonne;
    }
    texte += QChar(static_cast<char16_t>(c));
  }
  // Of more lines than are kept, only the last ones: they replace the text.
  qsizetype debut = texte.size();
  for (int n = 0; n < LignesGardees && debut > 0; ++n) debut = texte.lastIndexOf(QLatin1Char('\n'), debut - 1);
  if (debut > 0) {
    clear();
    fin = QTextCursor(document());
    texte.remove(0, debut + 1);
  }
  fin.insertText(texte);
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
