// A document's text as lines, the edits made to it, and where a line goes
// when the text around it is edited: a line follows its own text, as a mark
// set at its start would.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

// A place in a text: a 1-based line and a 0-based column in bytes of its
// UTF-8 text.
struct TPlaceTexte {
  int Ligne = 1;
  int Colonne = 0;
  auto operator<=>(const TPlaceTexte&) const = default;
};

// The text from Debut up to Fin (excluded) replaced by Texte.
struct TEdition {
  TPlaceTexte Debut;
  TPlaceTexte Fin;
  std::string Texte;
};

// Where lines go through one edit, its inserted lines counted once.
class TDeplacement {
 public:
  explicit TDeplacement(const TEdition& edition);
  // The line that the line ligne becomes after the edit: unchanged before
  // the edit's start, shifted after its end, and for a line whose start the
  // edit removed, the line where the inserted text ends.
  int Suit(int ligne) const;
  // The other way: the line before the edit of a line after it; 0 for a
  // line the edit's text made.
  int Remonte(int ligne) const;

 private:
  TPlaceTexte debut_, fin_;
  int ajoutees_;      // line ends in the inserted text
  bool finEntiere_;   // nothing inserted before the start of the end line
};

inline int SuitLigne(int ligne, const TEdition& edition) { return TDeplacement(edition).Suit(ligne); }
inline int RemonteLigne(int ligne, const TEdition& edition) {
  return TDeplacement(edition).Remonte(ligne);
}

// A text kept as its lines (split at LF; a CR stays at the end of its line).
class TTexteLignes {
 public:
  explicit TTexteLignes(std::string_view texte = {});
  // Lines as DecoupeLignes gives them (a file's lines as a run reads them).
  explicit TTexteLignes(std::vector<std::string> lignes);
  std::string Texte() const;
  int NombreLignes() const { return static_cast<int>(lignes_.size()); }
  const std::string& Ligne(int ligne) const { return lignes_[ligne - 1]; }
  // The nearest place inside the text.
  TPlaceTexte Borne(TPlaceTexte place) const;
  // The place of a byte of Texte().
  TPlaceTexte Place(std::size_t octet) const;
  // The text between two places inside the text.
  std::string Extrait(TPlaceTexte debut, TPlaceTexte fin) const;
  bool operator==(const TTexteLignes&) const = default;
  // The same lines without the CR that ends a line of CR LF text.
  TTexteLignes SansRetourFinal() const;
  // Applies the edit, its places first brought inside the text (and its end
  // not before its start); returns the edit as applied, none when it left
  // the text as it was.
  std::optional<TEdition> Applique(TEdition edition);

 private:
  std::vector<std::string> lignes_;  // never empty
};

// One edit that makes nouveau of ancien: their common first and last lines
// kept, the lines between replaced (a text read again).
TEdition EditionEntre(const TTexteLignes& ancien, const TTexteLignes& nouveau);
// The smallest edit that makes nouveau of ancien: their common first and
// last bytes kept. After one edit typed, lines go where that edit took them.
TEdition EditionMinimale(const TTexteLignes& ancien, std::string_view nouveau);

}  // namespace korv
