// Formatting of source lines: label, statement word, operands and comment
// each at its column. Only the blanks between the fields change: the
// operands and the comment are kept as written, and a line that does not
// read plainly as fields is left as it is, so the bytes assembled do not
// change.
#pragma once

#include <string>
#include <string_view>

namespace korv::lsp {

struct TReglagesFormat {
  int Tabulation = 8;      // the width of a tab, and of the label's column
  bool Espaces = false;    // blanks written as spaces, else tabs
  int ColonneOperandes = 16;
  int ColonneCommentaire = 32;
};

// The line formatted; the same line when nothing is to change.
std::string FormateLigne(std::string_view ligne, const TReglagesFormat& reglages);

}  // namespace korv::lsp
