// Syntax colouring of 8085 sources, and of listings whose statement lines
// carry the source after their address and byte columns.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace korv::ui {

// What a character of a line is, for its colour.
enum class Genre {
  Aucun,
  Etiquette,
  Mnemonique,
  Directive,
  Nombre,
  Chaine,
  Commentaire,
  Adresse,
  Erreur
};

// A run of characters of one kind in a line.
struct TSegment {
  int Debut = 0, Longueur = 0;
  Genre Nature = Genre::Aucun;
  bool operator==(const TSegment&) const = default;
};

// The coloured runs of a source line.
QList<TSegment> SegmentsSource(const QString& ligne);
// The coloured runs of a listing line: its address and bytes, a copied error,
// or the source line that follows the columns.
QList<TSegment> SegmentsListing(const QString& ligne);

class TColoration : public QSyntaxHighlighter {
 public:
  TColoration(QTextDocument* document, bool listing);
  static QTextCharFormat Format(Genre genre);

 protected:
  void highlightBlock(const QString& texte) override;

 private:
  bool listing_;
};

}  // namespace korv::ui
