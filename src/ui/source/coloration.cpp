/*
 * Splits one line at a time into coloured runs and hands them to Qt's highlighter. SegmentsSource
 * walks from left to right: label at column 0, keyword, then operands and comment through
 * SegmentsOperandes. SegmentsListing recognises the columns in front, passes the rest to
 * SegmentsSource and shifts the runs it gets back. Characters left out of the runs keep the
 * editor's default look, and no state passes from one line to the next.
 */
#include "ui/source/coloration.h"

#include <QRegularExpression>

#include "socle/contexte.h"

namespace korv::ui {

namespace {

bool Blanc(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
// isLetter and isLetterOrNumber accept accented and other Unicode letters; this limit keeps them
// out of names and keywords.
bool Ascii(QChar c) { return c.unicode() < 128; }
bool DebutIdentificateur(QChar c) { return Ascii(c) && (c.isLetter() || c == QLatin1Char('_')); }
bool CaractereMot(QChar c) { return Ascii(c) && (c.isLetterOrNumber() || c == QLatin1Char('_')); }
bool CaractereNom(QChar c) { return CaractereMot(c) || c == QLatin1Char('.'); }
// Digits, A to F, and the radix letters in either case.
bool CaractereNombre(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || QStringLiteral("HNQXhnqx").contains(c);
}

int Fin(const QString& l, int i, bool (*classe)(QChar)) {
  while (i < l.size() && classe(l[i])) ++i;
  return i;
}

// The end of a quoted string opened at i (a doubled quote stands for one).
int FinChaine(const QString& l, int i) {
  const QChar guillemet = l[i];
  for (++i; i < l.size(); ++i) {
    if (l[i] != guillemet) continue;
    // In 'IT''S' the quotes at 3 and 4 are skipped as a pair and the one at 6 closes, so the
    // result is 7. An unclosed string runs to the end of the line.
    if (i + 1 < l.size() && l[i + 1] == guillemet) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return static_cast<int>(l.size());
}

const TableMotsCles& MotsCles() {
  static const TableMotsCles table;
  return table;
}

// Operands and comment, from i; finMot is where the keyword ended.
void SegmentsOperandes(const QString& l, int i, int finMot, QList<TSegment>& r) {
  while (i < l.size()) {
    const QChar c = l[i];
    // A dot opens a comment only after a blank or right against the keyword: in " NOP.fin" the
    // keyword ends at 4 and the comment starts there.
    const bool commentaire = c == QLatin1Char(';') ||
                             (c == QLatin1Char('.') && (i == finMot || (i > 0 && Blanc(l[i - 1]))));
    int fin = i + 1;
    if (commentaire) {
      r.append({i, static_cast<int>(l.size()) - i, Genre::Commentaire});
      return;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      fin = FinChaine(l, i);
      r.append({i, fin - i, Genre::Chaine});
    } else if (c.isDigit() && Ascii(c)) {
      fin = Fin(l, i, CaractereNombre);
      r.append({i, fin - i, Genre::Nombre});
    } else if (DebutIdentificateur(c)) {
      // Names get no run but must be skipped whole, or the 1 of TAB1 would be coloured as a
      // number.
      fin = Fin(l, i, CaractereNom);
    }
    i = fin;
  }
}

}  // namespace

QList<TSegment> SegmentsSource(const QString& l) {
  QList<TSegment> r;
  if (l.isEmpty()) return r;
  if (l[0] == QLatin1Char('.') || l[0] == QLatin1Char(';')) {
    r.append({0, static_cast<int>(l.size()), Genre::Commentaire});
    return r;
  }
  int i = 0;
  if (DebutIdentificateur(l[0])) {
    i = Fin(l, 1, CaractereNom);
    r.append({0, i, Genre::Etiquette});
  }
  i = Fin(l, i, Blanc);
  const int debutMot = i;
  i = Fin(l, i, CaractereMot);
  if (i > debutMot) {
    const std::string mot = l.mid(debutMot, i - debutMot).toStdString();
    // An index below NbMnemoniques is a mnemonic, one from there on a directive; a negative one
    // means an unknown word, which stays uncoloured.
    const int ind = MotsCles().Cherche(mot);
    if (ind >= 0)
      r.append(
          {debutMot, i - debutMot, ind < NbMnemoniques ? Genre::Mnemonique : Genre::Directive});
  }
  SegmentsOperandes(l, i, i, r);
  return r;
}

QList<TSegment> SegmentsListing(const QString& l) {
  static const QRegularExpression erreur(QStringLiteral("^\\[\\d+\\] Fichier .*, Ligne \\d+, "));
  static const QRegularExpression prefixe(QStringLiteral("^(?:\\++ |> )?"));
  static const QRegularExpression octets(QStringLiteral("^[0-9A-F]{4,8}H  (?:[0-9A-F]{2} ){1,4}"));
  static const QRegularExpression valeur(QStringLiteral("^[0-9A-F]{4,8}H {15}"));
  constexpr int Colonnes = 20;
  QList<TSegment> r;
  if (erreur.match(l).hasMatch()) {
    r.append({0, static_cast<int>(l.size()), Genre::Erreur});
    return r;
  }
  const int debut = static_cast<int>(prefixe.match(l).capturedLength());
  const QString reste = l.mid(debut);
  int largeur = 0;
  // With a four-digit address, n bytes end at column 7 + 3n, so one byte ends at 10 and the width
  // is raised to 20; an eight-digit address with four bytes takes 23, hence the maximum.
  if (auto m = octets.match(reste); m.hasMatch())
    largeur = std::max(Colonnes, static_cast<int>(m.capturedLength()));
  else if (auto v = valeur.match(reste); v.hasMatch())
    largeur = static_cast<int>(v.capturedLength());
  else if (reste.startsWith(QString(Colonnes, QLatin1Char(' '))))
    largeur = Colonnes;
  else
    return r;  // headers, symbol sections, counters
  r.append({0, debut + largeur, Genre::Adresse});
  for (TSegment s : SegmentsSource(reste.mid(largeur))) {
    // The positions returned are relative to the source part: after a prefix of 2 and 20 columns,
    // its column 0 is 22 in the line.
    s.Debut += debut + largeur;
    r.append(s);
  }
  return r;
}

TColoration::TColoration(QTextDocument* document, bool listing)
    : QSyntaxHighlighter(document), listing_(listing) {}

QTextCharFormat TColoration::Format(Genre genre) {
  struct Style {
    QColor Couleur;
    bool Gras = false, Italique = false;
  };
  // In the order of Genre.
  static const Style styles[] = {
      {QColor(0, 0, 0)},                 // Aucun
      {QColor(0, 0, 160), true},         // Etiquette
      {QColor(0, 90, 200)},              // Mnemonique
      {QColor(140, 0, 140)},             // Directive
      {QColor(0, 128, 128)},             // Nombre
      {QColor(160, 80, 0)},              // Chaine
      {QColor(0, 128, 0), false, true},  // Commentaire
      {QColor(128, 128, 128)},           // Adresse
      {QColor(220, 0, 0)},               // Erreur
  };
  QTextCharFormat f;
  if (genre == Genre::Aucun) return f;
  const Style& style = styles[static_cast<int>(genre)];
  f.setForeground(style.Couleur);
  if (style.Gras) f.setFontWeight(QFont::Bold);
  if (style.Italique) f.setFontItalic(true);
  return f;
}

void TColoration::highlightBlock(const QString& texte) {
  const QList<TSegment> segments = listing_ ? SegmentsListing(texte) : SegmentsSource(texte);
  for (const TSegment& s : segments) setFormat(s.Debut, s.Longueur, Format(s.Nature));
}

}  // namespace korv::ui
